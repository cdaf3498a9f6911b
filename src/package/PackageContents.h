#pragma once
// What a package INI refers to: every block reference with the stored
// extension and a readable name, in the order the builder appends them.
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Result.h"
#include "package/PackageFormat.h"
#include "project/IniFile.h"

namespace qv::package {

struct StoredItem {
    std::string name;       // "Background", "Banner", "Preview", "Splash", "Pic3", "Pic3-mask",
                            // "Pic4-shape", "Snd2", "FlashOcx"
    std::string extension;  // as stored; empty for a bitmap image
    BlockRef ref;
};

// Every reference the INI holds that is present. The Flash control file gets
// the extension ".ocx".
std::vector<StoredItem> storedItems(const project::IniFile& ini);

// A file name for an item: name + extension, ".bmp" for an empty extension,
// ".bin" for an extension that would lead into another folder.
std::string storedItemFileName(const StoredItem& item);

// A package value made safe for a terminal: control characters (including
// ESC, which starts terminal commands) are written as \xHH.
std::string escapeControlCharacters(std::string_view text);

// The package INI text of a finished screen saver (trailer, then the INI
// block), and the same parsed.
Result<std::string> readPackageIniText(const fs::path& saverPath, TPackageTrailer* trailer = nullptr);
Result<project::IniFile> readPackageIni(const fs::path& saverPath, TPackageTrailer* trailer = nullptr);

}  // namespace qv::package
