// Media layout: the size and position of the media on the control.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/TrPic.h"
#include "gfx/MathUtil.h"
#include "gfx/Resample.h"

namespace qv::engine {

namespace {

// Largest media side. Percentages come from project files; a typo such as
// 100000 % must not ask for a bitmap of many gigabytes.
constexpr std::int64_t kMaxMediaSide = 16384;
// Largest area of a media at a user size, unless four screens are larger.
constexpr std::int64_t kMaxUserSizePixels = std::int64_t{16} << 20;

// A product of an integer and a percentage, formed in floating point and
// truncated toward zero to 64 bits. Values beyond the 64-bit range (and NaN)
// saturate instead of being undefined.
std::int64_t truncProduct(std::int64_t n, float percent) {
    const double v = static_cast<double>(n) * static_cast<double>(percent);
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max() / 4;
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min() / 4;
    return static_cast<std::int64_t>(v);
}

// A 32-bit product with wrap-around, as the integer arithmetic of the layout.
std::int32_t mul32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

std::int32_t div32(std::int64_t a, std::int64_t b) {
    if (b == 0) return 0;
    const std::int64_t q = a / b;
    if (q > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (q < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(q);
}

int clampSide(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, kMaxMediaSide)); }

// random(abs(C - w)), negated when the media is larger than the client.
int randomOffset(int client, int size) {
    const std::int64_t d = static_cast<std::int64_t>(client) - size;
    const auto n = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::llabs(d), std::numeric_limits<std::int32_t>::max()));
    const int r = random(n);
    return size > client ? -r : r;
}

// Positions of the fixed places (poRandom .. poBottomRight); false for the
// others.
bool placeFixed(TPicPos pos, int cw, int ch, int w, int h, int& x, int& y) {
    switch (pos) {
        case poRandom:
            x = randomOffset(cw, w);
            y = randomOffset(ch, h);
            return true;
        case poCenter:
            x = (cw - w) / 2;
            y = (ch - h) / 2;
            return true;
        case poTopLeft:
            x = 0;
            y = 0;
            return true;
        case poTopCenter:
            x = (cw - w) / 2;
            y = 0;
            return true;
        case poTopRight:
            x = cw - w;
            y = 0;
            return true;
        case poBottomLeft:
            x = 0;
            y = ch - h;
            return true;
        case poBottomCenter:
            x = (cw - w) / 2;
            y = ch - h;
            return true;
        case poBottomRight:
            x = cw - w;
            y = ch - h;
            return true;
        default: return false;
    }
}

}  // namespace

gfx::Size TCustomTrPic::ComputeMediaSize(int pw, int ph, bool screenModel) const {
    return SizeByRule(PicSize_, PicSizeHor_, PicSizeVer_, PicSizeRef_, pw, ph, screenModel);
}

gfx::Size TCustomTrPic::SizeByRule(TPicSize picSize, float picSizeHor, float picSizeVer, TPicSizeRef picSizeRef,
                                   int pw, int ph, bool screenModel) const {
    const int cw = Width_, ch = Height_;
    std::int64_t w = 0, h = 0;
    switch (picSize) {
        case psOriginal:
            if (screenModel) {
                w = div32(mul32(cw, pw), SW);
                h = div32(mul32(ch, ph), SH);
            } else {
                w = pw;
                h = ph;
            }
            break;
        case psFullWindow:
            if (pw > 0 && ph > 0) {
                w = cw;
                h = ch;
            }
            break;
        case psUser: {
            const int rw = picSizeRef == psrScreen ? SW : pw;
            const int rh = picSizeRef == psrScreen ? SH : ph;
            if (screenModel) {
                w = div32(truncProduct(mul32(rw, cw), picSizeHor), static_cast<std::int64_t>(SW) * 100);
                h = div32(truncProduct(mul32(rh, ch), picSizeVer), static_cast<std::int64_t>(SH) * 100);
            } else {
                w = div32(truncProduct(rw, picSizeHor), 100);
                h = div32(truncProduct(rh, picSizeVer), 100);
            }
            // Within the side limit a size can still ask for a gigabyte; a
            // user size stays within a few screens, keeping its proportions.
            w = clampSide(w);
            h = clampSide(h);
            const std::int64_t limit = std::max(kMaxUserSizePixels, 4 * std::int64_t{cw} * ch);
            if (w * h > limit) {
                const double scale = std::sqrt(static_cast<double>(limit) / static_cast<double>(w * h));
                w = static_cast<std::int64_t>(static_cast<double>(w) * scale);
                h = static_cast<std::int64_t>(static_cast<double>(h) * scale);
            }
            break;
        }
    }
    return {clampSide(w), clampSide(h)};
}

void TCustomTrPic::PositionMedia() {
    if (MediaBitmap.empty()) return;
    const int w = MediaBitmap.width(), h = MediaBitmap.height();
    const int cw = Width_, ch = Height_;
    const gfx::Rect old = MediaRect;
    const int l0 = old.left, t0 = old.top, w0 = old.width(), h0 = old.height();
    int x = 0, y = 0;
    if (MediaShown) {
        // Re-laying out a medium on screen keeps it in place; in the screen
        // model the old position scales with the change of size.
        if (AsScreen_) {
            if (w0 > 0 && h0 > 0) {
                x = div32(static_cast<std::int64_t>(w) * l0, w0);
                y = div32(static_cast<std::int64_t>(h) * t0, h0);
            }
        } else {
            x = l0;
            y = t0;
        }
    } else if (!placeFixed(PicPos_, cw, ch, w, h, x, y)) {
        if (PicPos_ == poUser) {
            if (AsScreen_) {
                x = div32(truncProduct(cw, PicPosHor_), 100);
                y = div32(truncProduct(ch, PicPosVer_), 100);
            } else {
                x = div32(truncProduct(ScreenScaleWidth_, PicPosHor_), 100);
                y = div32(truncProduct(ScreenScaleHeight_, PicPosVer_), 100);
            }
        } else {  // poCurrent: where the previous media ended
            x = l0;
            y = t0;
        }
    }
    // A position from a huge percentage saturates at the int range; kept
    // within a far-off band, the rectangle's other corner still fits in an
    // int (sides are at most kMaxMediaSide).
    constexpr int kFarOff = 1 << 28;
    x = std::clamp(x, -kFarOff, kFarOff);
    y = std::clamp(y, -kFarOff, kFarOff);
    MediaRect = gfx::Rect::fromSize(x, y, w, h);
}

void TCustomTrPic::Adjust(bool doCaption, bool rebuildCaption, bool reposition, bool resize) {
    if (doCaption) RenderCaption(rebuildCaption);
    if (!hasGraphic(Picture_)) return;
    SurfaceKept_ = false;
    if (resize) {
        const gfx::Size s = ComputeMediaSize(Picture_->width(), Picture_->height(), AsScreen_);
        MediaBitmap.resize(s.width, s.height);
        if (!MediaBitmap.empty()) gfx::stretchBitmap(*Picture_, MediaBitmap);
    }
    if (reposition || resize) PositionMedia();
    if (PicMasked_ && (MediaBitmap.width() > 0 || MediaBitmap.height() > 0)) ApplyMask(MediaBitmap);
    if (MediaEditMode_) {
        EditRect = MediaRect;
        RebuildHandleRegions();
    }
}

gfx::Rect TCustomTrPic::ComputeMovieRect(int mw, int mh, TPicSize picSize, float picSizeHor, float picSizeVer,
                                         TPicSizeRef picSizeRef, TPicPos picPos, float picPosHor,
                                         float picPosVer) const {
    // Movies always use the screen model.
    const int cw = Width_, ch = Height_;
    const gfx::Size size = SizeByRule(picSize, picSizeHor, picSizeVer, picSizeRef, mw, mh, true);
    const int iw = size.width, ih = size.height;
    int x = 0, y = 0;
    if (!placeFixed(picPos, cw, ch, iw, ih, x, y)) {
        if (picPos == poUser) {
            x = div32(truncProduct(cw, picPosHor), 100);
            y = div32(truncProduct(ch, picPosVer), 100);
        } else {
            // poCurrent: movies keep the corner where the previous media
            // stopped, as pictures do.
            x = MediaRect.left;
            y = MediaRect.top;
        }
    }
    return gfx::Rect::fromSize(x, y, iw, ih);
}

}  // namespace qv::engine
