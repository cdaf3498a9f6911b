// Arbitrary captions through the caption renderer: lines, font size,
// placement and the screen model. The caption window must be built without a
// crash and within its size bound, whatever the text and the font ask for.
//
// Each input renders small: a small screen and control, at most 16 lines of
// 64 characters, and glyph boxes a sixty-fourth of the font height. The
// arithmetic still sees every font height and placement; the size bound
// itself, which needs megapixel captions, is left to the caption tests.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/TrPic.h"
#include "engine/TrPicHost.h"
#include "media/TextService.h"

using namespace qv;
using namespace qv::engine;

namespace {

constexpr std::size_t kMaxLines = 16;
constexpr std::size_t kMaxLineLength = 64;

// Glyphs as wide as half the box height: a larger font asks for longer lines.
int boxHeight(const gfx::Font& f) { return static_cast<int>(std::llabs(std::int64_t{f.height}) / 64); }

class BoxTextService : public media::TTextService {
public:
    gfx::Size TextExtent(const gfx::Font& f, const std::string& text) override {
        const int h = boxHeight(f);
        return {h / 2 * static_cast<int>(text.size()), h};
    }
    void TextOut(gfx::Bitmap& canvas, int x, int y, const gfx::Font& f, const std::string& text) override {
        const int h = boxHeight(f);
        canvas.fillRect({x, y, x + static_cast<int>(text.size()) * h / 2, y + h}, kOpaque);
    }
};

class FuzzTrPic : public TTrPic {
public:
    using TTrPic::TTrPic;
    using TCustomTrPic::CaptionBitmap;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    static THeadlessTrPicHost host({80, 60});
    static BoxTextService text;
    FuzzTrPic pic(host);
    pic.SetTextService(&text);
    pic.SetBounds(8 + data[0] % 80, 8 + data[1] % 60);
    pic.SetAsScreen(data[2] & 1);
    gfx::Font font;
    font.height = static_cast<std::int32_t>(data[3] | data[4] << 8 | data[5] << 16 | data[6] << 24);
    pic.SetCapFont(font);
    pic.SetCapPos(static_cast<TCapPos>(data[7] % enumCount<TCapPos>()));
    pic.SetCapPosHor(static_cast<float>(static_cast<std::int8_t>(data[2])) * 1e6f);
    pic.SetCapPosVer(static_cast<float>(static_cast<std::int8_t>(data[5])) * 1e6f);
    std::vector<std::string> lines(1);
    for (std::size_t i = 8; i < size && lines.size() <= kMaxLines; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else if (lines.back().size() < kMaxLineLength)
            lines.back() += static_cast<char>(data[i]);
    }
    if (lines.size() > kMaxLines) lines.pop_back();
    pic.SetCaption(lines);
    pic.SetCapVisible(true);
    pic.RenderCaption(true);
    const auto& c = pic.CaptionBitmap;
    if (std::int64_t{c.width()} * c.height() > (std::int64_t{1} << 26)) std::abort();
    pic.RenderCaption(false);
    return 0;
}
