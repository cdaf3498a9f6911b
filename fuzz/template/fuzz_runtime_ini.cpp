// Arbitrary bytes as a package INI read by the runtime's loader: the player's
// settings, every media record up to the count and the sound list must be
// read without a crash, and the counts must stay within the loaders' bound,
// so that no INI can make the player loop or allocate without end.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "project/IniFile.h"
#include "template/RuntimeSettings.h"

using namespace qv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ini = project::IniFile::parse(text);
    tmpl::TSSConfig cfg;
    tmpl::readPreviewSettings(ini, cfg);
    tmpl::readPlayerSettings(ini, cfg);
    // Entries up to the highest index present are read, gaps with defaults,
    // but never more than the loaders' bound.
    if (cfg.picCount < 0 || cfg.picCount > project::kMaxIndexedEntries) std::abort();
    if (cfg.sndCount < 0 || cfg.sndCount > project::kMaxIndexedEntries) std::abort();
    for (int n = 1; n <= cfg.picCount; ++n) {
        const tmpl::TPicData p = tmpl::readPicData(ini, n);
        if (p.picInterval < 0 || p.picInterval > tmpl::kMaxPicInterval) std::abort();
        if (p.showSpeed < 1 || p.showSpeed > 50 || p.floatSpeed < 1 || p.floatSpeed > 50) std::abort();
        if (p.opacity < 0 || p.opacity > 255 || p.repeatTimes < 0) std::abort();
        (void)p.captionLines();
    }
    const auto sounds = tmpl::readSoundList(ini, cfg.sndCount);
    if (sounds.size() > static_cast<std::size_t>(cfg.sndCount)) std::abort();
    return 0;
}
