#include "template/qt/QtRuntime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

#if defined(QV_HAVE_XCB)
#include <xcb/xcb.h>
#endif

#include "package/BlockCodec.h"

namespace qv::tmpl::qt {

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int sig) {
    // A clip being copied out of the package stops at once; the event loop
    // then closes the windows.
    package::cancelAllInflation();
    const char c = static_cast<char>(sig);
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

}  // namespace

SignalBridge::SignalBridge(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char c;
        [[maybe_unused]] auto n = ::read(signalPipe[0], &c, 1);
        // Close every window as the user would: the forms clean up on close.
        QApplication::closeAllWindows();
        // exit, not quit: quit asks every window again, and a foreign window
        // the saver is drawn into may refuse.
        QCoreApplication::exit(0);
        // A signal that arrives while the show is still loading finds no
        // running event loop, and exit() alone would be forgotten when the
        // main loop starts; a queued exit ends that loop as soon as it runs.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

SignalBridge::~SignalBridge() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
    for (int& fd : signalPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

DisplayProbe::DisplayProbe() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool chosen = platform && *platform;
    if (chosen && std::string_view(platform).substr(0, 3) != "xcb") return;
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); !chosen && wayland && *wayland) return;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        problem_ = "no display: DISPLAY is not set";
        return;
    }
#if defined(QV_HAVE_XCB)
    xcb_connection_t* c = xcb_connect(display, nullptr);
    connection_ = c;
    if (xcb_connection_has_error(c) != 0) problem_ = "cannot open the display \"" + std::string(display) + "\"";
#endif
}

DisplayProbe::~DisplayProbe() {
#if defined(QV_HAVE_XCB)
    // Also a connection that failed is freed this way.
    if (connection_) xcb_disconnect(static_cast<xcb_connection_t*>(connection_));
#endif
}

}  // namespace qv::tmpl::qt
