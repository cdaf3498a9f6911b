// Mouse editing: in media edit mode the picture shows a dotted frame with
// eight handles and is moved or resized by dragging; in caption edit mode the
// caption window is dragged. On release the new rectangle becomes the
// control's own size and position properties. Mouse input from the caption
// window is passed on with the caption window as Sender.
#include <algorithm>

#include "engine/TrPic.h"
#include "gfx/Region.h"
#include "gfx/Resample.h"

namespace qv::engine {

namespace {

// Keeps two separate drags, one for the media and one for the caption. A press on the media picks
// an index and copies MediaRect to EditRect, moves change only EditRect and its XOR frame on
// Surface_, and the release commits EditRect to MediaRect, derives percentages from it and
// rebuilds the bitmap. A caption drag has its own flag and moves the panel itself at each step.
// Indexes 0 to 7 run counterclockwise from the top left corner and 8 is the whole media; this
// table, HandleRects and the switch in MouseMove must keep that order.
constexpr TCursor kHandleCursors[9] = {
    TCursor::crSizeNWSE, TCursor::crSizeWE,   TCursor::crSizeNESW, TCursor::crSizeNS, TCursor::crSizeNWSE,
    TCursor::crSizeWE,   TCursor::crSizeNESW, TCursor::crSizeNS,   TCursor::crDrag,
};

// Inverts the pixel (XOR), so that a second pass restores it.
void invert(gfx::Bitmap& canvas, int x, int y) {
    // The mask leaves the top byte alone, and points off the canvas are skipped, so a frame may
    // reach past the edge.
    if (x >= 0 && y >= 0 && x < canvas.width() && y < canvas.height()) canvas.at(x, y) ^= 0x00FFFFFFu;
}

// The dotted XOR polyline through (L-1, T-1), (L-1, B), (R, B), (R, T-1) and
// back, each pixel of the outline touched once (a line's last point belongs
// to the next line), three pixels on and three off along the way.
void xorFrame(gfx::Bitmap& canvas, const gfx::Rect& r) {
    const gfx::Point pts[5] = {{r.left - 1, r.top - 1},
                               {r.left - 1, r.bottom},
                               {r.right, r.bottom},
                               {r.right, r.top - 1},
                               {r.left - 1, r.top - 1}};
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        // Each step is -1, 0 or 1, so the walk also works when a drag has turned the rectangle
        // inside out.
        const int dx = (pts[i + 1].x > pts[i].x) - (pts[i + 1].x < pts[i].x);
        const int dy = (pts[i + 1].y > pts[i].y) - (pts[i + 1].y < pts[i].y);
        // The count n runs on around the corners, so the dots depend on the rectangle alone and a
        // second pass hits the same pixels.
        for (gfx::Point p = pts[i]; p != pts[i + 1]; p.x += dx, p.y += dy, ++n)
            if (n % 6 < 3) invert(canvas, p.x, p.y);
    }
}

}  // namespace

void TCustomTrPic::SetMediaEditMode(bool on) {
    if (on == MediaEditMode_) return;
    if (on) {
        Clear(true, false);
        MediaEditMode_ = true;
        // The mode flag must already be set here: only then does Adjust copy MediaRect to EditRect
        // and build the handles. Without a picture it returns early and no drag can start.
        Adjust(false, false, true, true);
    } else {
        MediaEditMode_ = false;
        // An unfinished drag is dropped; MediaRect still holds the rectangle from before it.
        HandlesBuilt = false;
        HandleIndex = -1;
        Dragging = false;
    }
}

void TCustomTrPic::SetCaptionEditMode(bool on) {
    if (on == CaptionEditMode_) return;
    CaptionEditMode_ = on;
    if (!on) CapDragging = false;
    UpdateCaptionCursor();
}

void TCustomTrPic::RebuildHandleRegions() {
    const auto [l, t, r, b] = MediaRect;
    const int mx = l + (r - l) / 2;
    const int my = t + (b - t) / 2;
    const gfx::Point centres[8] = {{l, t}, {l, my}, {l, b}, {mx, b}, {r, b}, {r, my}, {r, t}, {mx, t}};
    for (int i = 0; i < 8; ++i)
        HandleRects[i] = {centres[i].x - 3, centres[i].y - 3, centres[i].x + 3, centres[i].y + 3};
    // The handles overlap the media area, so it comes last and the first-match searches prefer a
    // handle.
    HandleRects[8] = MediaRect;
    HandlesBuilt = true;
}

void TCustomTrPic::DrawEditFrame(gfx::Bitmap& canvas) {
    xorFrame(canvas, EditRect);
    if (!HandlesBuilt) return;
    for (int i = 0; i < 8; ++i) {
        canvas.fillRect(HandleRects[i], kOpaque);
        canvas.fillRect(HandleRects[i].inflated(-1, -1), kOpaque | 0xFFFFFF);
    }
}

void TCustomTrPic::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (MediaEditMode_ && button == TMouseButton::mbLeft && HandlesBuilt) {
        HandleIndex = -1;
        for (int i = 0; i < 9 && HandleIndex < 0; ++i)
            if (HandleRects[i].contains(x, y)) HandleIndex = i;
        if (HandleIndex >= 0) {
            Dragging = true;
            LastMouse = {x, y};
            EditRect = MediaRect;
        }
    }
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TCustomTrPic::MouseMove(TShiftState shift, int x, int y) {
    // The handler runs first; if it ends edit mode, the test below stops the move before the frame
    // is touched.
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
    Cursor_ = TCursor::crDefault;
    if (!MediaEditMode_) return;
    if (Dragging) {
        const gfx::Rect before = EditRect;
        SurfaceKept_ = false;
        // Erases the old frame, so it must run before EditRect changes.
        xorFrame(Surface_, EditRect);
        // Steps count from the previous move, not from the press: a press at 100 with moves to 104
        // and 110 gives 4, then 6.
        const int dx = x - LastMouse.x, dy = y - LastMouse.y;
        gfx::Rect& e = EditRect;
        // Edges may cross here. With left 10 and right 50, dragging handle 0 by 60 gives left 70;
        // the release then normalizes this to 50 and 70.
        switch (HandleIndex) {
            case 0:
                e.left += dx;
                e.top += dy;
                break;
            case 1: e.left += dx; break;
            case 2:
                e.left += dx;
                e.bottom += dy;
                break;
            case 3: e.bottom += dy; break;
            case 4:
                e.right += dx;
                e.bottom += dy;
                break;
            case 5: e.right += dx; break;
            case 6:
                e.top += dy;
                e.right += dx;
                break;
            case 7: e.top += dy; break;
            case 8: e = e.translated(dx, dy); break;
            default: break;
        }
        xorFrame(Surface_, EditRect);
        LastMouse = {x, y};
        Cursor_ = kHandleCursors[std::clamp(HandleIndex, 0, 8)];
        // Covers the old and new frames, which lie one pixel outside their rectangles on the left
        // and top.
        PresentSurface(before.normalized().inflated(2, 2).united(EditRect.normalized().inflated(2, 2)));
        return;
    }
    HandleIndex = -1;
    if (!HandlesBuilt) return;
    for (int i = 0; i < 9; ++i)
        if (HandleRects[i].contains(x, y)) {
            HandleIndex = i;
            Cursor_ = kHandleCursors[i];
            break;
        }
}

void TCustomTrPic::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
    if (!MediaEditMode_ || button != TMouseButton::mbLeft || !Dragging) return;
    // Kept because HandleIndex is reset before OnAdjustPicComplete reports it.
    const int src = HandleIndex;
    if (OnAdjustPicBegin) OnAdjustPicBegin(this, src);

    EditRect = EditRect.normalized();
    MediaRect = EditRect;
    const auto [l, t, r, b] = MediaRect;
    const int cw = Width_, ch = Height_;
    const bool byScreen = PicSizeRef_ == psrScreen;
    const std::int64_t rw = byScreen ? SW : (hasGraphic(Picture_) ? Picture_->width() : 0);
    const std::int64_t rh = byScreen ? SH : (hasGraphic(Picture_) ? Picture_->height() : 0);
    // Products in 64 bits: a large picture on a large screen overflows 32.
    auto ratio = [](std::int64_t num, std::int64_t den) {
        return den != 0 ? static_cast<float>(static_cast<double>(num) / static_cast<double>(den)) : 0.0f;
    };
    if (src >= 0 && src <= 7) {
        if (AsScreen_) {
            // The inverse of the psUser rule in SizeByRule. With SW 1000, a control 500 wide and a
            // picture 400 wide, a media width of 100 gives 100 * 100 * 1000 / (400 * 500) = 50 %.
            PicSizeHor_ = ratio(static_cast<std::int64_t>(r - l) * 100 * SW, rw * cw);
            PicSizeVer_ = ratio(static_cast<std::int64_t>(b - t) * 100 * SH, rh * ch);
        } else {
            PicSizeHor_ = ratio(static_cast<std::int64_t>(r - l) * 100, rw);
            PicSizeVer_ = ratio(static_cast<std::int64_t>(b - t) * 100, rh);
        }
        if (PicSize_ != psUser) PicSize_ = psUser;
    }
    if (src >= 0 && src <= 8) {
        if (AsScreen_) {
            PicPosHor_ = ratio(static_cast<std::int64_t>(l) * 100, cw);
            PicPosVer_ = ratio(static_cast<std::int64_t>(t) * 100, ch);
        } else {
            PicPosHor_ = ratio(static_cast<std::int64_t>(l) * 100, ScreenScaleWidth_);
            PicPosVer_ = ratio(static_cast<std::int64_t>(t) * 100, ScreenScaleHeight_);
        }
        // Under poCurrent, PositionMedia takes the corner from MediaRect, not from these
        // percentages.
        if (PicPos_ != poCurrent) PicPos_ = poCurrent;
    }
    MediaBitmap.resize(r - l, b - t);
    // Stretches from Picture_, not from the previous bitmap, so repeated resizing does not add up
    // losses.
    if (!MediaBitmap.empty() && hasGraphic(Picture_)) gfx::stretchBitmap(*Picture_, MediaBitmap);
    // The mask blends in the background at MediaRect's corner, so MediaRect must be set by now,
    // and even a plain move needs a new blend.
    if (PicMasked_ && !MediaBitmap.empty()) ApplyMask(MediaBitmap);
    RebuildHandleRegions();
    Repaint();
    HandleIndex = -1;
    Dragging = false;
    if (OnAdjustPicComplete) OnAdjustPicComplete(this, src);
}

// ---- the caption window ------------------------------------------------------

void TCustomTrPic::CaptionMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (CaptionEditMode_ && button == TMouseButton::mbLeft) {
        CapDragging = true;
        CapDragStart = {x, y};
        // 9 stands for the caption, after media indexes 0 to 8. Here the begin event comes at the
        // press; for the media it comes at the release.
        if (OnAdjustPicBegin) OnAdjustPicBegin(this, 9);
        return;
    }
    if (OnMouseDown) OnMouseDown(&CaptionPanel_, button, shift, x, y);
}

void TCustomTrPic::CaptionMouseMove(TShiftState shift, int x, int y) {
    if (!CaptionEditMode_) {
        if (OnMouseMove) OnMouseMove(&CaptionPanel_, shift, x, y);
        return;
    }
    if (!CapDragging) return;
    // The panel follows the mouse: (x, y) are panel coordinates, so the grab
    // point stays under it.
    CaptionPanel_.Bounds = CaptionPanel_.Bounds.translated(x - CapDragStart.x, y - CapDragStart.y);
    ChildrenChanged();
}

void TCustomTrPic::CaptionMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Tests the drag flag, not the mode, so a release without a caption drag still reaches
    // OnMouseUp.
    if (button != TMouseButton::mbLeft || !CapDragging) {
        if (OnMouseUp) OnMouseUp(&CaptionPanel_, button, shift, x, y);
        return;
    }
    const int left = CaptionPanel_.Bounds.left, top = CaptionPanel_.Bounds.top;
    const double w = AsScreen_ ? Width_ : ScreenScaleWidth_;
    const double h = AsScreen_ ? Height_ : ScreenScaleHeight_;
    // A left of 120 on a width of 800 gives 15 %. A zero width keeps the old value, whereas the
    // media's ratio gives 0.
    if (w > 0) CapPosHor_ = static_cast<float>(left * 100.0 / w);
    if (h > 0) CapPosVer_ = static_cast<float>(top * 100.0 / h);
    if (CapPos_ != cpUser) CapPos_ = cpUser;
    CapDragging = false;
    Repaint();
    if (OnAdjustPicComplete) OnAdjustPicComplete(this, 9);
}

}  // namespace qv::engine
