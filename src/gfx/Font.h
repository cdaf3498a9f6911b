#pragma once
// A font description as the project files store it: the eight properties of
// a Windows font. Drawing text with it is a host service.
#include <cstdint>
#include <string>

#include "gfx/Color.h"

namespace qv::gfx {

enum FontStyle : std::uint8_t {
    fsStrikeOut = 1,
    fsUnderline = 2,
    fsItalic = 4,
    fsBold = 8,
};

enum class FontPitch : int { Default = 0, Variable = 1, Fixed = 2 };

struct Font {
    int charset = 1;  // DEFAULT_CHARSET, as a fresh platform font
    TColor color = 0x00000000;
    int height = -11;  // negative: character height in pixels
    std::string name = "MS Sans Serif";
    int pitch = 0;
    int pixelsPerInch = 96;
    std::uint8_t style = 0;  // FontStyle bits

    // Size in points, derived from the height as the platform does.
    int size() const;
    // Sets the height from a size in points.
    void setSize(int points);

    bool bold() const { return style & fsBold; }
    bool italic() const { return style & fsItalic; }
    bool underline() const { return style & fsUnderline; }
    bool strikeOut() const { return style & fsStrikeOut; }

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace qv::gfx
