#include "template/qt/SlideshowForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#if defined(QV_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "engine/qt/TrPicWidget.h"
#include "media/qt/QtMediaPlayer.h"
#include "media/qt/QtTextService.h"
#include "template/SlideshowPlayer.h"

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

SlideshowForm::SlideshowForm(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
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
    // Everything set on the control until the show has loaded (its size, the
    // starting values, the project's background) is rendered once, at the
    // end of startPlayer.
    view_->trPic().BeginUpdate();
}

SlideshowForm::~SlideshowForm() { session_.reset(); }

void SlideshowForm::makePlayer(SessionSetup setup) {
    session_ = std::make_unique<SlideshowSession>(*this, view_->trPic(), timer_, *mediaService_, *textService_,
                                                  std::move(setup));
    view_->painted = [this] { session_->framePresented(); };
    QObject::connect(&timer_.timer, &QTimer::timeout, this, [this] { session_->tick(); });
}

void SlideshowForm::startPlayer() {
    session_->start();
    view_->trPic().EndUpdate();
    setUpdatesEnabled(true);
    // Painted now, not when the event loop comes to it: the display server
    // then takes this frame while the first picture is decoded and the first
    // tick runs down, and the first frame of the show-in, which paints only
    // what changes, need not wait for it.
    if (isVisible()) repaint();
}

void SlideshowForm::watchInput(bool on) {
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void SlideshowForm::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); }

void SlideshowForm::setCursorVisible(bool visible) {
    if (visible)
        unsetCursor(), view_->unsetCursor();
    else
        setCursor(Qt::BlankCursor), view_->setCursor(Qt::BlankCursor);
}

void SlideshowForm::restoreCursor() {
    unsetCursor();
    view_->unsetCursor();
}

void SlideshowForm::showEvent(QShowEvent* e) {
    // The native window exists and is about to be mapped.
    clearNativeWindowToBlack(*this);
    QWidget::showEvent(e);
}

void SlideshowForm::closeEvent(QCloseEvent* e) {
    // Frames that the stopping animations still hand over are not drawn: the
    // window is going, and painting into a window embedded in another
    // program's window can wait on the display server.
    setUpdatesEnabled(false);
    if (session_) session_->windowClosing();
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

RawInput rawInput(const QEvent* event) {
    RawInput in;
    switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint p = static_cast<const QMouseEvent*>(event)->globalPosition().toPoint();
            in.kind = RawInput::MouseMove;
            in.pos = {p.x(), p.y()};
            break;
        }
        case QEvent::MouseButtonPress:
            in.kind = RawInput::ButtonDown;
            in.leftButton = static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
            break;
        case QEvent::KeyPress:
            in.kind = RawInput::KeyDown;
            in.key = virtualKey(static_cast<const QKeyEvent*>(event));
            break;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: in.kind = RawInput::KeyOther; break;
        default: break;
    }
    return in;
}
}  // namespace

bool SlideshowForm::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType() || !session_) return false;
    return session_->input(rawInput(event));
}

}  // namespace qv::tmpl::qt
