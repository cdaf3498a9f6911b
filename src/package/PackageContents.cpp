/*
 * Turns a finished saver into a list of its stored files. The trailer at the end of the saver
 * locates the INI block, whose text is read and parsed, and the parsed INI then yields one item
 * for each block reference that is present. Nothing is cached between calls, so each read opens
 * the saver again. The two string helpers turn values taken from the package into file names and
 * printable text.
 */
#include "package/PackageContents.h"

#include "package/BlockCodec.h"
#include "package/ExtractBlock.h"
#include "project/ProjectFile.h"
#include "project/SettingsSchema.h"

namespace qv::package {

namespace {

namespace schema = project::schema;

void add(std::vector<StoredItem>& items, const project::IniFile& ini, const schema::Key& key, std::int64_t n,
         std::string name) {
    // A reference with position -1 or size 0 adds nothing, so a picture without a mask or shape
    // yields a single item.
    const BlockRef ref{schema::readBlockPos(ini, key, n), schema::readBlockSize(ini, key, n)};
    if (!ref.present()) return;
    // The Flash control file has a block and no name key.
    std::string ext = key.name.empty() ? ".ocx" : schema::readText(ini, key, n);
    items.push_back({std::move(name), std::move(ext), ref});
}

}  // namespace

std::vector<StoredItem> storedItems(const project::IniFile& ini) {
    std::vector<StoredItem> items;
    add(items, ini, schema::BgPicture, 0, "Background");
    add(items, ini, schema::BannerFile, 0, "Banner");
    add(items, ini, schema::DesktopPreviewFile, 0, "Preview");
    add(items, ini, schema::SplashFile, 0, "Splash");
    const int pics = project::mediaCount(ini);
    for (int i = 1; i <= pics; ++i) {
        const std::string sec = schema::sectionName(schema::PicFileName, i);
        add(items, ini, schema::PicFileName, i, sec);
        add(items, ini, schema::MaskedFileName, i, sec + "-mask");
        add(items, ini, schema::ShapedFileName, i, sec + "-shape");
    }
    const int sounds = project::soundCount(ini);
    for (int i = 1; i <= sounds; ++i) add(items, ini, schema::SndFileName, i, "Snd" + std::to_string(i));
    add(items, ini, schema::FlashOcx, 0, "FlashOcx");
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
        // Unsigned, because a negative char would fail the range test and index outside hex. Bytes
        // from 0x80 up pass unchanged, while ESC (0x1B) takes digits 1 and 11 and becomes \x1B.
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
    // Checked before the read, so an oversized claim is refused first. If the length query itself
    // fails, readBlock decides the outcome.
    if (auto n = reader->blockLength(trailer->iniRef()); n && *n > kMaxIniLength)
        return Error{"the package INI claims " + std::to_string(*n) + " bytes, more than a package INI holds"};
    auto bytes = reader->readBlock(trailer->iniRef());
    if (!bytes) return Error{"cannot read the package INI: " + bytes.error()};
    // Set only once the block has been read, so earlier failures leave the caller's trailer
    // untouched.
    if (trailerOut) *trailerOut = *trailer;
    return std::string(bytes->begin(), bytes->end());
}

Result<project::IniFile> readPackageIni(const fs::path& saverPath, TPackageTrailer* trailer) {
    auto text = readPackageIniText(saverPath, trailer);
    if (!text) return Error{text.error()};
    return project::IniFile::parse(*text);
}

}  // namespace qv::package
