// The start-up floor of a Qt Widgets program: a full-screen window that
// quits at its first paint. It prints "first-frame-ms N" to stderr the way
// the runtime does under QV_TRACE_STARTUP=1, measured from the top of main
// with the steady clock.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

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
    window.showFullScreen();
    return QApplication::exec();
}
