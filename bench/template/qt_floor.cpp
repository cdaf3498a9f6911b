// The start-up floor of a Qt Widgets program: a window shown full screen
// that quits at its first paint. It prints "first-frame-ms N" to stderr the way
// the runtime does under QV_TRACE_STARTUP=1, measured from the top of main
// with the steady clock to the end of that paint, and before it the processor
// time used so far ("startup-ms first-frame N cpu M").
//
// Without a window manager (as under the benchmark's Xvfb server),
// showFullScreen alone leaves Qt's default 640 x 480 window. With
// --fill-screen the window is first sized to the primary screen, as the
// saver's own window is, so that its first paint fills as many pixels.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <time.h>

namespace {
std::chrono::steady_clock::time_point g_start;

class FloorWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::black);
        if (done_) return;
        done_ = true;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count();
        // The processor time used so far, as the runtime's trace gives it.
        timespec cpu{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::fprintf(stderr, "startup-ms first-frame %lld cpu %lld\n", static_cast<long long>(ms),
                     static_cast<long long>(cpu.tv_sec) * 1000 + cpu.tv_nsec / 1000000);
        std::fprintf(stderr, "first-frame-ms %lld\n", static_cast<long long>(ms));
        std::fflush(stderr);
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }

private:
    bool done_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    g_start = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    FloorWindow window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    if (argc > 1 && std::strcmp(argv[1], "--fill-screen") == 0)
        if (QScreen* s = QGuiApplication::primaryScreen()) window.setGeometry(s->geometry());
    window.showFullScreen();
    return QApplication::exec();
}
