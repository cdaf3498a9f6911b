#include "template/PackageFileAccess.h"

#include <cstdio>

#include "package/BlockCodec.h"
#include "template/RunTempDir.h"

namespace qv::tmpl {

PackageFileAccess::PackageFileAccess(fs::path saverPath, fs::path tempDir, package::PictureFileLoader loader)
    : path_(saverPath), extractor_(std::move(saverPath), std::move(tempDir), std::move(loader)) {
#ifndef _WIN32
    // The runtime folder is a memory file system sized from the machine's
    // memory: what it cannot hold goes to the disk. (On Windows the run's
    // folder is in the temporary folder on the disk already.)
    extractor_.setFallbackFolder([] { return diskRunFolder(); });
#endif
}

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
    if (auto n = reader->blockLength(t->iniRef()); n && *n > package::kMaxIniLength) {
        std::fprintf(stderr, "quorvel: the package INI claims %u bytes, more than a package INI holds\n",
                     static_cast<unsigned>(*n));
        return std::nullopt;
    }
    // A fresh file of its own, which the caller deletes as soon as it has
    // been read.
    std::string name;
    std::optional<gfx::Bitmap> none;
    const auto ref = t->iniRef();
    if (!extractor_.ExtractBlock(package::emFile, ".ini", ref.FilePos, ref.FileSize, name, none)) return std::nullopt;
    return name;
}

std::optional<std::string> PackageFileAccess::extractFile(const std::string& extension, BlockRef ref) {
    const std::pair key{ref.FilePos, ref.FileSize};
    std::unique_lock lock(filesMutex_);
    // An extraction of the same block under way is waited for, not doubled.
    fileDone_.wait(lock, [&] {
        const auto it = files_.find(key);
        return it == files_.end() || !it->second.path.empty();
    });
    if (const auto it = files_.find(key); it != files_.end()) {
        std::error_code ec;
        if (fs::exists(it->second.path, ec)) {
            if (it->second.extension == extension) return it->second.path;
            // The builder never names one block with two extensions.
            std::fprintf(stderr, "quorvel: the block at %d is named with two extensions; the second is skipped\n",
                         static_cast<int>(ref.FilePos));
            return std::nullopt;
        }
        files_.erase(it);  // deleted meanwhile: written out again
    }
    files_[key] = SharedFile{extension, {}};
    lock.unlock();

    std::string name;
    std::optional<gfx::Bitmap> none;
    bool ok = false;
    try {
        ok = extractor_.ExtractBlock(package::emFile, extension, ref.FilePos, ref.FileSize, name, none);
    } catch (...) {}
    lock.lock();
    if (ok)
        files_[key].path = name;
    else
        files_.erase(key);
    fileDone_.notify_all();
    if (!ok) return std::nullopt;
    return name;
}

std::optional<gfx::Bitmap> PackageFileAccess::extractPicture(const std::string& extension, BlockRef ref) {
    std::string name;
    std::optional<gfx::Bitmap> picture;
    const int mode = extension.empty() ? package::emBitmap : package::emPictureFile;
    if (!extractor_.ExtractBlock(mode, extension, ref.FilePos, ref.FileSize, name, picture)) return std::nullopt;
    return picture;
}

}  // namespace qv::tmpl
