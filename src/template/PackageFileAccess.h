#pragma once
// PackageAccess over a finished screen saver file: the trailer and the block
// extraction of the package reader.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "gfx/FileSystem.h"
#include "package/ExtractBlock.h"
#include "template/PackageAccess.h"

namespace qv::tmpl {

// A block that several entries name (the builder stores a file once however
// often the project uses it, and a hostile package may name one block
// thousands of times) is written out once per run: every entry gets the same
// file while it exists, so the files on disk never hold more than the
// package's blocks claim. Its users delete it when the run ends.
class PackageFileAccess : public PackageAccess {
public:
    // tempDir: where temporary files go; loader decodes pictures by extension.
    PackageFileAccess(fs::path saverPath, fs::path tempDir, package::PictureFileLoader loader);

    std::optional<std::uint32_t> installKind() override;
    std::optional<std::string> extractIni() override;
    std::optional<std::string> extractFile(const std::string& extension, BlockRef ref) override;
    std::optional<gfx::Bitmap> extractPicture(const std::string& extension, BlockRef ref) override;
    void cancelExtractions() override { extractor_.cancel(); }

private:
    struct SharedFile {
        std::string extension;
        std::string path;  // empty while it is being extracted
    };

    fs::path path_;
    package::BlockExtractor extractor_;
    std::mutex filesMutex_;
    std::condition_variable fileDone_;
    std::map<std::pair<std::int32_t, std::int32_t>, SharedFile> files_;
};

}  // namespace qv::tmpl
