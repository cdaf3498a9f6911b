#pragma once
// The Designer's open project as the slideshow player's source: the project
// preview plays exactly what the finished saver will play, but from the
// user's own files where they lie, without building a package. Those files
// are lent: the player reads them and never deletes, moves or writes them.
#include <functional>

#include "gfx/FileSystem.h"
#include "gfx/Result.h"
#include "project/IniFile.h"
#include "project/Project.h"
#include "template/MediaSource.h"

namespace qv::tmpl {

// The project's settings in the keys the player reads from a package INI,
// every file named by its own path and given a reference that marks it
// present. The name "&" stands for the default splash picture.
project::IniFile previewIni(const project::TProjectDocument& doc);

class ProjectSource final : public MediaSource {
public:
    using PictureDecoder = std::function<Result<gfx::Bitmap>(const fs::path&)>;

    // tempDir: where the settings' temporary file goes; decode reads
    // pictures by extension; defaultSplash stands for "&".
    ProjectSource(const project::TProjectDocument& doc, fs::path tempDir, PictureDecoder decode,
                  gfx::Bitmap defaultSplash);

    std::optional<std::string> extractIni() override;
    // The entry's own path, when a file is there.
    std::optional<std::string> extractFile(const std::string& name, BlockRef ref) override;
    std::optional<gfx::Bitmap> extractPicture(const std::string& name, BlockRef ref) override;
    bool lendsFiles() const override { return true; }

private:
    std::string iniText_;
    fs::path tempDir_;
    PictureDecoder decode_;
    gfx::Bitmap defaultSplash_;
};

}  // namespace qv::tmpl
