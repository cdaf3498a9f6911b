// The INI reader and the value encodings on arbitrary text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "project/IniFile.h"

using namespace qv::project;

namespace {
void require(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ini = IniFile::parse(text);

    std::vector<CutLine> cuts;
    const auto once = ini.serialize(&cuts);
    // Without cut lines, what the writer wrote reads back to the same text.
    if (cuts.empty()) require(IniFile::parse(once).serialize() == once);

    for (const auto& section : ini.sectionNames()) {
        require(ini.hasSection(section));
        for (const auto& line : ini.sectionLines(section)) {
            require(line.size() <= kIniMaxLine && !line.empty());
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const auto key = line.substr(0, eq);
            const auto value = ini.value(section, key);
            require(value.has_value());
            if (const auto i = parseInteger(*value)) require(parseInteger(std::to_string(*i)) == i);
            // Every float read back from its written form is the same float.
            if (const auto f = parseFloat(*value)) require(parseFloat(formatFloat(*f)) == f);
            if (const auto c = parseColor(*value)) require(parseColor(formatColor(*c)) == c);
            (void)ini.readFont(section, key, qv::gfx::Font{});
        }
        (void)ini.readText(section);
    }

    // In-place updates keep every other section.
    auto changed = ini;
    if (!ini.sectionNames().empty()) {
        const auto first = ini.sectionNames().front();
        changed.writeString(first, "FuzzKey", "v");
        require(changed.value(first, "fuzzkey") == "v");
        require(changed.sectionNames() == ini.sectionNames());
        changed.eraseSection(first);
        require(!changed.hasSection(first));
    }
    return 0;
}
