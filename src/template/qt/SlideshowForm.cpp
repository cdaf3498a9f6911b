#include "template/qt/SlideshowForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <chrono>

#if defined(QV_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "engine/qt/TrPicWidget.h"
#include "media/qt/QtMediaPlayer.h"
#include "media/qt/QtTextService.h"

namespace qv::tmpl::qt {

namespace {

// Has the display server clear the window to black wherever it shows a part
// of it not painted yet (Qt leaves the window without a background, which
// shows what was on the screen before).
void clearNativeWindowToBlack(QWidget& w) {
#if defined(QV_HAVE_XCB)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return;
    const std::uint32_t black = screen->black_pixel;
    xcb_change_window_attributes(c, static_cast<xcb_window_t>(w.winId()), XCB_CW_BACK_PIXEL, &black);
#else
    (void)w;
#endif
}

}  // namespace

SlideshowForm::SlideshowForm(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), random_(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch())) {
    setMouseTracking(true);
    // Nothing is painted until the show has loaded (startPlayer): the first
    // paint then shows the project's background, instead of a plain one
    // painted as the window appears and the project's painted over it a
    // moment later, each a full-screen frame for the display server, and the
    // first a wait in the middle of loading. Meanwhile the display server
    // clears the window to black.
    setUpdatesEnabled(false);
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
    // Everything set on the control until the show has loaded (its size, the
    // starting values, the project's background) is rendered once, at the
    // end of startPlayer.
    trp.BeginUpdate();
    prepareScreenView(trp);
    // A caption of many long lines is drawn while input goes on.
    trp.SetCaptionOnWorker(true);
    control_ = std::make_unique<TrPicSlideControl>(trp);
    soundDevice_ = std::make_unique<MediaSoundDevice>([this] { return mediaService_->CreatePlayer(); });
}

SlideshowForm::~SlideshowForm() {
    stopWatchingInput();
    if (player_) player_->formClose();
    // The player goes before the control it drives and the sound it plays.
    player_.reset();
    engine::TTrPic& trp = view_->trPic();
    trp.OnShowInBegin = nullptr;
    trp.OnShowInComplete = nullptr;
    trp.OnShowOutComplete = nullptr;
    trp.OnPlayVideoProgress = nullptr;
}

void SlideshowForm::makePlayer(std::unique_ptr<MediaSource> source, PlayerSetup setup) {
    source_ = std::move(source);
    PlayerDeps deps{*control_,
                    timer_,
                    *source_,
                    *this,
                    *soundDevice_,
                    nullptr,
                    random_,
                    std::move(setup.configFile),
                    std::move(setup.modeString),
                    std::move(setup.builtInSplash),
                    setup.appConfig};
    // Pictures and files are extracted or loaded on a worker thread: the
    // window keeps taking input while a large one is inflated or decoded.
    deps.extractOnWorker = true;
    player_ = std::make_unique<SlideshowPlayer>(std::move(deps));
    engine::TTrPic& trp = view_->trPic();
    trp.OnShowInBegin = [this](engine::TSender) {
        pictureShowing();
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

void SlideshowForm::startPlayer() {
    qApp->installEventFilter(this);
    watchingInput_ = true;
    player_->formShow();
    if (player_->closed()) stopWatchingInput();
    view_->trPic().EndUpdate();
    setUpdatesEnabled(true);
    // Painted now, not when the event loop comes to it: the display server
    // then takes this frame while the first picture is decoded and the first
    // tick runs down, and the first frame of the show-in, which paints only
    // what changes, need not wait for it.
    if (isVisible()) repaint();
}

void SlideshowForm::stopWatchingInput() {
    if (!watchingInput_) return;
    watchingInput_ = false;
    qApp->removeEventFilter(this);
}

void SlideshowForm::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); }

std::int64_t SlideshowForm::tickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SlideshowForm::showCursor(bool show) {
    cursorCount_ += show ? 1 : -1;
    if (cursorCount_ >= 0)
        unsetCursor(), view_->unsetCursor();
    else
        setCursor(Qt::BlankCursor), view_->setCursor(Qt::BlankCursor);
}

void SlideshowForm::restoreCursor() {
    unsetCursor();
    view_->unsetCursor();
}

void SlideshowForm::closeForm() { close(); }

void SlideshowForm::showEvent(QShowEvent* e) {
    // The native window exists and is about to be mapped.
    clearNativeWindowToBlack(*this);
    QWidget::showEvent(e);
}

void SlideshowForm::closeEvent(QCloseEvent* e) {
    stopWatchingInput();
    // Frames that the stopping animations still hand over are not drawn: the
    // window is going, and painting into a window embedded in another
    // program's window can wait on the display server.
    setUpdatesEnabled(false);
    if (player_) player_->formClose();
    e->accept();
}

// No key reaches the form's default handling; exit keys are seen earlier, in
// the application's event filter.
void SlideshowForm::keyPressEvent(QKeyEvent* e) { e->accept(); }

namespace {
// The Windows virtual key the exit rules compare with; only Esc matters.
int virtualKey(const QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return kVkEscape;
    const int native = static_cast<int>(e->nativeVirtualKey());
    return native != kVkEscape && native != 0 ? native : 0x41;
}
}  // namespace

bool SlideshowForm::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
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
