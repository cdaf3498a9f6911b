#include "template/qt/SaverWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <iostream>

#if defined(QV_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "engine/qt/TrPicWidget.h"
#include "media/PictureLoader.h"
#include "media/qt/QtMediaPlayer.h"
#include "media/qt/QtTextService.h"
#include "template/qt/QtRuntime.h"

namespace qv::tmpl::qt {

// ---- the form -----------------------------------------------------------------

SaverWindow::SaverWindow(const SaverOptions& options)
    : QWidget(nullptr, Qt::FramelessWindowHint), options_(options), random_(static_cast<std::uint32_t>(
                                                                          QDateTime::currentMSecsSinceEpoch())) {
    setWindowTitle(QStringLiteral("Template"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    if (options_.modeString == "S" && !options_.parentWindow)
        setWindowFlag(Qt::WindowStaysOnTopHint);

    mediaService_ = std::make_unique<media::qt::QtMediaService>();
    textService_ = std::make_unique<media::qt::QtTextService>();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new engine::qt::TTrPicWidget(this);
    view_->setMouseTracking(true);
    view_->messageHandler = [this](const QString& text) { showMessage(text.toStdString()); };
    layout->addWidget(view_);

    engine::TTrPic& trp = view_->trPic();
    trp.SetTextService(textService_.get());
    trp.SetMediaService(mediaService_.get());
    prepareScreenView(trp);
    control_ = std::make_unique<TrPicSlideControl>(trp);

    soundDevice_ = std::make_unique<MediaSoundDevice>([this] { return mediaService_->CreatePlayer(); });

    package_ = std::make_unique<PackageFileAccess>(
        options_.program, options_.tempDir, [](const std::filesystem::path& p) { return media::loadPicture(p); });

    player_ = std::make_unique<SlideshowPlayer>(PlayerDeps{*control_, timer_, *package_, *this, *soundDevice_,
                                                           nullptr, random_, localConfigPath(options_.program),
                                                           options_.modeString, builtInSplashPicture()});

    trp.OnShowInBegin = [this](engine::TSender) {
        firstPictureShown_ = true;
        player_->trpScrViewShowInBegin();
    };
    trp.OnShowInComplete = [this](engine::TSender) { player_->trpScrViewShowInComplete(); };
    trp.OnShowOutComplete = [this](engine::TSender) { player_->trpScrViewShowOutComplete(); };
    trp.OnPlayVideoProgress = [this](engine::TSender, int src, bool complete, int percent) {
        player_->trpScrViewPlayVideoProgress(src, complete, percent);
    };
    soundDevice_->onNotify = [this] { player_->mdaScrNotify(); };
    QObject::connect(&timer_.timer, &QTimer::timeout, this, [this] { player_->timScrTimer(); });
}

SaverWindow::~SaverWindow() {
    qApp->removeEventFilter(this);
    if (player_) player_->formClose();
    // The player goes before the control it drives and the sound it plays.
    player_.reset();
    view_->trPic().OnShowInBegin = nullptr;
    view_->trPic().OnShowInComplete = nullptr;
    view_->trPic().OnShowOutComplete = nullptr;
    view_->trPic().OnPlayVideoProgress = nullptr;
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
    // FormShow, watching the application's input from the start: loading
    // lets events run, and an exit asked for meanwhile stops it.
    qApp->installEventFilter(this);
    player_->formShow();
    if (player_->closed()) qApp->removeEventFilter(this);
}

void SaverWindow::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); }

std::int64_t SaverWindow::tickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SaverWindow::showCursor(bool show) {
    cursorCount_ += show ? 1 : -1;
    if (cursorCount_ >= 0)
        unsetCursor(), view_->unsetCursor();
    else
        setCursor(Qt::BlankCursor), view_->setCursor(Qt::BlankCursor);
}

void SaverWindow::restoreCursor() {
    unsetCursor();
    view_->unsetCursor();
}

void SaverWindow::closeForm() { close(); }

void SaverWindow::showMessage(const std::string& text) {
    QtPrompt().message(MessageKind::Information, text);
}

void SaverWindow::reportProblem(const std::string& text) {
    std::cerr << options_.program.filename().string() << ": " << text << std::endl;
}

void SaverWindow::closeEvent(QCloseEvent* e) {
    qApp->removeEventFilter(this);
    // Frames that the stopping animations still hand over are not drawn: the
    // window is going, and painting into a window embedded in another
    // program's window can wait on the display server.
    setUpdatesEnabled(false);
    player_->formClose();
    e->accept();
}

// No key reaches the form's default handling; exit keys are seen earlier, in
// the application's event filter.
void SaverWindow::keyPressEvent(QKeyEvent* e) { e->accept(); }

namespace {
// The Windows virtual key the exit rules compare with; only Esc matters.
int virtualKey(const QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return kVkEscape;
    const int native = static_cast<int>(e->nativeVirtualKey());
    return native != kVkEscape && native != 0 ? native : 0x41;
}
}  // namespace

bool SaverWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    if (firstPictureShown_ && event->type() == QEvent::Paint && watched == view_) {
        // The view's first paint once the first picture is showing; the
        // backing store goes to the screen right after it.
        traceFirstFrame();
    }
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(event);
        const QPoint p = m->globalPosition().toPoint();
        player_->onInput({InputEvent::MouseMove, {p.x(), p.y()}, 0});
        break;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            player_->onInput({InputEvent::LeftButtonDown, {}, 0});
        break;
    case QEvent::KeyPress:
        player_->onInput({InputEvent::KeyDown, {}, virtualKey(static_cast<QKeyEvent*>(event))});
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return true;
    default:
        break;
    }
    return false;
}

}  // namespace qv::tmpl::qt
