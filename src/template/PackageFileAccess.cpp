/*
 * Serves the contents of one finished saver file: the trailer is read directly by path, the blocks
 * through an extractor built on the same path. The INI's place comes from the trailer, while
 * callers bring the references for files and pictures. The trailer is read afresh on each call
 * that needs it.
 */
#include "template/PackageFileAccess.h"

#include <cstdio>

#include "package/BlockCodec.h"

namespace qv::tmpl {

// path_ is declared first and so is copied from saverPath before the extractor's initialiser moves
// it away.
PackageFileAccess::PackageFileAccess(fs::path saverPath, fs::path tempDir,
                                     package::PictureFileLoader loader)
    : path_(saverPath), extractor_(std::move(saverPath), std::move(tempDir), std::move(loader)) {}

std::optional<std::uint32_t> PackageFileAccess::installKind() {
    auto t = package::readTrailer(path_);
    if (!t) return std::nullopt;
    return t->InstallKind;
}

std::optional<std::string> PackageFileAccess::extractIni() {
    auto t = package::readTrailer(path_);
    if (!t) return std::nullopt;
    auto reader = package::PackageReader::open(path_);
    if (!reader) return std::nullopt;
    // Checked before extraction, so an oversized claim writes no temporary file. If the length
    // cannot be read, the extraction itself decides.
    if (auto n = reader->blockLength(t->iniRef()); n && *n > package::kMaxIniLength) {
        std::fprintf(stderr, "quorvel: the package INI claims %u bytes, more than a package INI holds\n",
                     static_cast<unsigned>(*n));
        return std::nullopt;
    }
    return extractFile(".ini", t->iniRef());
}

std::optional<std::string> PackageFileAccess::extractFile(const std::string& extension, BlockRef ref) {
    std::string name;
    // ExtractBlock takes both outputs; in file mode the result is the name.
    std::optional<gfx::Bitmap> none;
    if (!extractor_.ExtractBlock(package::emFile, extension, ref.FilePos, ref.FileSize, name, none))
        return std::nullopt;
    return name;
}

std::optional<gfx::Bitmap> PackageFileAccess::extractPicture(const std::string& extension,
                                                             BlockRef ref) {
    std::string name;
    std::optional<gfx::Bitmap> picture;
    const int mode = extension.empty() ? package::emBitmap : package::emPictureFile;
    if (!extractor_.ExtractBlock(mode, extension, ref.FilePos, ref.FileSize, name, picture))
        return std::nullopt;
    return picture;
}

}  // namespace qv::tmpl
