/*
 * Carries out the slide calls that need more than one plain forward: a group of values is spread
 * over the control's single setters, a bitmap is wrapped as a picture, and a movie is loaded with
 * the layout the control already holds. Values are passed on unchecked, and none of the class's
 * methods opens an update of its own, so bracketing several changes is left to the caller. The
 * free function at the end works on the control directly and does bracket its changes.
 */
#include "template/TrPicSlideControl.h"

#include <utility>

namespace qv::tmpl {

namespace {
// An empty bitmap empties the control's picture. The bitmap's memory
// becomes the picture's: a full-screen picture is not copied once more.
engine::TPicture pictureOf(gfx::Bitmap&& b) { return b.empty() ? nullptr : engine::makePicture(std::move(b)); }
}  // namespace

void TrPicSlideControl::setBgBgpFix(bool horizontal, bool vertical) {
    trp_.SetBgBgpFixHor(horizontal);
    trp_.SetBgBgpFixVer(vertical);
}

void TrPicSlideControl::setBgGradient(TColor from, TColor to, engine::TDirection direction) {
    trp_.SetBgGradientFromColor(from);
    trp_.SetBgGradientToColor(to);
    trp_.SetBgGradientDirection(direction);
}

void TrPicSlideControl::setBgPicture(gfx::Bitmap picture) { trp_.SetBgPicture(pictureOf(std::move(picture))); }

// The text goes in last, when the control already has the font and place that belong to it.
void TrPicSlideControl::setCaption(const std::vector<std::string>& lines, const gfx::Font& font, engine::TCapPos pos,
                                   float posHor, float posVer) {
    trp_.SetCapFont(font);
    trp_.SetCapPos(pos);
    trp_.SetCapPosHor(posHor);
    trp_.SetCapPosVer(posVer);
    trp_.SetCaption(lines);
}

// What is set here stays in the control and is read back by loadMedia, so an item's layout has to
// be set before its movie is loaded.
void TrPicSlideControl::setLayout(engine::TPicSizeRef sizeRef, engine::TPicSize size, float sizeHor, float sizeVer,
                                  engine::TPicPos pos, float posHor, float posVer) {
    trp_.SetPicSizeRef(sizeRef);
    trp_.SetPicSize(size);
    trp_.SetPicSizeHor(sizeHor);
    trp_.SetPicSizeVer(sizeVer);
    trp_.SetPicPos(pos);
    trp_.SetPicPosHor(posHor);
    trp_.SetPicPosVer(posVer);
}

void TrPicSlideControl::setPicture(gfx::Bitmap picture) { trp_.SetPicture(pictureOf(std::move(picture))); }

// Replaces the mask picture only; the masked flag is a separate call and keeps its value.
void TrPicSlideControl::setPicMaskedPicture(gfx::Bitmap mask) {
    trp_.SetPicMaskedPicture(pictureOf(std::move(mask)));
}

void TrPicSlideControl::setPicShapedPicture(gfx::Bitmap shape) {
    trp_.SetPicShapedPicture(pictureOf(std::move(shape)));
}

void TrPicSlideControl::setTransition(int showInStyle, int showOutStyle, int showSpeed, int floatSpeed) {
    trp_.SetShowInStyle(showInStyle);
    trp_.SetShowOutStyle(showOutStyle);
    trp_.SetShowSpeed(showSpeed);
    trp_.SetFloatSpeed(floatSpeed);
}

// The argument order differs from setLayout: there the size reference comes first, here it follows
// the size and its two numbers. Returns the control's own result.
bool TrPicSlideControl::loadMedia(const std::string& fileName, const std::string& shapeFile) {
    // The layout set for this item decides the movie's size and place.
    return trp_.LoadMedia(fileName, trp_.PicSize(), trp_.PicSizeHor(), trp_.PicSizeVer(), trp_.PicSizeRef(),
                          trp_.PicPos(), trp_.PicPosHor(), trp_.PicPosVer(), shapeFile);
}

// The background style is not set here and stays as it was. Both gradient ends are black, so the
// direction makes no visible difference until setBgGradient brings other colours.
void prepareScreenView(engine::TTrPic& trp) {
    trp.BeginUpdate();
    trp.SetAsScreen(true);
    trp.SetCanShow(true);
    trp.SetCanFloat(true);
    trp.SetBgBgpStyle(engine::bpNone);
    trp.SetBgSolidColor(1);
    trp.SetBgGradientFromColor(clBlack);
    trp.SetBgGradientToColor(clBlack);
    trp.SetBgGradientDirection(engine::bdUp);
    trp.SetBgPictureMode(engine::bmCentered);
    trp.SetCapPos(engine::cpTopCenter);
    trp.SetPicPos(engine::poCenter);
    trp.SetPicSize(engine::psOriginal);
    trp.SetPicSizeHor(100);
    trp.SetPicSizeVer(100);
    trp.SetPicSizeRef(engine::psrScreen);
    trp.SetPicMasked(false);
    trp.SetPicAngle(0);
    trp.SetPicOpacity(255);
    trp.EndUpdate();
}

}  // namespace qv::tmpl
