/*
 * Gets from a finished screen saver to its package INI and from there to a list of the blocks it
 * points to. readPackageIniText() follows the trailer to the INI block, readPackageIni() parses
 * that text, and storedItems() turns the parsed INI into items that storedItemFileName() can name.
 * The calls share no state.
 */
#include "package/PackageContents.h"

#include "package/BlockCodec.h"
#include "package/ExtractBlock.h"
#include "project/ProjectFile.h"

namespace qv::package {

namespace {

void add(std::vector<StoredItem>& items, const project::IniFile& ini, const std::string& section,
         const std::string& nameKey, const std::string& posKey, const std::string& sizeKey, std::string name) {
    // A missing or malformed number falls back to the "nothing stored" value of its half, so one
    // bad key is enough to leave the item out.
    const BlockRef ref{ini.readInteger(section, posKey, -1), ini.readInteger(section, sizeKey, 0)};
    if (!ref.present()) return;
    std::string ext = nameKey.empty() ? ".ocx" : ini.readString(section, nameKey, "");
    items.push_back({std::move(name), std::move(ext), ref});
}

}  // namespace

std::vector<StoredItem> storedItems(const project::IniFile& ini) {
    std::vector<StoredItem> items;
    add(items, ini, "Background", "BgPicture", "BgPictureFilePos", "BgPictureFileSize", "Background");
    add(items, ini, "Settings", "BannerFile", "BannerFilePos", "BannerFileSize", "Banner");
    add(items, ini, "Settings", "DesktopPreviewFile", "DesktopPreviewFilePos", "DesktopPreviewFileSize", "Preview");
    add(items, ini, "Settings", "SplashFile", "SplashFilePos", "SplashFileSize", "Splash");
    const int pics = project::mediaCount(ini);
    for (int i = 1; i <= pics; ++i) {
        // A number with nothing stored adds no item, and later pictures keep their own number:
        // with "Pic2" empty, the names go from "Pic1" to "Pic3".
        const std::string sec = "Pic" + std::to_string(i);
        add(items, ini, sec, "PicFileName", "FilePos", "FileSize", sec);
        add(items, ini, sec, "MaskedFileName", "MaskedFilePos", "MaskedFileSize", sec + "-mask");
        add(items, ini, sec, "ShapedFileName", "ShapedFilePos", "ShapedFileSize", sec + "-shape");
    }
    const int sounds = project::soundCount(ini);
    for (int i = 1; i <= sounds; ++i) {
        const std::string n = std::to_string(i);
        // Sounds share the one section "Snd" and carry their number in the key, "FilePos2" for the
        // second.
        add(items, ini, "Snd", "SndFileName" + n, "FilePos" + n, "FileSize" + n, "Snd" + n);
    }
    add(items, ini, "Settings", "", "FlashOcxFilePos", "FlashOcxFileSize", "FlashOcx");
    return items;
}

std::string storedItemFileName(const StoredItem& item) {
    if (item.extension.empty()) return item.name + ".bmp";
    if (!isPlainExtension(item.extension)) return item.name + ".bin";
    return item.name + item.extension;
}

std::string escapeControlCharacters(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // char may be signed: without the cast a byte such as 0xE9 would be negative, count as a
        // control character and index hex out of range.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            out += c;
            continue;
        }
        out += "\\x";
        out += hex[u >> 4];
        out += hex[u & 0xF];
    }
    return out;
}

Result<std::string> readPackageIniText(const fs::path& saverPath, TPackageTrailer* trailerOut) {
    auto trailer = readTrailer(saverPath);
    if (!trailer) return Error{trailer.error()};
    auto reader = PackageReader::open(saverPath);
    if (!reader) return Error{reader.error()};
    // The claimed length is checked first, so that an oversized claim is refused before
    // readBlock() runs.
    if (auto n = reader->blockLength(trailer->iniRef()); n && *n > kMaxIniLength)
        return Error{"the package INI claims " + std::to_string(*n) + " bytes, more than a package INI holds"};
    auto bytes = reader->readBlock(trailer->iniRef());
    if (!bytes) return Error{"cannot read the package INI: " + bytes.error()};
    // Set only once the INI block has been read, so a failed call leaves the caller's trailer as
    // it was.
    if (trailerOut) *trailerOut = *trailer;
    return std::string(bytes->begin(), bytes->end());
}

Result<project::IniFile> readPackageIni(const fs::path& saverPath, TPackageTrailer* trailer) {
    auto text = readPackageIniText(saverPath, trailer);
    if (!text) return Error{text.error()};
    return project::IniFile::parse(*text);
}

}  // namespace qv::package
