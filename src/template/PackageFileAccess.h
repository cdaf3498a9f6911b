#pragma once
// PackageAccess over a finished screen saver file: the trailer and the block
// extraction of the package reader.

#include "gfx/FileSystem.h"
#include "package/ExtractBlock.h"
#include "template/PackageAccess.h"

namespace qv::tmpl {

class PackageFileAccess : public PackageAccess {
public:
    // tempDir: where temporary files go; loader decodes pictures by extension.
    PackageFileAccess(fs::path saverPath, fs::path tempDir,
                      package::PictureFileLoader loader);

    std::optional<std::uint32_t> installKind() override;
    std::optional<std::string> extractIni() override;
    std::optional<std::string> extractFile(const std::string& extension, BlockRef ref) override;
    std::optional<gfx::Bitmap> extractPicture(const std::string& extension, BlockRef ref) override;
    void cancelExtractions() override { extractor_.cancel(); }

private:
    fs::path path_;
    package::BlockExtractor extractor_;
};

}  // namespace qv::tmpl
