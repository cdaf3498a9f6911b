// The caption window: the caption lines rendered black on white, cut to the
// shape of the letters and shown in the font colour above everything the
// control draws, so transitions and floating never touch it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

#include "engine/Dispatcher.h"
#include "engine/TrPic.h"
#include "gfx/MathUtil.h"
#include "gfx/Resample.h"
#include "media/TextService.h"

namespace qv::engine {

namespace {

// Bounds of the caption window: a caption holds a few lines of text, but its
// lines, their number and the font size come from files passed around, and
// must not ask for a bitmap of gigabytes.
constexpr int kMaxCaptionFontPixels = 1024;
constexpr int kMaxCaptionSide = 16384;
// About two 1080p screens of text: captions of real shows are a few lines.
constexpr int kMaxCaptionOffset = 1 << 24;
constexpr std::int64_t kMaxCaptionPixels = std::int64_t{4} << 20;

// trunc(n * percent) div 100, the percentage rule of the caption position.
int percentOf(int n, float percent) {
    const double v = std::trunc(static_cast<double>(n) * static_cast<double>(percent));
    if (std::isnan(v)) return 0;
    const double q = std::trunc(v / 100.0);
    return static_cast<int>(std::clamp(q, -2147483648.0, 2147483647.0));
}

// random(abs(C - c)), negated when the caption is larger than the client.
int randomOffset(int client, int size) {
    const std::int64_t d = static_cast<std::int64_t>(client) - size;
    const int r = random(
        static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(d), std::numeric_limits<std::int32_t>::max())));
    return size > client ? -r : r;
}

// Draws a child panel into out at its bounds: its image (or colour) through
// its region bitmap, whose non-white pixels belong to the window.
void drawPanel(gfx::Bitmap& out, const TChildPanel& p) {
    if (!p.Visible || p.Bounds.isEmpty()) return;
    const gfx::Rect clip = p.Bounds.intersected(out.rect());
    const Pixel fill = colorToPixel(p.Color);
    const bool hasRegion = !p.Region.empty();
    const bool hasImage = !p.Image.empty();
    for (int y = clip.top; y < clip.bottom; ++y) {
        const int py = y - p.Bounds.top;
        Pixel* row = out.row(y);
        for (int x = clip.left; x < clip.right; ++x) {
            const int px = x - p.Bounds.left;
            if (hasRegion && pixelRgb(p.Region.pixelOr(px, py, kOpaque | 0xFFFFFF)) == 0xFFFFFF) continue;
            row[x] = hasImage ? p.Image.pixelOr(px, py, fill) : fill;
        }
    }
}

}  // namespace

gfx::Bitmap TCustomTrPic::DrawCaptionLines() {
    // Black text on white: the silhouette decides the window's shape, so
    // the font's own colour (white included) cannot hide any letter.
    gfx::Font font = CapFont_;
    font.color = clBlack;
    font.height = std::clamp(font.height, -kMaxCaptionFontPixels, kMaxCaptionFontPixels);
    auto draw = [this, font, lines = Caption_, text = TextService_] {
        // Every line is measured once and the bitmap made once, so the cost
        // follows the text; lines past the caption's largest area are not
        // drawn (no screen shows them).
        std::vector<gfx::Size> extents;
        extents.reserve(lines.size());
        int width = 0;
        std::int64_t height = 0;
        for (const std::string& line : lines) {
            if (CaptionAbandoned_) return gfx::Bitmap();
            const gfx::Size e = text ? text->TextExtent(font, line) : gfx::Size{};
            extents.push_back(e);
            width = std::max(width, e.width);
            height += std::max(0, e.height);
        }
        width = std::min(width, kMaxCaptionSide);
        height = std::min<std::int64_t>({height, kMaxCaptionSide, width > 0 ? kMaxCaptionPixels / width : 0});
        gfx::Bitmap scratch(width, static_cast<int>(height), kOpaque | 0xFFFFFF);
        int y = 0;
        for (std::size_t i = 0; i < lines.size() && y < height; ++i) {
            if (CaptionAbandoned_) return gfx::Bitmap();
            if (text && !scratch.empty()) text->TextOut(scratch, 0, y, font, lines[i]);
            y += std::max(0, extents[i].height);
        }
        return scratch;
    };
    if (!CaptionOnWorker_) return draw();

    struct Shared {
        std::atomic<bool> done{false};
        gfx::Bitmap result;
        std::exception_ptr error;
    } shared;
    std::thread worker([&] {
        try {
            shared.result = draw();
        } catch (...) {
            shared.error = std::current_exception();
        }
        shared.done = true;
    });
    // Events run meanwhile: a caption asked for again is drawn after this
    // one (CaptionRedo_), and input may abandon this one.
    ShowDispatcher().WaitUntil([&] { return shared.done.load(); });
    worker.join();
    if (shared.error) std::rethrow_exception(shared.error);
    return std::move(shared.result);
}

void TCustomTrPic::RenderCaption(bool rebuild) {
    if (DrawingCaption_) {
        // Asked while the lines are drawn on the worker, by a handler that
        // ran meanwhile: drawn again once this drawing is done.
        CaptionRedo_ = true;
        return;
    }
    if (Caption_.empty() || !CapVisible_) {
        if (CaptionPanel_.Visible) {
            CaptionPanel_.Visible = false;
            ChildrenChanged();
        }
        return;
    }
    if (OnDrawingCaptionBegin) OnDrawingCaptionBegin(this);
    DrawingCaption_ = true;
    struct Done {
        TCustomTrPic& pic;
        ~Done() {
            pic.DrawingCaption_ = false;
            if (pic.OnDrawingCaptionComplete) pic.OnDrawingCaptionComplete(&pic);
        }
    } done{*this};

    if (rebuild) {
        gfx::Bitmap scratch;
        for (;;) {
            CaptionAbandoned_ = false;
            CaptionRedo_ = false;
            scratch = DrawCaptionLines();
            if (CaptionAbandoned_) {
                if (CaptionPanel_.Visible) {
                    CaptionPanel_.Visible = false;
                    ChildrenChanged();
                }
                return;
            }
            // Otherwise the events that ran meanwhile changed the caption
            // or the control's size, and this drawing is out of date.
            if (!CaptionRedo_) break;
        }
        const int cw0 = Width_, ch0 = Height_;
        if (AsScreen_ && SW > 0 && SH > 0) {
            const int w = static_cast<int>(static_cast<std::int64_t>(scratch.width()) * cw0 / SW);
            const int h = static_cast<int>(static_cast<std::int64_t>(scratch.height()) * ch0 / SH);
            if (w == scratch.width() && h == scratch.height())
                CaptionBitmap = std::move(scratch);  // full screen: nothing to scale
            else
                CaptionBitmap = gfx::stretchedBitmap(scratch, std::max(w, 0), std::max(h, 0));
        } else {
            CaptionBitmap = std::move(scratch);
        }
    }
    const int cw0 = Width_, ch0 = Height_;

    const int cw = CaptionBitmap.width(), ch = CaptionBitmap.height();
    int x = 0, y = 0;
    switch (CapPos_) {
        case cpRandom:
            x = randomOffset(cw0, cw);
            y = randomOffset(ch0, ch);
            break;
        case cpCenter:
            x = (cw0 - cw) / 2;
            y = (ch0 - ch) / 2;
            break;
        case cpTopLeft: break;
        case cpTopCenter: x = (cw0 - cw) / 2; break;
        case cpTopRight: x = cw0 - cw; break;
        case cpBottomLeft: y = ch0 - ch; break;
        case cpBottomCenter:
            x = (cw0 - cw) / 2;
            y = ch0 - ch;
            break;
        case cpBottomRight:
            x = cw0 - cw;
            y = ch0 - ch;
            break;
        case cpUser:
            if (AsScreen_) {
                x = percentOf(cw0, CapPosHor_);
                y = percentOf(ch0, CapPosVer_);
            } else {
                x = percentOf(ScreenScaleWidth_, CapPosHor_);
                y = percentOf(ScreenScaleHeight_, CapPosVer_);
            }
            break;
    }

    // A position from a file can lie anywhere: far off the control the
    // caption is as unseen as just off it, and its right and bottom edges
    // stay within int.
    x = std::clamp(x, -kMaxCaptionOffset, kMaxCaptionOffset);
    y = std::clamp(y, -kMaxCaptionOffset, kMaxCaptionOffset);

    if (rebuild) {
        CaptionPanel_.Visible = false;
        CaptionPanel_.Bounds = gfx::Rect::fromSize(x, y, cw, ch);
        CaptionPanel_.Color = CapFont_.color;
        // The letters' pixels are the window. A caption of blank lines has
        // none, and then shows nothing rather than a filled box.
        CaptionPanel_.Region = CaptionBitmap;
    } else {
        CaptionPanel_.Bounds = gfx::Rect::fromSize(x, y, CaptionPanel_.Bounds.width(), CaptionPanel_.Bounds.height());
    }
    CaptionPanel_.Visible = true;
    ChildrenChanged();
}

void TCustomTrPic::ComposeWindow(gfx::Bitmap& out) const {
    out = Surface_;
    drawPanel(out, HostPanel_);
    drawPanel(out, CaptionPanel_);
}

}  // namespace qv::engine
