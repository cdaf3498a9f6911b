// The background page's redraw at 1920 x 1080: a pattern preset or a
// gradient direction chosen through the page's own handlers, up to the
// preview widget painted. The offscreen screen is 1920 x 1080 as well, so the
// engine renders the background for a full-HD screen, as it does on the
// user's desktop; with Qt's default 800 x 600 offscreen screen the figure
// would mostly measure stretching a small background up to the preview. Baseline: one memcpy of a 1920 x 1080 x 4 frame.
// Counter "x_copy" is the ratio; the goal is within 20 (one frame of a
// 60 Hz screen in these terms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <vector>

#include "designer/BackgroundPage.h"
#include "engine/qt/TrPicWidget.h"

namespace {

using namespace qv::designer;

constexpr int kW = 1920, kH = 1080;

// The offscreen platform takes its screens from a JSON file.
void useFullHdScreen() {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screens.json"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QStringLiteral(R"({"screens":[{"name":"bench","x":0,"y":0,"width":%1,"height":%2,)"
                           R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                .arg(kW)
                .arg(kH)
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(path).toLocal8Bit());
}

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_designer";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        useFullHdScreen();
        return new QApplication(argc, argv);
    }();
    return *a;
}

double copyNs() {
    static const double ns = [] {
        std::vector<std::uint32_t> a(std::size_t(kW) * kH, 1), b(a.size());
        const int reps = 50;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i) {
            std::memcpy(b.data(), a.data(), a.size() * 4);
            benchmark::DoNotOptimize(b.data());
            a[i] = b[i + 1];
        }
        auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::nano>(t1 - t0).count() / reps;
    }();
    return ns;
}

struct Page {
    qv::RecordingPrompt prompt;
    DesignerContext ctx;
    TBackgroundPage page;
    Page() : page((app(), ctx)) {
        ctx.prompt = &prompt;
        ctx.doc.reset("/");
        page.trpBackground->setFixedSize(kW, kH);
        page.resize(kW + 400, kH + 40);
        page.show();
        page.loadFromProject();
        QApplication::processEvents();
    }
};

// Runs body once per iteration and reports its mean time as a multiple of
// one frame copy.
template <class Body>
void timed(benchmark::State& state, Body body) {
    const double copy = copyNs();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const auto t1 = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
    state.counters["x_copy"] = state.iterations() ? ns / double(state.iterations()) / copy : 0;
    if (const QScreen* s = QGuiApplication::primaryScreen()) state.counters["screen_w"] = s->size().width();
}

void BM_FrameCopy(benchmark::State& state) {
    std::vector<std::uint32_t> a(std::size_t(kW) * kH, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

void BM_PatternPresetRedraw(benchmark::State& state) {
    Page p;
    p.page.rbnPatternBG->click();
    int i = 1;
    timed(state, [&] {
        i = i % 78 + 1;
        p.page.qbPresets->setCurrentIndex(i);
        p.page.qbPresetsSelect(i);
        p.page.trpBackground->repaint();
    });
}
BENCHMARK(BM_PatternPresetRedraw)->Unit(benchmark::kMillisecond);

void BM_GradientDirectionRedraw(benchmark::State& state) {
    Page p;
    p.page.rbnGradientBG->click();
    int d = 0;
    timed(state, [&] {
        d = (d + 1) % 8;
        p.page.directionClick(d);
        p.page.trpBackground->repaint();
    });
}
BENCHMARK(BM_GradientDirectionRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
