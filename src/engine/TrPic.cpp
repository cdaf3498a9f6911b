// Life cycle, properties, Paint, Clear and the size handling of TTrPic.
#include "engine/TrPic.h"

#include <algorithm>
#include <utility>

#include "gfx/MathUtil.h"
#include "gfx/Resample.h"

namespace qv::engine {

// Negative screen sizes count as 0, so SW and SH can size the background directly.
TCustomTrPic::TCustomTrPic(TTrPicHost& host)
    : Host_(host), SW(std::max(host.ScreenSize().width, 0)), SH(std::max(host.ScreenSize().height, 0)) {
    // Buffers: the background and its outline layer have the screen's size,
    // fixed for the control's life; the outline layer stays 0 x 0 until the
    // first outline is drawn.
    Background.reset(SW, SH, kOpaque);
    CaptionPanel_ = TChildPanel{};
    CapVisible_ = true;
    StepCount = 100;
    Surface_.reset(Width_, Height_, kOpaque);
    randomize();
}

TCustomTrPic::~TCustomTrPic() {
    // Set before any teardown starts, so code reached from FreeMedia can already see it.
    Destroying = true;
    try {
        FreeMedia();
    } catch (...) {
        // Freeing the players is best effort while the control goes away.
    }
    // Reached even when FreeMedia throws, because the handler swallows the exception; one leaving
    // a destructor would end the program. The threads are dealt with here, before the members are
    // destroyed.
    TerminateThreads();
}

// ---- platform part ---------------------------------------------------------

void TCustomTrPic::SetBounds(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width_ && height == Height_) return;
    Width_ = width;
    Height_ = height;
    // The flag is dropped wherever Surface_ or MediaBitmap is about to be remade. The new size is
    // stored before WMSize, whose caption and paint work follows from it.
    SurfaceKept_ = false;
    Surface_.resize(width, height);
    WMSize();
}

void TCustomTrPic::WMPaint() {
    // A paint request arriving during a paint is dropped, not queued. The local Reset object
    // clears the flag on the way out even if Paint throws; otherwise no later paint would run.
    if (PaintGuard) return;
    PaintGuard = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{PaintGuard};
    Paint();
}

void TCustomTrPic::WMSize() {
    if (hasGraphic(Picture_)) Adjust(false, false, true, true);
    RenderCaption(AsScreen_);
    // The platform repaints a resized window in any case.
    Repaint();
}

// Returns a reference to either Background or ComposeBuffer, so the caller should copy from it at
// once and not keep it.
const gfx::Bitmap& TCustomTrPic::UpdateComposeBuffer() {
    // A control of the screen's size shows the background as it is, in
    // either mode: no stretch and no copy of a frame.
    if (Width_ == SW && Height_ == SH) {
        ComposeBuffer.release();
        return Background;
    }
    // The buffer is reused while size, background generation and mode all match. Code that alters
    // Background must therefore also change BackgroundGeneration, or the old picture stays on
    // show.
    if (ComposeBuffer.width() == Width_ && ComposeBuffer.height() == Height_ &&
        ComposeGeneration == BackgroundGeneration && ComposeAsScreen == AsScreen_)
        return ComposeBuffer;
    ComposeBuffer.resize(Width_, Height_);
    if (AsScreen_) {
        gfx::stretchBitmap(Background, ComposeBuffer);
    } else {
        // Unscaled at (0, 0); beyond the screen's size there is nothing.
        if (Width_ > SW || Height_ > SH) ComposeBuffer.fill(kOpaque);
        // An 800 x 600 control on a larger screen shows the background's top-left 800 x 600
        // pixels. The fill above is needed only where the control reaches past the background and
        // the copy would leave old pixels.
        ComposeBuffer.blit(Background, 0, 0);
    }
    ComposeGeneration = BackgroundGeneration;
    ComposeAsScreen = AsScreen_;
    return ComposeBuffer;
}

// Layers go on from back to front: background, media, edit frame, design outline. Only the
// finished surface is presented.
void TCustomTrPic::Paint() {
    // Assembled straight on the surface the host presents.
    SurfaceKept_ = false;
    Surface_.resize(Width_, Height_);
    Surface_.blit(UpdateComposeBuffer(), 0, 0);
    // During a show or a float the media is left out here, but edit mode draws it regardless, even
    // when MediaShown is false.
    if (((MediaShown && !Showing_ && !Floating_) || MediaEditMode_) && !MediaBitmap.empty()) {
        Surface_.blit(MediaBitmap, MediaRect.left, MediaRect.top);
        if (MediaEditMode_) DrawEditFrame(Surface_);
    }
    // The empty test matters: with a zero width or height, the h - 1 and w - 1 below would index
    // outside the surface.
    if (DesignMode_ && !Surface_.empty()) {
        // Dashed outline, 4 on 4 off, in grey.
        const Pixel c = makePixel(128, 128, 128);
        const int w = Width_, h = Height_;
        for (int x = 0; x < w; ++x)
            if ((x / 4) % 2 == 0) Surface_.at(x, 0) = Surface_.at(x, h - 1) = c;
        for (int y = 0; y < h; ++y)
            if ((y / 4) % 2 == 0) Surface_.at(0, y) = Surface_.at(w - 1, y) = c;
    }
    PresentSurface();
}

void TCustomTrPic::PresentSurface() { PresentSurface(Surface_.rect()); }

// Clips to the surface first, so the host is not called for an area wholly outside it.
void TCustomTrPic::PresentSurface(const gfx::Rect& r) {
    const gfx::Rect c = r.intersected(Surface_.rect());
    if (c.isEmpty()) return;
    Host_.Present(Surface_, c);
}

void TCustomTrPic::ChildrenChanged() { Host_.ChildrenChanged(); }

// ---- properties ---------------------------------------------------------------

void TCustomTrPic::SetAutoSize(bool v) {
    // Forced off before the comparison, so asking for auto size in screen mode changes nothing.
    if (AsScreen_) v = false;
    if (v == AutoSize_) return;
    AutoSize_ = v;
    if (v && hasGraphic(Picture_)) SetBounds(Picture_->width(), Picture_->height());
    Repaint();
}

void TCustomTrPic::SetAsScreen(bool v) {
    if (v == AsScreen_) return;
    AsScreen_ = v;
    // Written directly, without SetAutoSize and its extra repaint. Leaving screen mode later does
    // not turn auto size back on.
    if (v) AutoSize_ = false;
    RenderCaption(true);
    // Lay the media out afresh from PicSize / PicPos, as if none were shown.
    const bool shown = MediaShown;
    MediaShown = false;
    Adjust(false, false, true, true);
    MediaShown = shown;
    Repaint();
}

void TCustomTrPic::SetScreenScaleWidth(int v) {
    // Clamped before the comparison, so 300 counts as 640 and does nothing if 640 is already set.
    // The caption is rendered again only outside screen mode.
    v = std::max(v, 640);
    if (v == ScreenScaleWidth_) return;
    ScreenScaleWidth_ = v;
    if (!AsScreen_) RenderCaption(false);
    Repaint();
}

void TCustomTrPic::SetScreenScaleHeight(int v) {
    v = std::max(v, 480);
    if (v == ScreenScaleHeight_) return;
    ScreenScaleHeight_ = v;
    if (!AsScreen_) RenderCaption(false);
    Repaint();
}

void TCustomTrPic::ReRender() {
    // While an update block is open the work is only noted, so several property changes cost one
    // render when the outermost EndUpdate runs.
    if (UpdateDepth_ > 0) {
        RenderPending_ = true;
        RepaintPending_ = true;
        return;
    }
    RenderBackground();
    Repaint();
}

void TCustomTrPic::EndUpdate() {
    // A surplus call at depth 0 is ignored, and in nested blocks only the last one to close goes
    // on.
    if (UpdateDepth_ == 0 || --UpdateDepth_ > 0) return;
    // Both flags are cleared before the work starts, so a request raised while rendering is not
    // wiped out afterwards.
    const bool render = std::exchange(RenderPending_, false);
    const bool repaint = std::exchange(RepaintPending_, false);
    if (render) RenderBackground();
    if (render || repaint) Repaint();
}

// Tells whether fill s is in use around a centred picture. The solid, gradient and pattern setters
// ask this because their values show there too, not only when they are the background style
// itself.
bool TCustomTrPic::CenteredFillIs(TBgBgpStyle s) const {
    return BgStyle_ == bsPicture && BgPictureMode_ == bmCentered && BgBgpStyle_ == s;
}

void TCustomTrPic::SetBgStyle(TBgStyle v) {
    if (v == BgStyle_) return;
    BgStyle_ = v;
    ReRender();
}

// Like the other background setters, this stores the value in any case but renders only if it
// shows now. A hidden value takes effect when a later style or mode change renders.
void TCustomTrPic::SetBgBgpStyle(TBgBgpStyle v) {
    if (v == BgBgpStyle_) return;
    BgBgpStyle_ = v;
    if (BgStyle_ == bsPicture && BgPictureMode_ == bmCentered) ReRender();
}

void TCustomTrPic::SetBgBgpFixHor(bool v) {
    if (v == BgBgpFixHor_) return;
    BgBgpFixHor_ = v;
    if (BgStyle_ == bsPicture && BgPictureMode_ == bmSmartTiled) ReRender();
}

void TCustomTrPic::SetBgBgpFixVer(bool v) {
    if (v == BgBgpFixVer_) return;
    BgBgpFixVer_ = v;
    if (BgStyle_ == bsPicture && BgPictureMode_ == bmSmartTiled) ReRender();
}

void TCustomTrPic::SetBgSolidColor(TColor v) {
    // Zero is replaced before the comparison, so setting 0 while 1 is stored is no change.
    if (v == 0) v = 1;
    if (v == BgSolidColor_) return;
    BgSolidColor_ = v;
    if (BgStyle_ == bsSolid || CenteredFillIs(bpSolid)) ReRender();
}

void TCustomTrPic::SetBgGradientFromColor(TColor v) {
    if (v == BgGradientFromColor_) return;
    BgGradientFromColor_ = v;
    if (BgStyle_ == bsGradient || CenteredFillIs(bpGradient)) ReRender();
}

void TCustomTrPic::SetBgGradientToColor(TColor v) {
    if (v == BgGradientToColor_) return;
    BgGradientToColor_ = v;
    if (BgStyle_ == bsGradient || CenteredFillIs(bpGradient)) ReRender();
}

void TCustomTrPic::SetBgGradientDirection(TDirection v) {
    if (v == BgGradientDirection_) return;
    BgGradientDirection_ = v;
    if (BgStyle_ == bsGradient || CenteredFillIs(bpGradient)) ReRender();
}

void TCustomTrPic::SetBgPatternString(const std::string& v) {
    if (v == BgPatternString_) return;
    BgPatternString_ = v;
    if (BgStyle_ == bsPattern || CenteredFillIs(bpPattern)) ReRender();
}

void TCustomTrPic::SetBgPicture(TPicture v) {
    // There is no comparison with the old picture, so even assigning the same one can cause a
    // render.
    BgPicture_ = std::move(v);
    BgPictureChanged();
}

void TCustomTrPic::BgPictureChanged() {
    // A change of the picture re-renders, but not from inside a paint and
    // not while a transition draws over the current background.
    if (BgStyle_ == bsPicture && !PaintGuard && !Showing_) ReRender();
}

void TCustomTrPic::SetBgPictureMode(TBgMode v) {
    if (v == BgPictureMode_) return;
    BgPictureMode_ = v;
    if (BgStyle_ == bsPicture) ReRender();
}

void TCustomTrPic::UpdateCaptionCursor() {
    const TCursor c = CaptionEditMode_ ? TCursor::crDrag : TCursor::crDefault;
    if (CaptionPanel_.Cursor == c) return;
    CaptionPanel_.Cursor = c;
    ChildrenChanged();
}

void TCustomTrPic::SetCaption(const std::vector<std::string>& lines) {
    // Only the text is stored; the drawn caption stays as it is until the next RenderCaption. The
    // position setters below work the same way.
    Caption_ = lines;
    UpdateCaptionCursor();
}

void TCustomTrPic::SetCapPos(TCapPos v) {
    CapPos_ = v;
    UpdateCaptionCursor();
}

void TCustomTrPic::SetCapPosHor(float v) {
    CapPosHor_ = v;
    UpdateCaptionCursor();
}

void TCustomTrPic::SetCapPosVer(float v) {
    CapPosVer_ = v;
    UpdateCaptionCursor();
}

void TCustomTrPic::SetCapVisible(bool v) {
    if (v == CapVisible_) return;
    CapVisible_ = v;
    CaptionPanel_.Visible = v;
    ChildrenChanged();
    // Showing the panel needs only the notice to the host; hiding it also repaints the area it
    // covered.
    if (!v) Repaint();
}

// ---- Clear --------------------------------------------------------------------

void TCustomTrPic::Clear(bool clearMedia, bool clearOutline) {
    if (clearMedia && !MediaBitmap.empty()) {
        // A running show or float is stopped while MediaBitmap still has its pixels, and only then
        // is the bitmap emptied.
        if (Showing_) StopShow();
        if (Floating_) StopFloat();
        MediaBitmap.clear();
        MediaShown = false;
        // With clearOutline set, the branch below repaints at its end, so this one is skipped.
        if (!clearOutline) Repaint();
    }
    if (clearOutline) {
        OutlineLayer.clear();
        // Called directly instead of through ReRender, which could postpone it in an update block;
        // the masked picture below must blend over the new background.
        RenderBackground();
        OutlineAdded_ = false;
        // The blend of a masked picture contains the background under it,
        // so it is made again over the new background.
        if (PicMasked_ && (MediaBitmap.width() > 0 || MediaBitmap.height() > 0)) RestretchMedia(true);
        Repaint();
    }
}

// Starts again from Picture_ each time, since ApplyMask changes the bitmap in place and a second
// pass would work on already blended pixels. An empty MediaRect ends it early, and without a
// picture the area is filled with kOpaque.
void TCustomTrPic::RestretchMedia(bool masked) {
    SurfaceKept_ = false;
    MediaBitmap.resize(MediaRect.width(), MediaRect.height());
    if (MediaBitmap.empty()) return;
    if (hasGraphic(Picture_))
        gfx::stretchBitmap(*Picture_, MediaBitmap);
    else
        MediaBitmap.fill(kOpaque);
    if (masked) ApplyMask(MediaBitmap);
}

}  // namespace qv::engine
