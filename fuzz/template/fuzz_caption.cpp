// Arbitrary captions through the caption renderer: lines, font size,
// placement and the screen model. The caption window must be built without a
// crash and within its size bound, whatever the text and the font ask for.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/TextService.h"
#include "engine/TrPic.h"
#include "engine/TrPicHost.h"

using namespace qv;
using namespace qv::engine;

namespace {

// Glyphs as wide as half the font height: a huge font asks for huge lines.
class BoxTextService : public TTextService {
public:
    gfx::Size TextExtent(const gfx::Font& f, const std::string& text) override {
        const std::int64_t h = std::min<std::int64_t>(std::llabs(std::int64_t{f.height}), 1 << 20);
        return {static_cast<int>(std::min<std::int64_t>(h / 2 * static_cast<std::int64_t>(text.size()), 1 << 30)),
                static_cast<int>(h)};
    }
    void TextOut(gfx::Bitmap& canvas, int x, int y, const gfx::Font& f, const std::string& text) override {
        const int h = std::max(1, std::abs(std::max(f.height, -(1 << 20))));
        canvas.fillRect({x, y, x + static_cast<int>(std::min<std::size_t>(text.size(), 1 << 14)) * h / 2, y + h},
                        kOpaque);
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
    static THeadlessTrPicHost host({1280, 800});
    static BoxTextService text;
    FuzzTrPic pic(host);
    pic.SetTextService(&text);
    pic.SetBounds(64 + data[0] * 4, 48 + data[1] * 3);
    pic.SetAsScreen(data[2] & 1);
    gfx::Font font;
    font.height = static_cast<std::int32_t>(data[3] | data[4] << 8 | data[5] << 16 | data[6] << 24);
    pic.SetCapFont(font);
    pic.SetCapPos(static_cast<TCapPos>(data[7] % enumCount<TCapPos>()));
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 8; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (line.size() < 255) {
            line += static_cast<char>(data[i]);
        }
    }
    lines.push_back(line);
    pic.SetCaption(lines);
    pic.SetCapVisible(true);
    pic.RenderCaption(true);
    const auto& c = pic.CaptionBitmap;
    if (std::int64_t{c.width()} * c.height() > (std::int64_t{1} << 26)) std::abort();
    pic.RenderCaption(false);
    return 0;
}
