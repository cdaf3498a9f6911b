/*
 * Holds INI text in memory as an ordered list of sections, each an ordered list of raw lines, and
 * converts between that text and typed values. Reading runs from load through parse; typed reads
 * then fetch the raw text with value and decode it, while writes of a single value encode it and
 * end in writeString. Two levels of hash maps, index_ for the sections and keys for the lines of
 * one section, hold positions under lower-case names. A step that shifts positions therefore has
 * to rebuild the map concerned before the next lookup.
 */
#include "project/IniFile.h"

#include "gfx/File.h"
#include "project/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <system_error>

namespace qv::project {

namespace {

// Changes the 26 ASCII letters alone, whatever the locale, so the bytes of UTF-8 names pass
// through and have to match exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Gives the form in which both maps hold their names; inserts and lookups alike have to use it, or
// names differing in case would not meet.
std::string lower(std::string_view s) {
    std::string r(s);
    for (auto& c : r) c = lowerAscii(c);
    return r;
}

// Joins pieces into one string (and keeps GCC's string-concatenation
// warnings at -O3 quiet).
std::string concat(std::initializer_list<std::string_view> parts) {
    std::string r;
    for (auto p : parts) r.append(p);
    return r;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool equalsNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Hexadecimal digits only; the value must fit in 32 bits.
std::optional<std::uint32_t> parseHex32(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<unsigned>(d);
        // Tested after each digit, so v never needs more than 36 bits and cannot wrap however long
        // the input is. Leading zeros do not count against the limit: "00000000001FF" gives 511.
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(v);
}

// The key part of a "key=value" line; a line without "=" has no key.
std::optional<std::string_view> lineKey(std::string_view line) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return line.substr(0, eq);
}

// N when name is prefix + N (decimal, no leading zero, N >= 1) optionally
// followed by suffix; 0 otherwise.
std::int32_t indexAfter(std::string_view name, std::string_view prefix, std::string_view suffix) {
    // At least one character has to follow the prefix. With the prefix "Pic", "pic12" gives 12,
    // while "Pic", "Pic07" and "Pic1x" give 0.
    if (name.size() <= prefix.size() || !equalsNoCaseAscii(name.substr(0, prefix.size()), prefix)) return 0;
    name.remove_prefix(prefix.size());
    if (!suffix.empty() && name.size() > suffix.size() &&
        equalsNoCaseAscii(name.substr(name.size() - suffix.size()), suffix))
        name.remove_suffix(suffix.size());
    if (name.empty() || name.front() == '0') return 0;
    std::int64_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
        // A number past 2147483647 counts as no match instead of wrapping to some other index.
        if (v > std::numeric_limits<std::int32_t>::max()) return 0;
    }
    return static_cast<std::int32_t>(v);
}

}  // namespace

// ---- value encodings -------------------------------------------------------

bool equalsNoCase(std::string_view a, std::string_view b) { return equalsNoCaseAscii(a, b); }

std::optional<std::int32_t> parseInteger(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        const auto v = parseHex32(s.substr(2));
        if (!v) return std::nullopt;
        // The sign is applied in unsigned arithmetic, where wrapping is well defined: "0xFFFFFFFF"
        // gives -1, "-0x10" gives -16.
        const auto bits = negative ? 0u - *v : *v;
        return static_cast<std::int32_t>(bits);
    }
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // The limit is one above the largest positive value because 2147483648 is still valid
        // behind a minus sign; the range test after the loop refuses it without one.
        if (v > std::int64_t{1} << 31) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::string formatFloat(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0) return "0";
    // 15 significant digits as d.dddddddddddddde[+-]x, rounded once; the
    // exponent after rounding decides between fixed and scientific form.
    // The C library's formatting is correctly rounded and, unlike
    // std::to_chars for doubles, costs nothing in a static Windows program.
    // Only the digits and the exponent are taken from it, so the locale's
    // decimal separator does not matter.
    char buf[64];
    const int len = std::snprintf(buf, sizeof buf, "%.14e", v);
    std::string_view sci(buf, len > 0 ? static_cast<std::size_t>(len) : 0);
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const auto e = sci.find_first_of("eE");
    // Collecting the digits alone drops the separator. 1234.5 arrives as 1.23450000000000e+03 and
    // leaves the digits 12345, once the trailing zeros are gone, and the exponent 3.
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            // The digits end before the decimal point is reached, so zeros fill the gap: 1200 has
            // the digits 12 and the exponent 3 and gets two.
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits);
                out += '.';
                out += digits.substr(intDigits);
            }
        } else {
            out += "0.";
            // 0.00015 has the digits 15 and the exponent -4, so three zeros go between the point
            // and the first digit.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
    }
    return out;
}

// Rebuilds the accepted characters in t, with a full stop and a small e, and lets from_chars
// convert them. That function ignores the locale, and the checks ahead of it let only this narrow
// form through.
std::optional<float> parseFloat(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty() || s.size() > 400) return std::nullopt;
    // Only sign, digits, one separator and an exponent: no "inf", "nan" or
    // hexadecimal forms.
    std::string t;
    t.reserve(s.size());
    std::size_t i = 0;
    bool negative = false;
    // The sign stays out of t because from_chars accepts no leading plus; a minus is applied to
    // the result.
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    bool digitsSeen = false, separatorSeen = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            t += c;
            digitsSeen = true;
        } else if ((c == '.' || c == ',') && !separatorSeen) {
            t += '.';
            separatorSeen = true;
        } else {
            // A second separator also ends up here and then fails the exponent test, so "1,234.5"
            // is malformed and not read as thousands.
            break;
        }
    }
    if (!digitsSeen) return std::nullopt;
    if (i < s.size()) {
        if (s[i] != 'e' && s[i] != 'E') return std::nullopt;
        t += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) t += s[i++];
        if (i == s.size()) return std::nullopt;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return std::nullopt;
            t += s[i];
        }
    }
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is malformed.
        const auto ePos = t.find('e');
        // from_chars reports both directions with the same error, so the sign of the exponent
        // decides: "1e-999" gives zero and "1e999" is refused. t carries no sign of its own that
        // could be mistaken for it.
        if (ePos != std::string::npos && t.find('-', ePos) != std::string::npos) return negative ? -0.0f : 0.0f;
        return std::nullopt;
    }
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    if (negative) v = -v;
    // Compared while still a double, since converting a value beyond the float range is undefined;
    // 1e39 fits a double and is refused here.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
}

// Fills the eight places from the last one backwards, four bits at a time, so unused leading
// places end as zeros: 0xFF gives "000000FF".
std::string formatColor(TColor c) {
    static const char hex[] = "0123456789ABCDEF";
    std::string s(8, '0');
    for (int i = 7; i >= 0; --i, c >>= 4) s[static_cast<std::size_t>(i)] = hex[c & 0xF];
    return s;
}

std::optional<TColor> parseColor(std::string_view s) { return parseHex32(s); }

std::string invalidIntegerMessage(std::string_view value) {
    return concat({"'", value, "' is not a valid integer value"});
}

std::vector<std::string> splitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto lf = text.find('\n');
        auto line = text.substr(0, lf);
        // A CR is part of the line end only in front of an LF; on a last line without LF it stays
        // as content, whereas IniFile::parse drops it there too.
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

int fontStyleValue(std::uint8_t style) {
    int v = 255;
    // Each missing style clears its own bit and the upper four with it. With all four present
    // nothing is cleared and 255 stays. readFont keeps the low four bits, so both 255 and a plain
    // set read back as the same styles.
    for (int bit : {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut})
        if (!(style & bit)) v &= ~(bit | 0xF0);
    return v;
}

// ---- reading and writing text ----------------------------------------------

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    // Position of the section being filled; none before the first section
    // and inside a repeated one.
    constexpr auto kNone = static_cast<std::size_t>(-1);
    // An index and not a pointer, because ensure may move the sections in memory when it appends
    // one.
    std::size_t current = kNone;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The cut comes before the section test, so a heading that loses its closing bracket to it
        // is treated as an ordinary line of the current section.
        if (line.size() > kIniMaxLine) line = line.substr(0, kIniMaxLine);
        if (line.empty() || line == "\x1A") continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            const auto name = line.substr(1, line.size() - 2);
            // A repeated section name: its lines are ignored.
            if (ini.hasSection(name)) {
                current = kNone;
            } else {
                ini.ensure(name);
                current = ini.sections_.size() - 1;
            }
            continue;
        }
        if (current != kNone) ini.sections_[current].add(std::string(line));
    }
    return ini;
}

Result<IniFile> IniFile::load(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        // Any other error, such as a refused access, must not pass for a missing file: a save from
        // the resulting empty store would replace the real contents.
        if (ec && ec != std::errc::no_such_file_or_directory)
            return Error{concat({file.string(), ": ", ec.message()})};
        return IniFile{};
    }
    if (fs::is_directory(file, ec)) return Error{concat({"\"", file.string(), "\" is a folder"})};
    auto text = readRegularFileText(file, kMaxIniFileBytes);
    if (!text) return Error{concat({"Cannot read file \"", file.string(), "\": ", text.error()})};
    return parse(*text);
}

std::string IniFile::serialize(std::vector<CutLine>* cuts) const {
    std::string out;
    for (const auto& s : sections_) {
        // A section that deleteKey has emptied still answers hasSection in memory but is gone once
        // the file is saved and read again.
        if (s.lines.empty()) continue;
        out += '[';
        out += s.name;
        out += "]\r\n";
        for (const auto& line : s.lines) {
            // A line feed inside a value would start a new line (or section)
            // when the file is read back: the line ends before it, like a
            // line that is too long, and the caller hears of it.
            auto len = std::min(line.find('\n'), line.size());
            // Without a line feed, find gives npos and the first min turns it into the full
            // length. A line of 300 characters is cut to 255, or to 10 when a line feed stands at
            // position 10.
            len = std::min(len, kIniMaxLine);
            if (len < line.size() && cuts) {
                const auto key = lineKey(line);
                cuts->push_back({s.name, key ? std::string(*key) : std::string(), line.size()});
            }
            out.append(line, 0, len);
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

Result<IniSaveReport> IniFile::save(const fs::path& file) const {
    IniSaveReport report;
    // The cuts are collected while the text is built, but they reach the caller only when the
    // write succeeds. A cut line does not make the save fail.
    const std::string text = serialize(&report.cuts);
    if (auto st = writeFileAtomically(file, text); !st) return Error{st.error()};
    return report;
}

// ---- sections and keys -----------------------------------------------------

const IniFile::Section* IniFile::find(std::string_view section) const {
    const auto it = index_.find(lower(section));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

// Finds the section or appends an empty one; an existing section keeps its first spelling. The
// reference points into sections_, so it has to be used before another section is added or erased.
IniFile::Section& IniFile::ensure(std::string_view section) {
    const auto key = lower(section);
    const auto it = index_.find(key);
    if (it != index_.end()) return sections_[it->second];
    // The size is read before push_back, which makes it the position the new section is about to
    // take.
    index_.emplace(key, sections_.size());
    sections_.push_back({std::string(section), {}});
    return sections_.back();
}

void IniFile::reindex() {
    index_.clear();
    for (std::size_t i = 0; i < sections_.size(); ++i) index_.emplace(lower(sections_[i].name), i);
}

void IniFile::Section::add(std::string line) {
    // Has to run before the line is stored: lines.size() is still the position the line will get,
    // and the key is a view into the string that is moved away next.
    if (const auto k = lineKey(line)) keys.emplace(lower(*k), lines.size());  // the first line of a key wins
    lines.push_back(std::move(line));
}

// Walks the lines in order so that emplace keeps the first line of a repeated key, as add does. It
// costs a pass over the whole section, so it is meant for replaced or erased lines, not for
// appending.
void IniFile::Section::reindexKeys() {
    keys.clear();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (const auto k = lineKey(lines[i])) keys.emplace(lower(*k), i);
}

// Only lines with a "=" are entered in keys, so a line returned from here contains one; value
// relies on that.
const std::string* IniFile::findLine(const Section& s, std::string_view key) {
    const auto it = s.keys.find(lower(key));
    return it == s.keys.end() ? nullptr : &s.lines[it->second];
}

bool IniFile::hasSection(std::string_view section) const { return find(section) != nullptr; }

std::vector<std::string> IniFile::sectionNames() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& s : sections_) names.push_back(s.name);
    return names;
}

std::vector<std::string> IniFile::sectionLines(std::string_view section) const {
    const auto* s = find(section);
    return s ? s->lines : std::vector<std::string>{};
}

void IniFile::setSectionLines(std::string_view section, std::vector<std::string> lines) {
    auto& s = ensure(section);
    s.lines = std::move(lines);
    s.reindexKeys();
}

void IniFile::eraseSection(std::string_view section) {
    const auto it = index_.find(lower(section));
    if (it == index_.end()) return;
    // The sections behind the erased one move down a place, which leaves index_ wrong until
    // reindex has run.
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
    reindex();
}

void IniFile::clear() {
    sections_.clear();
    index_.clear();
}

std::int32_t IniFile::highestSectionIndex(std::string_view prefix, std::string_view suffix) const {
    std::int32_t highest = 0;
    // Gaps do not matter: "Pic1" and "Pic7" give 7. The result 0 means that no section matches.
    for (const auto& s : sections_) highest = std::max(highest, indexAfter(s.name, prefix, suffix));
    return highest;
}

std::int32_t IniFile::highestKeyIndex(std::string_view section,
                                      std::initializer_list<std::string_view> prefixes) const {
    std::int32_t highest = 0;
    if (const auto* s = find(section))
        for (const auto& line : s->lines)
            if (const auto k = lineKey(line))
                for (auto prefix : prefixes) highest = std::max(highest, indexAfter(*k, prefix, {}));
    return highest;
}

std::int32_t boundedCount(std::int32_t declared, std::int32_t highestPresent) {
    // The inner clamp keeps the upper bound from falling below 0, as std::clamp requires. With 12
    // as the highest index, a declared 500 gives 12 and -3 gives 0; 20000 declared with 15000
    // present gives 10000.
    return std::clamp(declared, 0, std::clamp(highestPresent, 0, kMaxIndexedEntries));
}

bool IniFile::keyExists(std::string_view section, std::string_view key) const {
    return value(section, key).has_value();
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    const auto* s = find(section);
    if (!s) return std::nullopt;
    const auto* line = findLine(*s, key);
    if (!line) return std::nullopt;
    // Steps past the first "=" only: "a=b=c" gives "b=c". The line "a=" gives an empty string, so
    // the key counts as present.
    return line->substr(line->find('=') + 1);
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    const auto it = index_.find(lower(section));
    if (it == index_.end()) return;
    auto& s = sections_[it->second];
    const auto k = s.keys.find(lower(key));
    if (k == s.keys.end()) return;
    s.lines.erase(s.lines.begin() + static_cast<std::ptrdiff_t>(k->second));
    s.reindexKeys();  // a later line of the same key, if any, is found from now on
}

// ---- typed reads -----------------------------------------------------------

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
    auto v = value(section, key);
    return v ? std::move(*v) : std::string(def);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t def) const {
    const auto v = value(section, key);
    if (!v) return def;
    return parseInteger(*v).value_or(def);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
    // Any integer other than 0 is true; a word such as "true" is not an integer and gives the
    // default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

float IniFile::readFloat(std::string_view section, std::string_view key, float def) const {
    const auto v = value(section, key);
    if (!v) return def;
    return parseFloat(*v).value_or(def);
}

Result<TColor> IniFile::readColor(std::string_view section, std::string_view key, TColor def) const {
    const auto v = value(section, key);
    if (!v) return def;
    const auto c = parseColor(*v);
    if (!c) return Error{invalidIntegerMessage(*v)};
    return *c;
}

std::string IniFile::readText(std::string_view section) const {
    std::string text;
    if (const auto* s = find(section))
        for (const auto& line : s->lines) {
            text += line;
            text += "\r\n";
        }
    // The line end after the last line adds no empty line when the text goes back through
    // writeText.
    return text;
}

Result<gfx::Font> IniFile::readFont(std::string_view section, std::string_view prefix, const gfx::Font& def) const {
    const std::string p(prefix);
    gfx::Font f = def;
    f.charset = readInteger(section, p + "_Charset", def.charset);
    auto color = readColor(section, p + "_Color", def.color);
    if (!color) return Error{color.error()};
    f.color = *color;
    f.height = readInteger(section, p + "_Height", def.height);
    f.name = readString(section, p + "_Name", def.name);
    f.pitch = readInteger(section, p + "_Pitch", def.pitch);
    f.pixelsPerInch = readInteger(section, p + "_PixelsPerInch", def.pixelsPerInch);
    // Comes after the height because the size has the last word on it; moved ahead, "_Height"
    // would win. It runs for a missing key too, then with the default's size.
    f.setSize(readInteger(section, p + "_Size", def.size()));
    // The default is passed in its written form, and the mask brings either form back to four
    // bits.
    f.style = static_cast<std::uint8_t>(readInteger(section, p + "_Style", fontStyleValue(def.style)) & 0x0F);
    return f;
}

// ---- typed writes ----------------------------------------------------------

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    auto& s = ensure(section);
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key);
    line += '=';
    line.append(value);
    // Replacing a line leaves its position as it was, so keys needs no update, and the line takes
    // on the spelling of key given now. A new line goes through add, which records its position.
    if (const auto it = s.keys.find(lower(key)); it != s.keys.end())
        s.lines[it->second] = std::move(line);
    else
        s.add(std::move(line));
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int64_t value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::writeFloat(std::string_view section, std::string_view key, double value) {
    writeString(section, key, formatFloat(value));
}

void IniFile::writeColor(std::string_view section, std::string_view key, TColor value) {
    writeString(section, key, formatColor(value));
}

void IniFile::writeText(std::string_view section, std::string_view text) {
    // Text without lines removes the section's name as well, so hasSection turns false. A single
    // line break is not empty text: it stores one empty line.
    auto lines = splitTextLines(text);
    if (lines.empty())
        eraseSection(section);
    else
        setSectionLines(section, std::move(lines));
}

// Writes the same eight key names that readFont reads, so the two have to change together.
void IniFile::writeFont(std::string_view section, std::string_view prefix, const gfx::Font& font) {
    const std::string p(prefix);
    writeInteger(section, p + "_Charset", font.charset);
    writeColor(section, p + "_Color", font.color);
    writeInteger(section, p + "_Height", font.height);
    writeString(section, p + "_Name", font.name);
    writeInteger(section, p + "_Pitch", font.pitch);
    writeInteger(section, p + "_PixelsPerInch", font.pixelsPerInch);
    writeInteger(section, p + "_Size", font.size());
    writeInteger(section, p + "_Style", fontStyleValue(font.style));
}

}  // namespace qv::project
