#pragma once
// Loading pictures from files. The decoder is chosen by the file's extension,
// compared without regard to case; an unknown extension, or one whose format
// nothing on this platform decodes, fails like undecodable data. Callers show
// their own messages.
//
// The decoders themselves live in a platform backend (src/media/qt), which
// registers itself with setPictureDecoder(). Without a backend only Windows
// bitmaps decode, so portable code and tests can still read BMP files.
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/FileSystem.h"
#include "gfx/Result.h"

namespace qv::media {

// Which library decodes a format.
enum class Decoder : std::uint8_t {
    Bmp,         // our own BMP reader (gfx/BmpIO), through the backend when it has a better one
    Platform,    // the platform's image readers (Qt's QImageReader)
    Library,     // the general image library (GraphicsMagick)
    EpsPreview,  // the TIFF preview inside an Encapsulated PostScript file
    None,        // a known extension that nothing here can decode
};

struct PictureFormat {
    std::string_view extension;  // lower case, no dot
    Decoder decoder;
    std::string_view codec;  // the decoder's name of the format, e.g. "png" or "TGA"
    std::string_view description;
};

// Every extension the loader accepts, in the order of FORMATS.md.
std::span<const PictureFormat> pictureFormats();
// The entry for an extension (with or without the dot, any case), or nullptr.
const PictureFormat* findPictureFormat(std::string_view extension);
// The extension of a path, lower case, without the dot ("" when none).
std::string lowerExtension(const fs::path& path);

// A backend's decoder: the whole file's bytes, the format the extension chose
// and, for scalable pictures (SVG), the size to render at (empty: the
// picture's own size; other formats ignore it).
using PictureDecoderFn = std::function<Result<gfx::Bitmap>(std::span<const std::uint8_t> bytes,
                                                           const PictureFormat& format, gfx::Size requested)>;
// Installs the backend decoder (an empty function removes it).
void setPictureDecoder(PictureDecoderFn decoder);
bool hasPictureDecoder();

// Loads a picture from a file at its natural size, opaque, upright as its
// EXIF orientation asks. The file is read as outside files are
// (readRegularFile): a regular file of at most kMaxPictureFileBytes. A scalable picture (SVG) is rendered at the
// requested size when one is given, so that it stays sharp at the size it is
// shown; other pictures ignore the request.
Result<gfx::Bitmap> loadPicture(const fs::path& path, gfx::Size requested = {});
// Decodes picture bytes as the format of the given extension.
Result<gfx::Bitmap> decodePicture(std::span<const std::uint8_t> bytes, std::string_view extension,
                                  gfx::Size requested = {});
// Decodes bytes holding a complete Windows bitmap file (package blocks stored
// without an extension).
Result<gfx::Bitmap> loadBitmapFromMemory(std::span<const std::uint8_t> bytes);

// The TIFF preview of a binary Encapsulated PostScript file (the DOS EPS
// header C5 D0 D3 C6), as a slice of the given bytes; empty when there is none.
std::span<const std::uint8_t> epsTiffPreview(std::span<const std::uint8_t> bytes);

// Decodes that cannot be interrupted (an SVG drawing renders in one call)
// run on a thread of their own, which the decode waits for with a deadline.
// Code that decodes on a worker and may stop wanting the result (a show that
// ends) puts a flag in scope on that worker; once the flag is set, those
// waits give up at once and the decode fails, so that the end is not held
// up. The threads left behind may still be running once the program has
// done everything else; it should then leave with std::_Exit instead of
// running its static destructors under them (detachedDecodesRunning()).
class DecodeCancelScope {
public:
    explicit DecodeCancelScope(const std::atomic<bool>& cancelled);
    ~DecodeCancelScope();
    DecodeCancelScope(const DecodeCancelScope&) = delete;
    DecodeCancelScope& operator=(const DecodeCancelScope&) = delete;

private:
    const std::atomic<bool>* previous_;
};
// True when the flag in scope on this thread is set.
bool decodeCancelled();
// Kept by the backends: a detached decode thread starts and ends.
void detachedDecodeStarted();
void detachedDecodeEnded();
int detachedDecodesRunning();

// A callable that loads pictures, for code that takes the loader as a value.
using PictureLoaderFn = std::function<Result<gfx::Bitmap>(const fs::path&)>;

}  // namespace qv::media
