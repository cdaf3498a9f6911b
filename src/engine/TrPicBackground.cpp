// The background renderer: solid, gradient, pattern, picture and desktop
// backgrounds at screen size, and the outline layer laid over them.
#include <algorithm>
#include <cstring>

#include "engine/BackgroundFill.h"
#include "engine/Pattern.h"
#include "engine/TrPic.h"
#include "gfx/MathUtil.h"
#include "gfx/Resample.h"

namespace qv::engine {

namespace {
// Paints the screen-size Background bitmap in the chosen style, then lays OutlineLayer over it
// with white as the transparent colour. RenderBackground picks the fill, and only a fill that
// succeeds gets the outlines. AddOutlineToBackground stamps the current media into OutlineLayer,
// so a later RenderBackground lays it down again. The desktop and tiling paths share
// ScratchBitmap, whose contents last only until the next use. Both entry points raise
// BackgroundGeneration once Background has been worked on.
constexpr Pixel kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kWhiteRgb = 0x00FFFFFFu;
// Pure white media pixels on the outline layer: red 254, so that they stay
// opaque where white is the layer's transparent colour.
constexpr Pixel kNearWhite = 0xFFFEFFFFu;
}  // namespace

void TCustomTrPic::FillGradient(gfx::Bitmap& canvas) {
    // Drawn straight into the canvas: every pixel is written exactly once.
    DrawGradient(canvas, BgGradientFromColor_, BgGradientToColor_, BgGradientDirection_);
}

// The result matters to RenderBackground: false there skips the centred picture and the outline
// layer.
bool TCustomTrPic::FillPattern(gfx::Bitmap& canvas) {
    return GeneratePattern(canvas, SW, SH, BgPatternString_, [this](const std::string& m) { Host_.ShowMessage(m); });
}

void TCustomTrPic::FillDesktop(gfx::Bitmap& canvas) {
    // A failed snapshot and an empty one both end in the plain fill, so the canvas is always
    // overwritten.
    if (Host_.SnapshotDesktop(ScratchBitmap) && !ScratchBitmap.empty())
        gfx::stretchBitmap(ScratchBitmap, canvas);
    else
        canvas.fill(kOpaque);
}

void TCustomTrPic::TilePicture(gfx::Bitmap& canvas, const gfx::Bitmap& pic, bool smart) {
    if (pic.empty()) return;
    const TileLayout t = ComputeTileLayout(canvas.width(), canvas.height(), pic.width(), pic.height(), smart,
                                           BgBgpFixHor_, BgBgpFixVer_);
    const gfx::Bitmap* tile = &pic;
    if (t.tileW != pic.width() || t.tileH != pic.height()) {
        // Scaling overwrites ScratchBitmap, so pic must not be that bitmap itself.
        ScratchBitmap.resize(t.tileW, t.tileH);
        gfx::stretchBitmap(pic, ScratchBitmap);
        tile = &ScratchBitmap;
    }
    // The inclusive bounds add a tile for the remainder: an area 1000 wide with tiles of 300 gives
    // columns at 0, 300, 600 and 900. Both tile sizes are divisors and must not be zero.
    for (int r = 0; r <= t.areaH / t.tileH; ++r)
        for (int c = 0; c <= t.areaW / t.tileW; ++c) canvas.blit(*tile, c * t.tileW, r * t.tileH);
}

void TCustomTrPic::RenderBackground() {
    gfx::Bitmap& bg = Background;
    bool drawn = true;
    switch (BgStyle_) {
        case bsSolid: bg.fill(colorToPixel(BgSolidColor_)); break;
        case bsGradient: FillGradient(bg); break;
        case bsPattern: drawn = FillPattern(bg); break;
        case bsScreen: FillDesktop(bg); break;
        case bsPicture:
            switch (BgPictureMode_) {
                case bmCentered: {
                    switch (BgBgpStyle_) {
                        case bpNone: bg.fill(kOpaque); break;
                        case bpSolid: bg.fill(colorToPixel(BgSolidColor_)); break;
                        case bpGradient: FillGradient(bg); break;
                        case bpPattern: drawn = FillPattern(bg); break;
                        case bpScreen: FillDesktop(bg); break;
                    }
                    // The backdrop has to be down first, as the picture covers only its own
                    // rectangle. With SW 1920, a picture 800 wide starts at 560, and one 2400 wide
                    // at -240, losing the same amount on each side.
                    if (drawn && hasGraphic(BgPicture_) && !BgPicture_->empty())
                        bg.blit(*BgPicture_, (SW - BgPicture_->width()) / 2, (SH - BgPicture_->height()) / 2);
                    break;
                }
                case bmStretched:
                    if (hasGraphic(BgPicture_) && !BgPicture_->empty()) gfx::stretchBitmap(*BgPicture_, bg);
                    break;
                case bmTiled:
                    if (hasGraphic(BgPicture_)) TilePicture(bg, *BgPicture_, false);
                    break;
                case bmSmartTiled:
                    if (hasGraphic(BgPicture_)) TilePicture(bg, *BgPicture_, true);
                    break;
            }
            break;
    }
    // A failed pattern leaves the background as far as it got, without the
    // outline layer.
    if (drawn) DrawOutlineLayer();
    // Counted even after a failed pattern, because part of the background may already have
    // changed.
    ++BackgroundGeneration;
}

void TCustomTrPic::DrawOutlineLayer() {
    if (OutlineLayer.empty()) return;
    // The layer keeps the size it was made with, so only the area common to both bitmaps is
    // walked.
    const int w = std::min(OutlineLayer.width(), Background.width());
    const int h = std::min(OutlineLayer.height(), Background.height());
    for (int y = 0; y < h; ++y) {
        const Pixel* s = OutlineLayer.row(y);
        Pixel* d = Background.row(y);
        for (int x = 0; x < w; ++x)
            if (pixelRgb(s[x]) != kWhiteRgb) d[x] = s[x];
    }
}

void TCustomTrPic::AddOutlineToBackground() {
    if (Showing_) return;
    if (!MediaShown && !MediaEditMode_) return;
    if (!hasGraphic(Picture_)) return;
    // A change of screen size clears the layer, and outlines added earlier are lost with it.
    if (OutlineLayer.width() != SW || OutlineLayer.height() != SH) OutlineLayer.reset(SW, SH, kWhite);

    const int l = MediaRect.left, t = MediaRect.top;
    int x = l, y = t;
    if (AsScreen_) {
        // Scales from control to screen coordinates: left 100 in a control 480 wide becomes 400 on
        // a screen of 1920. The product is taken in 64 bits so that it cannot overflow int.
        x = Width_ ? static_cast<int>(static_cast<std::int64_t>(SW) * l / Width_) : 0;
        y = Height_ ? static_cast<int>(static_cast<std::int64_t>(SH) * t / Height_) : 0;
    }
    const gfx::Size s = ComputeMediaSize(Picture_->width(), Picture_->height(), false);
    gfx::Bitmap media(s.width, s.height);
    if (!media.empty()) gfx::stretchBitmap(*Picture_, media);
    if (PicMasked_ && (media.width() > 0 || media.height() > 0)) ApplyMask(media);

    const bool wasFloating = Floating_;
    if (wasFloating) StopFloat();

    const gfx::Rect dst = gfx::Rect::fromSize(x, y, media.width(), media.height()).intersected(OutlineLayer.rect());
    for (int yy = dst.top; yy < dst.bottom; ++yy) {
        // Clipping can move dst.left past x, so the source skips the same number of pixels: with x
        // at -50, reading starts at column 50.
        const Pixel* src = media.row(yy - y) + (dst.left - x);
        Pixel* out = OutlineLayer.row(yy) + dst.left;
        for (int xx = 0; xx < dst.width(); ++xx)
            out[xx] = pixelRgb(src[xx]) == kWhiteRgb ? kNearWhite : (src[xx] | kOpaque);
    }
    DrawOutlineLayer();
    ++BackgroundGeneration;
    Repaint();
    if (wasFloating) StartFloat();
    OutlineAdded_ = true;
}

}  // namespace qv::engine
