/*
 * Fills the primary screen with a single preview that copies its background from another one. Only
 * the values the active background style uses are copied, then the style itself, then the layout
 * is forced to the full screen and editing is switched on. On destruction the preview is halted
 * before Qt deletes it.
 */
#include "designer/FullEditFrm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "engine/qt/TrPicWidget.h"

namespace qv::designer {

using namespace engine;

TFullEditFrm::TFullEditFrm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TFullEditFrm"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    trpWinPreview = new engine::qt::TTrPicWidget(this);
    trpWinPreview->setObjectName(QStringLiteral("trpWinPreview"));
    v->addWidget(trpWinPreview);
}

// The preview is a child widget, deleted by the QWidget base destructor after this body has run,
// so the pointer is still valid here.
TFullEditFrm::~TFullEditFrm() {
    TCustomTrPic& pic = trpWinPreview->trPic();
    pic.StopMedia();
    pic.StopShow();
    pic.StopFloat();
}

void TFullEditFrm::showOverScreen() {
    // Maximized and without a frame: the window's own geometry is the
    // screen's, which holds with or without a window manager.
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen the window keeps its current geometry and is still shown.
    if (s) setGeometry(s->geometry());
    show();
    raise();
    activateWindow();
}

void TFullEditFrm::takeBackground(const TCustomTrPic& from) {
    TCustomTrPic& pic = trpWinPreview->trPic();
    const TBgStyle style = from.BgStyle();
    switch (style) {
        case bsSolid: pic.SetBgSolidColor(from.BgSolidColor()); break;
        case bsGradient:
            pic.SetBgGradientFromColor(from.BgGradientFromColor());
            pic.SetBgGradientToColor(from.BgGradientToColor());
            pic.SetBgGradientDirection(from.BgGradientDirection());
            break;
        case bsPattern: pic.SetBgPatternString(from.BgPatternString()); break;
        case bsPicture:
            pic.SetBgPicture(from.BgPicture());
            pic.SetBgPictureMode(from.BgPictureMode());
            // A centred picture may leave a border, and BgBgpStyle picks how it is filled, so the
            // colour, gradient and pattern values all go along.
            if (from.BgPictureMode() == bmCentered) {
                // What fills the blank around a centred picture.
                pic.SetBgSolidColor(from.BgSolidColor());
                pic.SetBgGradientFromColor(from.BgGradientFromColor());
                pic.SetBgGradientToColor(from.BgGradientToColor());
                pic.SetBgGradientDirection(from.BgGradientDirection());
                pic.SetBgPatternString(from.BgPatternString());
                pic.SetBgBgpStyle(from.BgBgpStyle());
            } else if (from.BgPictureMode() == bmSmartTiled) {
                pic.SetBgBgpFixHor(from.BgBgpFixHor());
                pic.SetBgBgpFixVer(from.BgBgpFixVer());
            }
            break;
        default: break;  // the desktop snapshot
    }
    // Set after the values above, so that the new style finds them in place.
    pic.SetBgStyle(style);
    // Off and on: the layout is computed anew for the full screen.
    pic.SetAsScreen(false);
    pic.SetAsScreen(true);
    pic.SetCaptionEditMode(true);
    pic.SetMediaEditMode(true);
}

}  // namespace qv::designer
