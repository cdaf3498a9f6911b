#pragma once
// The runtime's one extraction operation: one package block handed back as a
// picture, as a temporary file, or as a picture loaded through a temporary
// file.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Bitmap.h"
#include "gfx/FileSystem.h"
#include "gfx/Result.h"
#include "package/PackageFormat.h"

namespace qv::package {

enum ExtractMode : int {
    emBitmap = 0,       // decode the bytes as a BMP file image from memory
    emFile = 1,         // write them to a new temporary file
    emPictureFile = 2,  // as emFile, load the picture from it, delete the file
};

// Loads a picture from a file, choosing the decoder by the file's extension
// (hosts pass the media layer's loader).
using PictureFileLoader = std::function<Result<gfx::Bitmap>(const fs::path&)>;

// The loader of the portable core: Windows bitmaps (".bmp", ".dib") only.
Result<gfx::Bitmap> loadBmpPictureFile(const fs::path& path);

// Save a picture as a Windows bitmap file image (24 bits per pixel, the form
// the builder stores in-memory pictures in).
std::vector<std::uint8_t> savePictureAsBitmap(const gfx::Bitmap& picture);

// Why a block that inflates to length bytes from stored bytes of stream is
// not media (a large block inflating far beyond what media files do), or
// nothing. The runtime and the extract command refuse such blocks.
std::optional<std::string> inflationRefusal(std::uint64_t length, std::uint64_t stored);

// Number of extractions in progress in this process. The player does not
// close while it is nonzero.
int extractBusyCount();

// True when a stored extension is empty or a dot followed by a name that
// leads into no other folder: only such an extension may end a file name.
bool isPlainExtension(const std::string& extension);

// Creates a new empty file "tmpXXXX" + extension in folder that did not exist
// before (exclusive creation, so an existing file is never reused). The
// extension must be empty or start with a dot and name no other folder.
Result<fs::path> createUniqueTempFile(const fs::path& folder, const std::string& extension);

// Extracts blocks of one package file (the running program's own file).
class BlockExtractor {
public:
    // tempDir: where temporary files go (the system's temporary folder when
    // empty). loader: used by mode 2; loadBmpPictureFile when empty.
    explicit BlockExtractor(fs::path packagePath, fs::path tempDir = {}, PictureFileLoader loader = {});

    // Returns true when the requested result exists. fileName receives the
    // temporary path in modes 1 and 2 (in mode 2 the file is gone again).
    // picture (modes 0 and 2) is replaced on success only, created when empty.
    // Every failure leaves no file behind and never shows a message.
    bool ExtractBlock(int mode, const std::string& extension, std::int32_t filePos, std::int32_t fileSize,
                      std::string& fileName, std::optional<gfx::Bitmap>& picture);

    const fs::path& tempDir() const { return tempDir_; }

    // Where a file goes when the temporary folder has no room for it (it
    // keeps free as much again as the file takes, up to 64 MB) or fails to
    // take it: the runtime's folder is a memory file system, and a disk
    // folder takes what it cannot. Asked for only then; an error or the
    // temporary folder itself means there is none.
    using FallbackFolder = std::function<Result<fs::path>()>;
    void setFallbackFolder(FallbackFolder fallback) { fallback_ = std::move(fallback); }

    // Makes the extraction under way (from any thread) and every later one
    // fail soon, leaving no file: the run that asked for them is ending. A
    // block being inflated stops at its next piece; a picture being decoded
    // is decoded to the end and then dropped.
    void cancel() { cancelled_->store(true); }

private:
    bool cancelled() const { return cancelled_->load(); }

    fs::path package_;
    fs::path tempDir_;
    PictureFileLoader loader_;
    FallbackFolder fallback_;
    // Shared, so that the extractor stays movable.
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace qv::package
