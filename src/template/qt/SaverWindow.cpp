#include "template/qt/SaverWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <iostream>

#if defined(QV_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "media/PictureLoader.h"
#include "template/PackageFileAccess.h"
#include "template/qt/QtRuntime.h"

namespace qv::tmpl::qt {

SaverWindow::SaverWindow(const SaverOptions& options) : options_(options) {
    setWindowTitle(QStringLiteral("Template"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (options_.modeString == "S" && !options_.parentWindow) setWindowFlag(Qt::WindowStaysOnTopHint);
    makePlayer(
        {std::make_unique<PackageFileAccess>(options_.program, options_.tempDir,
                                             [](const std::filesystem::path& p) { return media::loadPicture(p); }),
         localConfigPath(options_.program), options_.modeString, std::nullopt});
    connect(&parentWatch_, &QTimer::timeout, this, [this] { session().watchParent(); });
}

ParentState SaverWindow::parentState() {
    // The size comes from the X server: a foreign QWindow reports no
    // geometry of its own.
    ParentState state;
#if defined(QV_HAVE_XCB)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        const auto cookie = xcb_get_geometry(c, static_cast<xcb_drawable_t>(*options_.parentWindow));
        xcb_generic_error_t* error = nullptr;
        if (xcb_get_geometry_reply_t* r = xcb_get_geometry_reply(c, cookie, &error)) {
            state.size = {r->width, r->height};
            std::free(r);
        }
        if (error) {
            state.gone = error->error_code == XCB_DRAWABLE || error->error_code == XCB_WINDOW;
            std::free(error);
        }
    }
#endif
    if (state.size.width <= 0 || state.size.height <= 0) {
        const QSize s = parent_->geometry().size();
        state.size = {s.width(), s.height()};
    }
    return state;
}

void SaverWindow::fitToParent(gfx::Size size) {
    if (QSize(size.width, size.height) != this->size()) setGeometry(0, 0, size.width, size.height);
}

void SaverWindow::embedInto(std::uint64_t window) {
    parent_ = QWindow::fromWinId(static_cast<WId>(window));
    if (!parent_) return;
    winId();  // makes the native window
    windowHandle()->setParent(parent_);
    // Being disabled, the embedded form takes no input of its own.
    setEnabled(false);
    // As a child the form fills the parent's client area, and follows it
    // when the parent is resized.
    session().watchParent();
    parentWatch_.start(kParentWatchMs);
}

void SaverWindow::start() {
    if (options_.parentWindow) {
        embedInto(*options_.parentWindow);
        show();
    } else if (options_.modeString == "S") {
        if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->geometry());
        showFullScreen();
    } else {
        // Maximized by hand: there may be no window manager to do it.
        if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
        showMaximized();
    }
    activateWindow();
    startPlayer();
}

int SaverWindow::exec() { return QCoreApplication::exec(); }

void SaverWindow::closeWindow() {
    parentWatch_.stop();
    close();
    // exit, not quit: quit asks every window again, and a foreign window
    // the saver is drawn into may refuse.
    QCoreApplication::exit(0);
}

void SaverWindow::reportProblem(const std::string& text) {
    std::cerr << options_.program.filename().string() << ": " << text << std::endl;
}

}  // namespace qv::tmpl::qt
