/*
 * Lets the slideshow player run an open project without a package. The constructor turns the
 * project into INI text once, through previewIni, which marks the files in use as present;
 * extractIni writes that text to a temporary file. Names and references from it come back to
 * extractFile and extractPicture, which refuse a reference not marked present and otherwise go by
 * the name alone.
 */
#include "template/ProjectSource.h"

#include <system_error>

#include "gfx/File.h"
#include "package/ExtractBlock.h"
#include "project/ProjectFile.h"

namespace qv::tmpl {

namespace {

namespace schema = project::schema;

// Marks a file reference as present, as a stored block would be.
void markPresent(project::IniFile& ini, const schema::Key& key, std::int64_t n = 0) {
    schema::writeBlock(ini, key, n, 0, 1);
}

}  // namespace

project::IniFile previewIni(const project::TProjectDocument& doc) {
    project::IniFile ini = project::projectToIni(doc);
    const project::TSSConfig& c = doc.Config;
    // Without a chosen file the default splash picture is shown.
    schema::write(ini, schema::SplashFile, 0, c.SplashFile.empty() ? std::string_view("&") : c.SplashFile);
    markPresent(ini, schema::SplashFile);
    if (!c.BgPicture.empty()) markPresent(ini, schema::BgPicture);
    for (std::size_t i = 0; i < doc.Medias.size(); ++i) {
        const project::TPicData& d = *doc.Medias[i].Data;
        // Entries count from 1 in the INI: Medias[0] is written as entry 1.
        const auto n = static_cast<std::int64_t>(i + 1);
        if (!d.PicFileName.empty()) markPresent(ini, schema::PicFileName, n);
        // A mask is a file only when a preset or the user's own was chosen.
        if (d.MaskedIndex > 0 && !d.MaskedFileName.empty()) markPresent(ini, schema::MaskedFileName, n);
        if (d.Shaped && !d.ShapedFileName.empty()) markPresent(ini, schema::ShapedFileName, n);
    }
    // Sounds are marked even with an empty name; extractFile turns those away.
    for (std::size_t k = 0; k < doc.Sounds.size(); ++k)
        markPresent(ini, schema::SndFileName, static_cast<std::int64_t>(k + 1));
    return ini;
}

// The document is not kept, so edits made after construction do not reach this source.
ProjectSource::ProjectSource(const project::TProjectDocument& doc, fs::path tempDir, PictureDecoder decode,
                             gfx::Bitmap defaultSplash)
    : iniText_(previewIni(doc).serialize()),
      tempDir_(tempDir.empty() ? fs::temp_directory_path() : std::move(tempDir)),
      decode_(std::move(decode)),
      defaultSplash_(std::move(defaultSplash)) {}

std::optional<std::string> ProjectSource::extractIni() {
    auto file = package::createUniqueTempFile(tempDir_, ".ini");
    if (!file) return std::nullopt;
    if (writeFile(*file, iniText_)) return file->string();
    // The caller gets no path to delete after a failed write, so the file is removed here.
    std::error_code ec;
    fs::remove(*file, ec);
    return std::nullopt;
}

std::optional<std::string> ProjectSource::extractFile(const std::string& name, BlockRef ref) {
    std::error_code ec;
    if (!ref.present() || name.empty() || !fs::is_regular_file(fs::u8path(name), ec)) return std::nullopt;
    return name;
}

std::optional<gfx::Bitmap> ProjectSource::extractPicture(const std::string& name, BlockRef ref) {
    if (!ref.present() || name.empty()) return std::nullopt;
    // Tested before decoding, since "&" is no path. The splash is returned as a copy and can be
    // asked for again.
    if (name == "&") {
        if (defaultSplash_.empty()) return std::nullopt;
        return defaultSplash_;
    }
    if (!decode_) return std::nullopt;
    auto picture = decode_(fs::u8path(name));
    if (!picture || picture->empty()) return std::nullopt;
    return std::move(*picture);
}

}  // namespace qv::tmpl
