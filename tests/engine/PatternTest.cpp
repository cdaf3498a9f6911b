#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestControl.h"
#include "engine/Pattern.h"

namespace qv::engine::testing {
namespace {

struct Messages {
    std::vector<std::string> seen;
    std::function<void(const std::string&)> fn() {
        return [this](const std::string& m) { seen.push_back(m); };
    }
};

// Every pixel of every rowStep-th row of b against the per-pixel definition
// of pattern.
::testing::AssertionResult matchesDefinition(const gfx::Bitmap& b, const std::string& pattern, int rowStep) {
    PatternParams p;
    if (parsePattern(pattern, p) != PatternParse::Ok) return ::testing::AssertionFailure() << "bad " << pattern;
    for (int y = 0; y < b.height(); y += rowStep) {
        for (int x = 0; x < b.width(); ++x) {
            std::uint32_t bytes[3];
            for (int c = 0; c < 3; ++c) {
                std::int32_t v = 0;
                if (!patternOpValue(p.op[c], y, x, p, v)) return ::testing::AssertionFailure() << "no value";
                bytes[c] = (static_cast<std::uint32_t>(v) + p.add[c]) & 0xFF;
            }
            if (b.at(x, y) != makePixel(bytes[2], bytes[1], bytes[0]))
                return ::testing::AssertionFailure() << pattern << " at " << x << "," << y;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Pattern, DocumentedPixels) {
    Messages msg;
    gfx::Bitmap b;
    ASSERT_TRUE(GeneratePattern(b, 300, 5, "User Define|0,0,0,1,1,1,1", msg.fn()));
    EXPECT_EQ(b, gfx::Bitmap(300, 5, makePixel(1, 1, 1)));

    ASSERT_TRUE(GeneratePattern(b, 300, 3, "7-Blue Shading|19,21,23,255,0,0,16", msg.fn()));
    for (int x : {0, 1, 100, 255, 256, 299}) EXPECT_EQ(b.at(x, 2), makePixel(0, 0, (255 - x) & 0xFF)) << x;

    ASSERT_TRUE(GeneratePattern(b, 300, 300, "5-Blue diagonal|1,22,19,0,0,0,255", msg.fn()));
    for (auto [x, y] : {std::pair{0, 0}, {10, 20}, {254, 0}, {255, 0}, {200, 299}})
        EXPECT_EQ(b.at(x, y), makePixel(0, 0, (x + y) % 255)) << x << "," << y;

    // The sixth number drives byte 2, red on screen.
    ASSERT_TRUE(GeneratePattern(b, 4, 4, "58-Red Shading|19,21,23,0,0,255,16", msg.fn()));
    EXPECT_EQ(b.at(0, 0), makePixel(255, 0, 0));

    // A negative remainder keeps its low byte: (0 - 3) mod 16 = -3 -> 253.
    ASSERT_TRUE(GeneratePattern(b, 4, 4, "x|2,17,17,0,0,0,16", msg.fn()));
    EXPECT_EQ(pixelB(b.at(0, 3)), 253);
    EXPECT_TRUE(msg.seen.empty());
}

TEST(Pattern, FailuresAndTheirMessage) {
    struct Case {
        const char* pattern;
        bool ok;
        int messages;
    };
    const Case cases[] = {
        {"no separator 1,2,3,4,5,6,7", false, 0},
        {"", false, 0},
        {"Two|1,2", false, 1},
        {"Text|1,2,3,4,5,6,x", false, 1},
        {"Range|41,0,0,0,0,0,1", false, 1},
        {"Range|0,-1,0,0,0,0,1", false, 1},
        {"Empty item|0,,0,0,0,0,1", false, 1},
        {"Zero factor|0,17,17,0,0,0,0", false, 1},
        {"Zero factor, low byte|17,9,18,0,0,0,256", false, 1},
        {"Zero factor, no remainder|17,18,19,0,0,0,0", true, 0},
        {"Blanks and extra items| 17 , 18,19 ,0,0,0,0, junk", true, 0},
        {"Name|with|bars|17,18,19,0,0,0,0", false, 1},
    };
    for (const auto& c : cases) {
        Messages msg;
        gfx::Bitmap b(2, 2, makePixel(7, 7, 7));
        EXPECT_EQ(GeneratePattern(b, 8, 8, c.pattern, msg.fn()), c.ok) << c.pattern;
        EXPECT_EQ(static_cast<int>(msg.seen.size()), c.messages) << c.pattern;
        if (c.messages) {
            EXPECT_EQ(msg.seen[0], "Error in Pattern String.");
        }
        if (!c.ok && c.messages == 0) {
            EXPECT_EQ(b, gfx::Bitmap(2, 2, makePixel(7, 7, 7))) << c.pattern;
        }
    }
}

TEST(Pattern, EveryPresetRendersWithoutAMessage) {
    ASSERT_STREQ(kPatternPresets[0], "User Define|0,0,0,1,1,1,1");
    ASSERT_STREQ(kPatternPresets[47], "47-Moir?|17,0,18,0,0,0,255");
    ASSERT_STREQ(kPatternPresets[78], "78-Triangles|31,31,31,255,9,128,103");
    ASSERT_STREQ(kPatternOperationNames[23], "Outblue");
    Messages msg;
    gfx::Bitmap b;
    for (const char* p : kPatternPresets) EXPECT_TRUE(GeneratePattern(b, 64, 48, p, msg.fn())) << p;
    EXPECT_TRUE(msg.seen.empty());
}

// The generator computes whole lines with specialised loops; every
// operation must match the plain per-pixel definition, including negative
// remainders, large products that wrap and columns past the factor.
TEST(Pattern, LinesMatchThePerPixelDefinition) {
    const int factors[] = {1, 7, 16, 200, 255};
    const int w = 530, h = 300;
    gfx::Bitmap b;
    for (int op = 0; op < kPatternOperationCount; ++op) {
        for (int f : factors) {
            const std::string s = "t|" + std::to_string(op) + "," + std::to_string((op + 5) % 41) + "," +
                                  std::to_string((op + 17) % 41) + ",13,250,77," + std::to_string(f);
            ASSERT_TRUE(GeneratePattern(b, w, h, s, nullptr)) << s;
            ASSERT_TRUE(matchesDefinition(b, s, 7));
        }
    }
}

// With F = 0 a pattern fails, before drawing, exactly when one of its
// operations divides by zero at the first pixel; otherwise it draws what
// the per-pixel definition gives.
TEST(Pattern, ZeroFactorFailsWhereTheDefinitionDividesByZero) {
    gfx::Bitmap b;
    for (int op = 0; op < kPatternOperationCount; ++op) {
        const std::string s = "t|" + std::to_string(op) + ",17,18,9,250,77,0";
        PatternParams p;
        ASSERT_EQ(parsePattern(s, p), PatternParse::Ok);
        std::int32_t v = 0;
        const bool defined = patternOpValue(op, 0, 0, p, v);
        Messages msg;
        EXPECT_EQ(GeneratePattern(b, 40, 30, s, msg.fn()), defined) << s;
        EXPECT_EQ(msg.seen.size(), defined ? 0u : 1u) << s;
        if (defined) {
            EXPECT_TRUE(matchesDefinition(b, s, 1));
        }
    }
}

// Every preset, every pixel, at a size that is no multiple of any period
// and taller than the rows after which lines come round again: channels
// that share an operation, rows copied from a period up and lines built
// block by block all agree with the per-pixel definition.
TEST(Pattern, EveryPresetMatchesThePerPixelDefinition) {
    const int w = 517, h = 301;
    gfx::Bitmap b;
    for (const char* s : kPatternPresets) {
        ASSERT_TRUE(GeneratePattern(b, w, h, s, nullptr)) << s;
        ASSERT_TRUE(matchesDefinition(b, s, 1));
    }
}

// Pixels are packed several at a time; any length and any start, aligned
// or not, gives what the portable loop gives.
TEST(Pattern, PackedRowsMatchThePortableLoop) {
    std::uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<std::uint8_t> bytes(3 * 80);
    for (auto& v : bytes) v = static_cast<std::uint8_t>(next() >> 24);
    const std::uint8_t add[3] = {3, 250, 128};
    for (int n : {0, 1, 15, 16, 17, 33, 64}) {
        for (int offset : {0, 1, 5}) {
            const std::uint8_t* b = bytes.data() + offset;
            const std::uint8_t* g = b + 80;
            const std::uint8_t* r = g + 80;
            std::vector<Pixel> fast(80, 0), portable(80, 0);
            PackPatternRow(fast.data() + offset, b, g, r, add, n);
            PackPatternRowPortable(portable.data() + offset, b, g, r, add, n);
            EXPECT_EQ(fast, portable) << n << " pixels from " << offset;
        }
    }
}

TEST(Pattern, WrapsAround32Bits) {
    PatternParams p;
    ASSERT_EQ(parsePattern("x|39,0,0,0,0,0,1", p), PatternParse::Ok);
    std::int32_t v = 0;
    // 50000 * 50000 * 100000 wraps; the low bits are those of the exact product.
    ASSERT_TRUE(patternOpValue(39, 50000, 50000, p, v));
    const auto exact = static_cast<unsigned __int128>(50000) * 50000 * 100000;
    EXPECT_EQ(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(exact));
    ASSERT_TRUE(patternOpValue(0, 50000, 50000, p, v));  // (y * x) mod 1
    EXPECT_EQ(v, 0);
}

TEST(Pattern, BackgroundKeepsItsContentWhenThePatternFails) {
    THeadlessTrPicHost host({40, 30});
    TestTrPic c(host);
    c.SetBgSolidColor(rgb(1, 2, 3));
    const gfx::Bitmap before = c.Background;
    c.SetBgPatternString("bad|1,2");
    c.SetBgStyle(bsPattern);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Error in Pattern String."});
    EXPECT_EQ(c.Background, before);
    // The empty string of a new control renders nothing and says nothing.
    c.SetBgPatternString("");
    EXPECT_EQ(host.messages.size(), 1u);
    c.SetBgPatternString("ok|17,18,19,0,0,0,0");
    EXPECT_EQ(c.Background.at(5, 9), makePixel(0, 5, 9));
}

}  // namespace
}  // namespace qv::engine::testing
