/*
 * Turns a file path or a block of bytes into an upright bitmap, choosing the decoder from a fixed
 * table keyed by extension. loadPicture reads the file and passes its bytes to decodePicture,
 * which calls the installed backend, or the built-in BMP reader for bitmaps when there is none. An
 * EPS file goes through decodePicture twice, the second time with its embedded TIFF. The backend
 * is shared between threads behind a mutex; the cancel flag belongs to one thread.
 */
#include "media/PictureLoader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <mutex>

#include "gfx/BmpIO.h"
#include "gfx/File.h"
#include "media/Orientation.h"

namespace qv::media {
namespace {

using D = Decoder;

// Keep in step with src/media/FORMATS.md.
constexpr std::array kFormats{
    PictureFormat{"bmp", D::Bmp, "bmp", "Windows bitmap"},
    PictureFormat{"dib", D::Bmp, "bmp", "device-independent bitmap"},
    PictureFormat{"rle", D::Bmp, "bmp", "run-length encoded bitmap"},
    PictureFormat{"gif", D::Platform, "gif", "GIF"},
    PictureFormat{"png", D::Platform, "png", "PNG"},
    PictureFormat{"jpeg", D::Platform, "jpeg", "JPEG"},
    PictureFormat{"jpe", D::Platform, "jpeg", "JPEG"},
    PictureFormat{"jpg", D::Platform, "jpeg", "JPEG"},
    PictureFormat{"jfif", D::Platform, "jpeg", "JPEG File Interchange Format"},
    PictureFormat{"tif", D::Platform, "tiff", "TIFF"},
    PictureFormat{"tiff", D::Platform, "tiff", "TIFF"},
    PictureFormat{"ico", D::Platform, "ico", "Windows icon"},
    PictureFormat{"ppm", D::Platform, "ppm", "portable pixmap"},
    PictureFormat{"pgm", D::Platform, "pgm", "portable graymap"},
    PictureFormat{"pbm", D::Platform, "pbm", "portable bitmap"},
    PictureFormat{"webp", D::Platform, "webp", "WebP"},
    PictureFormat{"svg", D::Platform, "svg", "SVG"},
    PictureFormat{"svgz", D::Platform, "svgz", "SVG (compressed)"},
    PictureFormat{"jxl", D::Library, "JXL", "JPEG XL"},
    PictureFormat{"heic", D::Library, "HEIF", "HEIC"},
    PictureFormat{"heif", D::Library, "HEIF", "HEIF"},
    PictureFormat{"avif", D::Library, "HEIF", "AVIF"},
    PictureFormat{"tga", D::Library, "TGA", "Targa"},
    PictureFormat{"icb", D::Library, "TGA", "Targa"},
    PictureFormat{"vst", D::Library, "TGA", "Targa"},
    PictureFormat{"vda", D::Library, "TGA", "Targa"},
    PictureFormat{"win", D::Library, "TGA", "Targa"},
    PictureFormat{"sgi", D::Library, "SGI", "SGI image"},
    PictureFormat{"rgb", D::Library, "SGI", "SGI image"},
    PictureFormat{"rgba", D::Library, "SGI", "SGI image"},
    PictureFormat{"bw", D::Library, "SGI", "SGI image"},
    PictureFormat{"pcx", D::Library, "PCX", "PCX"},
    PictureFormat{"pcc", D::Library, "PCX", "PCX"},
    PictureFormat{"scr", D::Library, "PCX", "PCX screen capture"},
    PictureFormat{"pcd", D::Library, "PCD", "Kodak Photo CD"},
    PictureFormat{"fax", D::Library, "FAX", "Group 3 fax"},
    PictureFormat{"rla", D::Library, "RLA", "Alias/Wavefront RLA"},
    PictureFormat{"rpf", D::Library, "RLA", "Alias/Wavefront RLA"},
    PictureFormat{"cut", D::Library, "CUT", "Dr. Halo CUT"},
    PictureFormat{"wmf", D::Library, "WMF", "Windows metafile"},
    PictureFormat{"eps", D::EpsPreview, "tiff", "Encapsulated PostScript (TIFF preview)"},
    PictureFormat{"emf", D::None, "", "enhanced metafile"},
    PictureFormat{"psd", D::None, "", "Photoshop"},
    PictureFormat{"pdd", D::None, "", "Photoshop"},
    PictureFormat{"psp", D::None, "", "Paint Shop Pro"},
    PictureFormat{"pic", D::None, "", "Autodesk PIC"},
    PictureFormat{"cel", D::None, "", "Autodesk CEL"},
};

// The mutex and the slot are function-local statics, built on first use, so a static initialiser
// in another source file, such as AutoInstall.cpp, can install a backend whatever the
// initialisation order.
std::mutex& decoderMutex() {
    static std::mutex m;
    return m;
}
PictureDecoderFn& decoderSlot() {
    static PictureDecoderFn fn;
    return fn;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The caller must make sure that at + 3 lies inside b. Each byte is widened before its shift,
// since 0x80 << 24 does not fit a signed 32-bit int. Bytes 1E 00 00 00 give 30.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

Error undecodable(const PictureFormat& f) {
    return Error{"cannot decode " + std::string(f.description) + " picture data"};
}

}  // namespace

std::span<const PictureFormat> pictureFormats() { return kFormats; }

const PictureFormat* findPictureFormat(std::string_view extension) {
    // One leading dot is dropped: ".PNG" finds "png", "..png" finds nothing. The result points
    // into the static table, so it stays valid.
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    const std::string ext = lower(extension);
    for (const PictureFormat& f : kFormats)
        if (f.extension == ext) return &f;
    return nullptr;
}

std::string lowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    return lower(ext);
}

void setPictureDecoder(PictureDecoderFn decoder) {
    std::lock_guard lock(decoderMutex());
    decoderSlot() = std::move(decoder);
}

bool hasPictureDecoder() {
    std::lock_guard lock(decoderMutex());
    return static_cast<bool>(decoderSlot());
}

std::span<const std::uint8_t> epsTiffPreview(std::span<const std::uint8_t> bytes) {
    // DOS EPS header: magic, PostScript offset/length, WMF offset/length,
    // TIFF offset/length, checksum; 30 bytes, little-endian.
    if (bytes.size() < 30 || bytes[0] != 0xC5 || bytes[1] != 0xD0 || bytes[2] != 0xD3 || bytes[3] != 0xC6) return {};
    const std::uint64_t offset = le32(bytes, 20);
    const std::uint64_t length = le32(bytes, 24);
    // Testing the offset first keeps the subtraction from wrapping. In 100 bytes, offset 40 with
    // length 60 passes and length 61 does not.
    if (offset == 0 || length == 0 || offset > bytes.size() || length > bytes.size() - offset) return {};
    return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

Result<gfx::Bitmap> decodePicture(std::span<const std::uint8_t> bytes, std::string_view extension,
                                  gfx::Size requested) {
    const PictureFormat* format = findPictureFormat(extension);
    if (!format) return Error{"unknown picture file type \"" + std::string(extension) + "\""};
    PictureDecoderFn decoder;
    {
        // The function is copied under the lock and called after its release. Decodes on several
        // threads can then overlap, replacing the backend does not destroy the copy in use, and
        // the EPS case can re-enter without locking the mutex twice.
        std::lock_guard lock(decoderMutex());
        decoder = decoderSlot();
    }
    switch (format->decoder) {
        case Decoder::None: return undecodable(*format);
        case Decoder::EpsPreview: {
            const auto tiff = epsTiffPreview(bytes);
            if (tiff.empty()) return Error{"the Encapsulated PostScript file has no TIFF preview"};
            // The second call uses the TIFF row of the table, so the preview needs a backend, and
            // its orientation is applied there, once.
            return decodePicture(tiff, "tiff");
        }
        case Decoder::Bmp:
            if (!decoder) return gfx::decodeBmp(bytes);
            break;
        case Decoder::Platform:
        case Decoder::Library:
            if (!decoder) return undecodable(*format);
            break;
    }
    auto result = decoder(bytes, *format, requested);
    // A decoder that reports success with an empty bitmap counts as failed here.
    if (result && result->empty()) return undecodable(*format);
    // Decoders hand back the pixels as stored; photos are shown upright.
    if (result) {
        // The orientation comes from the file's bytes, not from the decoded bitmap. With
        // orientation 6, a stored 4000 x 3000 picture comes back as 3000 x 4000.
        const int orientation = exifOrientation(bytes, format->codec);
        if (orientation != 1) *result = applyOrientation(*result, orientation);
    }
    return result;
}

Result<gfx::Bitmap> loadPicture(const fs::path& path, gfx::Size requested) {
    const std::string ext = lowerExtension(path);
    // Checking first avoids reading a file of unknown type. A listed type without a decoder, such
    // as psd, passes here and fails in decodePicture after the read.
    if (!findPictureFormat(ext)) return Error{"unknown picture file type: " + path.string()};
    auto bytes = readRegularFile(path, gfx::kMaxPictureFileBytes);
    if (!bytes) return Error{bytes.error()};
    return decodePicture(*bytes, ext, requested);
}

namespace {
thread_local const std::atomic<bool>* tCancelled = nullptr;
std::atomic<int> gDetachedDecodes{0};
}  // namespace

// Scopes nest: each keeps the pointer it replaces and its destructor puts that back, so they must
// end in reverse order on the thread that made them. Only the address is stored, so the flag must
// outlive the scope. An inner scope hides the outer flag until it ends.
DecodeCancelScope::DecodeCancelScope(const std::atomic<bool>& cancelled) : previous_(tCancelled) {
    tCancelled = &cancelled;
}
DecodeCancelScope::~DecodeCancelScope() { tCancelled = previous_; }
// False on a thread without a scope; a newly started thread does not inherit the pointer of the
// one that started it.
bool decodeCancelled() { return tCancelled && *tCancelled; }
void detachedDecodeStarted() { ++gDetachedDecodes; }
void detachedDecodeEnded() { --gDetachedDecodes; }
int detachedDecodesRunning() { return gDetachedDecodes; }

Result<gfx::Bitmap> loadBitmapFromMemory(std::span<const std::uint8_t> bytes) { return gfx::decodeBmp(bytes); }

}  // namespace qv::media
