// One frame of a full-HD clip through the whole control, as a saver shows
// it: the decoded picture turned into the player's frame bitmap, drawn into
// the movie window through a shape, and presented by the Qt widget under a
// caption; against a plain copy of one frame in the same run. Allocations of
// bitmap size (64 KB and more) are counted per frame: the steady state makes
// none.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/qt/TrPicWidget.h"
#include "media/MediaService.h"
#include "media/qt/QtPictureDecoder.h"
#include "media/qt/QtTextService.h"

namespace {

std::atomic<long> bigAllocations{0};
constexpr std::size_t kBig = 64 * 1024;

}  // namespace

void* operator new(std::size_t n) {
    if (n >= kBig) bigAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace qv;
constexpr int W = 1920, H = 1080;

QImage decodedFrame() {
    QImage img(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) row[x] = 0xFF000000u | static_cast<std::uint32_t>(x * 7 + y * 13);
    }
    return img;
}

// A player that hands out whatever frame the benchmark converts into it.
class BenchPlayer : public media::MediaPlayer {
public:
    void SetFileName(const std::string& f) override { file_ = f; }
    const std::string& FileName() const override { return file_; }
    Status Open() override { return {}; }
    Status Close() override { return {}; }
    Status Play() override { return {}; }
    Status Pause() override { return {}; }
    Status Stop() override { return {}; }
    Status Rewind() override { return {}; }
    media::TMPModes Mode() const override { return media::TMPModes::mpPlaying; }
    media::TMPTimeFormats TimeFormat() const override { return media::TMPTimeFormats::tfFrames; }
    void SetTimeFormat(media::TMPTimeFormats) override {}
    std::int64_t Length() const override { return 100; }
    std::int64_t Position() const override { return 0; }
    void SetPosition(std::int64_t) override {}
    void SetStartPosition(std::int64_t) override {}
    gfx::Rect DisplayRect() const override { return display_; }
    void SetDisplayRect(const gfx::Rect& r) override { display_ = r; }
    const gfx::Bitmap& Frame() const override { return frame; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    bool Notify() const override { return false; }
    void SetNotify(bool) override {}
    gfx::Bitmap frame;

private:
    std::string file_;
    gfx::Rect display_{0, 0, W, H};
};

class BenchTimer : public media::TMediaTimer {
public:
    void SetInterval(int ms) override { interval_ = ms; }
    int Interval() const override { return interval_; }
    void SetEnabled(bool) override {}
    bool Enabled() const override { return false; }

private:
    int interval_ = 100;
};

class BenchMediaService : public media::TMediaService {
public:
    std::unique_ptr<media::MediaPlayer> CreatePlayer() override {
        auto p = std::make_unique<BenchPlayer>();
        player = p.get();
        return p;
    }
    std::unique_ptr<media::TMediaTimer> CreateTimer() override { return std::make_unique<BenchTimer>(); }
    std::int64_t TickCount() const override { return 0; }
    BenchPlayer* player = nullptr;
};

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_clip_frame";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

void BM_Baseline_CopyFrame(benchmark::State& state) {
    const QImage src = decodedFrame();
    gfx::Bitmap dst(W, H);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.constBits(), static_cast<std::size_t>(W) * H * 4);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_Baseline_CopyFrame)->Unit(benchmark::kMillisecond);

// A full-screen clip with an elliptic shape (black outside, a grey ring, the
// movie inside) of another size than the clip, and a caption over it.
void BM_ClipFrameThroughControl(benchmark::State& state) {
    app();
    BenchMediaService media;
    media::qt::QtTextService text;
    engine::qt::TTrPicWidget w(nullptr, {W, H});
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.resize(W, H);
    engine::TTrPic& pic = w.trPic();
    pic.SetAsScreen(true);
    pic.SetTextService(&text);
    pic.SetMediaService(&media);
    pic.SetCaption({"A caption over the clip"});
    pic.SetCapVisible(true);
    gfx::Bitmap shape(640, 360, kOpaque);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            const double dx = (x - 320) / 320.0, dy = (y - 180) / 180.0, d = dx * dx + dy * dy;
            if (d < 1.0) shape.at(x, y) = d < 0.85 ? (kOpaque | 0xFFFFFF) : makePixel(128, 128, 128);
        }
    pic.SetPicShapedPicture(engine::makePicture(std::move(shape)));
    w.show();
    QApplication::processEvents();
    if (!pic.PrepareMedia(0, false) ||
        !pic.LoadMedia("clip", engine::psFullWindow, 100, 100, engine::psrScreen, engine::poTopLeft, 0, 0, "&")) {
        state.SkipWithError("the movie did not load");
        return;
    }
    pic.PlayMedia(0);
    QApplication::processEvents();

    const QImage decoded = decodedFrame();
    auto oneFrame = [&] {
        media::qt::copyImageToBitmap(decoded, media.player->frame);  // conversion
        media.player->OnFrame();                                     // shape and compose
        QApplication::processEvents();                               // present
    };
    oneFrame();  // the first frame sizes the buffers
    const long before = bigAllocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        oneFrame();
        ++frames;
    }
    state.counters["big_allocs_per_frame"] =
        frames ? static_cast<double>(bigAllocations.load() - before) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_ClipFrameThroughControl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
