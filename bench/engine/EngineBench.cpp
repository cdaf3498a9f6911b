// Background, pattern, mask and resampling costs, each against a baseline of
// the same size timed in turns with it (see Paired.h); counter "x_base" is
// the ratio:
//   pattern 3840 x 2160      vs one memset of that frame   (goal: under 4x)
//   gradient 3840 x 2160     vs the same memset            (goal: under 1.5x)
//   mask blend 1920 x 1080   vs one memcpy of that frame   (goal: under 3x)
//   stretch 4000 x 3000 to 1920 x 1080 vs decoding the 4000 x 3000 JPEG
//                                                          (goal: under 1.5x)
// Every buffer is made before the timed loop and reused, as in the steady
// state of the control.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

#include "Paired.h"
#include "engine/BackgroundFill.h"
#include "engine/MaskBlend.h"
#include "engine/Pattern.h"
#include "gfx/Resample.h"

using namespace qv;
using namespace qv::engine;
using namespace qv::gfx;
using qv::bench::Paired;

namespace {

constexpr int k4W = 3840, k4H = 2160;
constexpr int kHdW = 1920, kHdH = 1080;

Bitmap& frame4k() {
    static Bitmap b(k4W, k4H);
    return b;
}

void memset4k() { std::memset(frame4k().data(), 0x5A, static_cast<std::size_t>(k4W) * k4H * sizeof(Pixel)); }

// Every preset of the Designer's list, "User Define" included: their kinds
// differ (remainders by F, plain products, column- or row-only lines,
// per-row divisors), and the goal holds for each.
void BM_Pattern4K(benchmark::State& state) {
    Bitmap& b = frame4k();
    const char* p = kPatternPresets[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(p);
    bool ok = true;
    Paired(state, memset4k, [&] { ok = GeneratePattern(b, k4W, k4H, p, nullptr) && ok; });
    if (!ok) state.SkipWithError("pattern failed");
}
BENCHMARK(BM_Pattern4K)
    ->DenseRange(0, kPatternPresetCount - 1)
    ->MinTime(0.2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Gradient4K(benchmark::State& state) {
    Bitmap& b = frame4k();
    const auto dir = static_cast<TDirection>(state.range(0));
    Paired(state, memset4k, [&] { DrawGradient(b, rgb(200, 20, 20), rgb(20, 40, 220), dir); });
}
BENCHMARK(BM_Gradient4K)->Arg(bdUp)->Arg(bdVertIn)->UseManualTime()->Unit(benchmark::kMillisecond);

struct HdFrames {
    Bitmap pic{kHdW, kHdH}, target{kHdW, kHdH}, mask{kHdW, kHdH}, work{kHdW, kHdH};
    HdFrames() {
        for (int y = 0; y < kHdH; ++y)
            for (int x = 0; x < kHdW; ++x) {
                pic.at(x, y) = makePixel(x, y, x ^ y);
                target.at(x, y) = makePixel(y, x, 77);
                mask.at(x, y) = makePixel(0, 0, (x + y) & 0xFF);
            }
    }
};
HdFrames& hd() {
    static HdFrames f;
    return f;
}

// The baseline copies the picture into the bitmap the blend works on (the
// blend's cost does not depend on the values it finds there).
void memcpy1080() {
    HdFrames& f = hd();
    std::memcpy(f.work.data(), f.pic.data(), static_cast<std::size_t>(kHdW) * kHdH * sizeof(Pixel));
}

// The blend works in place; each round blends the same bitmap again (the
// cost does not depend on the values). The mask's weights are made once, as
// the control keeps them while mask, size and opacity stay the same.
void BM_MaskBlend1080(benchmark::State& state) {
    HdFrames& f = hd();
    MaskWeights weights;
    weights.build(f.mask, static_cast<int>(state.range(0)));
    Paired(state, memcpy1080, [&] { BlendMask(f.work, weights, f.target, 0, 0); });
}
BENCHMARK(BM_MaskBlend1080)->Arg(255)->Arg(128)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 4000 x 3000 photograph-like picture as JPEG bytes.
const QByteArray& jpeg12mp() {
    static const QByteArray bytes = [] {
        QImage img(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb((x / 7 + y / 5) & 0xFF, (x * y / 997) & 0xFF, (x ^ y) & 0xFF);
        }
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", 85);
        return out;
    }();
    return bytes;
}

// The stretch's baseline: decoding the same picture from its JPEG bytes,
// into an image kept between decodes as a player keeps its buffers.
void decodeJpeg12mp(benchmark::State& state, QImage& image) {
    QByteArray bytes = jpeg12mp();
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "JPG");
    if (!reader.read(&image)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.constBits());
}

void BM_Stretch12MPTo1080(benchmark::State& state) {
    QImage image = QImage::fromData(jpeg12mp(), "JPG").convertToFormat(QImage::Format_RGB32);
    Bitmap src(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(src.row(y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    Bitmap dst(kHdW, kHdH);
    Resampler r;
    r.stretch(src, dst);
    QImage decoded;
    Paired(
        state, [&] { decodeJpeg12mp(state, decoded); }, [&] { r.stretch(src, dst); });
}
BENCHMARK(BM_Stretch12MPTo1080)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
