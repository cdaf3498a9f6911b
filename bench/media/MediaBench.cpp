// The per-frame cost of showing a video clip: turning a decoded frame into a
// bitmap (at its own size and scaled to the display rectangle) and copying it
// through a shape region, each against a plain copy of one full-HD frame
// measured in the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstring>

#include "gfx/Region.h"
#include "media/qt/QtPictureDecoder.h"

namespace {

constexpr int W = 1920, H = 1080;

QImage frame(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | static_cast<std::uint32_t>(x * 7 + y * 13);
    }
    return img;
}

void BM_Baseline_CopyFrame(benchmark::State& state) {
    const QImage src = frame(W, H);
    qv::gfx::Bitmap dst(W, H);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.constBits(), static_cast<std::size_t>(W) * H * 4);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_Baseline_CopyFrame)->Unit(benchmark::kMillisecond);

void BM_FrameToBitmap(benchmark::State& state) {
    const QImage src = frame(W, H);
    qv::gfx::Bitmap out;
    for (auto _ : state) {
        qv::media::qt::copyImageToBitmap(src, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FrameToBitmap)->Unit(benchmark::kMillisecond);

void BM_FrameScaledToDisplay(benchmark::State& state) {
    const QImage src = frame(1280, 720);
    qv::gfx::Bitmap out;
    for (auto _ : state) {
        qv::media::qt::copyImageToBitmap(src.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FrameScaledToDisplay)->Unit(benchmark::kMillisecond);

void BM_ShapedFrameThroughRegion(benchmark::State& state) {
    const qv::gfx::Bitmap src = qv::media::qt::bitmapFromImage(frame(W, H));
    qv::gfx::Bitmap dst(W, H);
    const qv::gfx::Region shape = qv::gfx::Region::ellipse({0, 0, W, H});
    for (auto _ : state) {
        qv::gfx::blitThroughRegion(dst, src, 0, 0, shape);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ShapedFrameThroughRegion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
