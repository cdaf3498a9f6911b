#pragma once
// The INI text store shared by every settings file of the system: project
// files, package INIs, the Designer's settings and the runtime's
// configuration.
//
// Text rules (reader): lines end with CR LF (a lone LF is accepted too) and are
// cut to 255 characters; empty lines and lines holding only 0x1A are skipped;
// "[name]" starts a section; lines before the first section are ignored;
// section and key names compare without regard to (ASCII) case; the value is
// everything after the first "="; the first occurrence of a section or of a
// key wins. Nothing is trimmed or unquoted.
//
// Writer: sections in the order they were created, CR LF line ends, one empty
// line after each section, sections without lines left out, every line cut to
// 255 characters. Writing a key that exists replaces its value in place; a new
// key goes to the end of its section and a new section to the end of the file,
// so a file read, changed and written again keeps everything it did not touch.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "gfx/Color.h"
#include "gfx/FileSystem.h"
#include "gfx/Font.h"
#include "gfx/Result.h"

namespace qv::project {

constexpr std::size_t kIniMaxLine = 255;

// ---- value encodings -------------------------------------------------------

// Decimal with an optional sign, or hexadecimal after "0x" (any case).
// Leading blanks are accepted. Hexadecimal values up to FFFFFFFF wrap into the
// negative range as 32-bit patterns do. Anything else: nullopt.
std::optional<std::int32_t> parseInteger(std::string_view s);

// General decimal form with 15 significant digits, trailing zeros dropped,
// scientific form ("1.5E-7", "1E15") below 1e-5 and from 1e15 on. Always a
// full stop, whatever the process locale.
std::string formatFloat(double v);
// Accepts a full stop or a comma as the decimal separator and an optional
// exponent; surrounding blanks are allowed. Non-finite values and values
// beyond the range of a 32-bit float are malformed.
std::optional<float> parseFloat(std::string_view s);

// Exactly eight upper-case hexadecimal digits: 00FF0000 is pure blue.
std::string formatColor(TColor c);
// Hexadecimal digits only (leading zeros allowed, value must fit 32 bits).
std::optional<TColor> parseColor(std::string_view s);
// The error text of a value that is not an integer, as the platform words it.
std::string invalidIntegerMessage(std::string_view value);

// ASCII case-insensitive comparison, as section and key names compare.
bool equalsNoCase(std::string_view a, std::string_view b);

// Splits a multi-line text where the reader splits lines: at LF, with a CR
// before it dropped; a final line break does not start an extra line.
std::vector<std::string> splitTextLines(std::string_view text);

// ---- the store -------------------------------------------------------------

// A line that the writer had to shorten to 255 characters: the stored value
// no longer matches the one in memory.
struct CutLine {
    std::string section;
    std::string key;         // empty for a raw line of a free-text section
    std::size_t length = 0;  // length of the whole line before the cut
};

struct IniSaveReport {
    std::vector<CutLine> cuts;
};

// The largest INI file read: text of a few hundred kilobytes in real
// projects, bounded so that a sparse or endless file is refused at once.
// The package INI of a saver is bounded by the same figure.
inline constexpr std::uint64_t kMaxIniFileBytes = std::uint64_t{8} << 20;

class IniFile {
public:
    IniFile() = default;

    // Parses text by the reader rules.
    static IniFile parse(std::string_view text);
    // Reads a file; a missing file reads as an empty one. Other read failures
    // are errors, and so is anything that is not a regular file of at most
    // kMaxIniFileBytes (readRegularFileText): a FIFO is never waited on.
    static Result<IniFile> load(const fs::path& file);

    // The text the writer produces. Lines that had to be cut are appended to
    // cuts when it is given.
    std::string serialize(std::vector<CutLine>* cuts = nullptr) const;
    // Writes the file atomically (AtomicFile): the old file or the new one,
    // whole, whenever the process ends; a link is written through; a device
    // or FIFO is refused. On failure the old file is left as it was.
    Result<IniSaveReport> save(const fs::path& file) const;

    // Sections.
    bool hasSection(std::string_view section) const;
    std::vector<std::string> sectionNames() const;
    // The section's lines as stored (raw lines or "key=value" lines).
    std::vector<std::string> sectionLines(std::string_view section) const;
    // Replaces the lines of a section (creating it at the end when needed).
    void setSectionLines(std::string_view section, std::vector<std::string> lines);
    void eraseSection(std::string_view section);
    void clear();

    // Counts read from a file are outside input: a count is bounded by the
    // highest index the file actually holds, so a forged count cannot make a
    // reader loop or allocate for entries that are not there. Entries up to
    // that index are all kept (a gap reads with the defaults).
    //
    // The highest N for which a section named prefix + N (N written without
    // leading zeros, as the writer writes it) or prefix + N + suffix exists.
    std::int32_t highestSectionIndex(std::string_view prefix, std::string_view suffix = {}) const;
    // The highest N for which the key prefix + N exists in section, for any of
    // the given prefixes.
    std::int32_t highestKeyIndex(std::string_view section, std::initializer_list<std::string_view> prefixes) const;

    // Keys.
    bool keyExists(std::string_view section, std::string_view key) const;
    // The raw value of a key; nullopt when section or key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    void deleteKey(std::string_view section, std::string_view key);

    // Typed reads. A missing key or a malformed value gives the default.
    std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
    std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    bool readBool(std::string_view section, std::string_view key, bool def) const;
    float readFloat(std::string_view section, std::string_view key, float def) const;
    // An ordinal outside 0 .. count-1 gives the default, so that no table
    // indexed by the value is ever read out of bounds.
    template <typename E>
    E readEnum(std::string_view section, std::string_view key, E def, int count) const {
        static_assert(std::is_enum_v<E>);
        const auto v = readInteger(section, key, static_cast<std::int32_t>(def));
        return v >= 0 && v < count ? static_cast<E>(v) : def;
    }
    // A missing key gives the default; a value that is not hexadecimal is an
    // error (the caller stops reading).
    Result<TColor> readColor(std::string_view section, std::string_view key, TColor def) const;
    // The lines of a free-text section joined, each followed by CR LF; empty
    // text when the section is missing.
    std::string readText(std::string_view section) const;
    // The eight font keys "<prefix>_Charset" ... "<prefix>_Style", applied in
    // that order onto a copy of def (so the size decides the final height).
    // Only a malformed colour is an error.
    Result<gfx::Font> readFont(std::string_view section, std::string_view prefix, const gfx::Font& def) const;

    // Typed writes.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int64_t value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    void writeFloat(std::string_view section, std::string_view key, double value);
    template <typename E>
    void writeEnum(std::string_view section, std::string_view key, E value) {
        static_assert(std::is_enum_v<E>);
        writeInteger(section, key, static_cast<std::int64_t>(value));
    }
    void writeColor(std::string_view section, std::string_view key, TColor value);
    // Replaces the section with the lines of text; empty text erases it.
    void writeText(std::string_view section, std::string_view text);
    void writeFont(std::string_view section, std::string_view prefix, const gfx::Font& font);

private:
    // A section's lines and, for the lookups, the position of the first line
    // of each key (lower case): lists of thousands of media or sounds live in
    // one section, and a scan of its lines per key made reading or writing
    // such a list quadratic (10,000 sounds: seconds on the saver's GUI thread).
    struct Section {
        std::string name;
        std::vector<std::string> lines;
        std::unordered_map<std::string, std::size_t> keys;
        void add(std::string line);
        void reindexKeys();
    };
    const Section* find(std::string_view section) const;
    Section& ensure(std::string_view section);
    static const std::string* findLine(const Section& s, std::string_view key);
    void reindex();

    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> index_;  // lower-case name -> position
};

// The most entries one indexed list (media, sounds) may have. A package is
// at most 2 GB, so a list this long already holds files of 200 KB or less;
// the bound keeps a file that names a far index ("[Pic2000000000]") from
// making the loaders read or make that many entries.
inline constexpr std::int32_t kMaxIndexedEntries = 10000;

// A count as the file declares it, bounded by 0, the highest index present
// and kMaxIndexedEntries.
std::int32_t boundedCount(std::int32_t declared, std::int32_t highestPresent);

// The "_Style" value written for a font: 255 when all four styles are set,
// otherwise the four-bit set alone.
int fontStyleValue(std::uint8_t style);

}  // namespace qv::project
