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

#include "engine/qt/TrPicWidget.h"
#include "media/PictureLoader.h"
#include "template/PackageFileAccess.h"
#include "template/qt/QtRuntime.h"

namespace qv::tmpl::qt {

SaverWindow::SaverWindow(const SaverOptions& options) : options_(options) {
    setWindowTitle(QStringLiteral("Template"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (options_.modeString == "S" && !options_.parentWindow)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    makePlayer(std::make_unique<PackageFileAccess>(
                   options_.program, options_.tempDir,
                   [](const std::filesystem::path& p) { return media::loadPicture(p); }),
               // Only a preview without pictures shows the built-in splash;
               // drawing its text would load the fonts, which a saver
               // without captions never needs.
               {localConfigPath(options_.program), options_.modeString,
                options_.modeString == "P" ? builtInSplashPicture() : gfx::Bitmap(), std::nullopt});
    // The first frame is the view's first paint once the first picture is
    // showing, timed when that paint is done: the backing store goes to the
    // screen right after it.
    if (startupTraceEnabled())
        view()->painted = [this] {
            if (firstPictureShown_) traceFirstFrame();
        };
}

namespace {

// The size of a window of another program, from the X server: a foreign
// QWindow reports no geometry of its own.
// gone is set when the X server says the window no longer exists.
QSize foreignWindowSize(std::uint64_t window, bool* gone = nullptr) {
#if defined(QV_HAVE_XCB)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        const auto cookie = xcb_get_geometry(c, static_cast<xcb_drawable_t>(window));
        xcb_generic_error_t* error = nullptr;
        if (xcb_get_geometry_reply_t* r = xcb_get_geometry_reply(c, cookie, &error)) {
            const QSize size(r->width, r->height);
            std::free(r);
            return size;
        }
        if (error) {
            if (gone) *gone = error->error_code == XCB_DRAWABLE || error->error_code == XCB_WINDOW;
            std::free(error);
        }
    }
#else
    (void)window;
    (void)gone;
#endif
    return {};
}

}  // namespace

void SaverWindow::embedInto(std::uint64_t window) {
    QWindow* parent = QWindow::fromWinId(static_cast<WId>(window));
    if (!parent) return;
    winId();  // makes the native window
    windowHandle()->setParent(parent);
    // Being disabled, the embedded form takes no input of its own.
    setEnabled(false);
    // As a child the form fills the parent's client area, and follows it
    // when the parent is resized.
    auto fit = [this, parent, window] {
        bool gone = false;
        QSize s = foreignWindowSize(window, &gone);
        if (gone) {
            // The window we draw into was destroyed (its program ended
            // without ending us): end as if asked to.
            parentWatch_.stop();
            close();
            QCoreApplication::exit(0);
            return;
        }
        if (s.isEmpty()) s = parent->geometry().size();
        if (!s.isEmpty() && s != size()) setGeometry(0, 0, s.width(), s.height());
    };
    fit();
    connect(&parentWatch_, &QTimer::timeout, this, fit);
    parentWatch_.start(500);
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
    traceStartup("shown");
    startPlayer();
    traceStartup("loaded");
}

void SaverWindow::showMessage(const std::string& text) {
    QtPrompt().message(MessageKind::Information, text);
}

void SaverWindow::reportProblem(const std::string& text) {
    std::cerr << options_.program.filename().string() << ": " << text << std::endl;
}

void SaverWindow::pictureShowing() {
    if (!firstPictureShown_) traceStartup("first-picture");
    firstPictureShown_ = true;
}

}  // namespace qv::tmpl::qt
