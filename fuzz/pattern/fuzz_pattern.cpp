// Pattern strings come from project files. Any string must either fail with
// at most one message or fill the bitmap, and the line loops must agree with
// the per-pixel definition.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the size, the rest is the string.
    const int w = 1 + data[0] % 300;
    const int h = 1 + data[1] % 40;
    const std::string s(reinterpret_cast<const char*>(data + 2), size - 2);
    int messages = 0;
    qv::gfx::Bitmap b;
    const bool ok = qv::engine::GeneratePattern(b, w, h, s, [&](const std::string&) { ++messages; });
    if (messages > 1 || (ok && messages)) std::abort();
    if (!ok) return 0;
    if (b.width() != w || b.height() != h) std::abort();
    qv::engine::PatternParams p;
    if (qv::engine::parsePattern(s, p) != qv::engine::PatternParse::Ok) std::abort();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t bytes[3];
            for (int c = 0; c < 3; ++c) {
                std::int32_t v = 0;
                if (!qv::engine::patternOpValue(p.op[c], y, x, p, v)) std::abort();
                bytes[c] = (static_cast<std::uint32_t>(v) + p.add[c]) & 0xFF;
            }
            if (b.at(x, y) != (0xFF000000u | (bytes[2] << 16) | (bytes[1] << 8) | bytes[0])) std::abort();
        }
    return 0;
}
