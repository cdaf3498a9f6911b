#pragma once
// The pattern generator: a background computed pixel by pixel from a short
// string "Name|P1,P2,P3,P4,P5,P6,P7". P1..P3 choose one of 41 integer
// operations of the row and column for pixel bytes 0, 1 and 2 (blue, green,
// red in memory order), P4..P6 are added to them and P7 is the operation
// factor; only the low 8 bits of P4..P7 count.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gfx/Bitmap.h"

namespace qv::engine {

constexpr int kPatternOperationCount = 41;
constexpr int kPatternPresetCount = 79;

// The names of the operations, in table order (the pattern editor's list).
extern const std::array<const char*, kPatternOperationCount> kPatternOperationNames;
// The Designer's preset list, in list order; the first is "User Define".
extern const std::array<const char*, kPatternPresetCount> kPatternPresets;

inline constexpr const char* kPatternErrorMessage = "Error in Pattern String.";

struct PatternParams {
    int op[3] = {0, 0, 0};             // operation numbers 0..40
    std::uint32_t add[3] = {0, 0, 0};  // addends, 0..255
    std::uint32_t factor = 0;          // 0..255
};

enum class PatternParse { Ok, NoSeparator, Bad };

// Parses the numbers after the first "|": seven comma-separated integers
// (blanks around items ignored, further items ignored).
PatternParse parsePattern(std::string_view text, PatternParams& out);

// The value of one operation at row y, column x, as 32-bit signed
// arithmetic with wrap-around; false for a remainder by zero.
bool patternOpValue(int op, std::int32_t y, std::int32_t x, const PatternParams& p, std::int32_t& out);

// Writes n opaque pixels from three lines of bytes (blue, green, red), each
// byte plus its channel's addend. PackPatternRow uses the processor's vector
// unit where it has one; the portable loop gives the same pixels.
void PackPatternRow(Pixel* row, const std::uint8_t* b, const std::uint8_t* g, const std::uint8_t* r,
                    const std::uint8_t add[3], int n);
void PackPatternRowPortable(Pixel* row, const std::uint8_t* b, const std::uint8_t* g, const std::uint8_t* r,
                            const std::uint8_t add[3], int n);

// Fills bmp (set to width x height, opaque) from the pattern string. No "|":
// false at once, bmp unchanged, no message. Bad numbers or a remainder by
// zero: showMessage(kPatternErrorMessage) once and false.
bool GeneratePattern(gfx::Bitmap& bmp, int width, int height, std::string_view pattern,
                     const std::function<void(const std::string&)>& showMessage);

}  // namespace qv::engine
