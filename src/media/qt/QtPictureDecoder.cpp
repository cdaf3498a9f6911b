#include "media/qt/QtPictureDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "gfx/BmpIO.h"
#include "media/SvgLimits.h"

#if QV_HAVE_GRAPHICSMAGICK
#include <dlfcn.h>

#include <cstdarg>
#include <magick/api.h>
#include <mutex>
#endif

namespace qv::media::qt {
namespace {

Result<gfx::Bitmap> decodeWithQt(std::span<const std::uint8_t> bytes, std::string_view codec,
                                 gfx::Size requested = {}) {
    // Photographs beyond Qt's default 128 MB allocation limit are common;
    // the limit follows the largest picture we accept (4 bytes a pixel).
    QImageReader::setAllocationLimit(static_cast<int>(gfx::kMaxPicturePixels * 4 / (1024 * 1024)));
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QByteArray(codec.data(), static_cast<qsizetype>(codec.size())));
    reader.setDecideFormatFromContent(false);
    // Only the plugin of the format named here: with detection on, Qt asks
    // every image plugin in turn whether it reads that format, loading each
    // with its libraries (TIFF, WebP, SVG, MNG with colour management, ...)
    // before it reaches the JPEG one, which cost the first picture of every
    // saver tens of milliseconds.
    reader.setAutoDetectImageFormat(false);
    // The EXIF orientation is applied by the portable loader, the same way
    // for every decoder.
    reader.setAutoTransform(false);
    // The header's size, where the format tells it, is checked before any
    // pixel is allocated; the allocation limit covers the other formats.
    if (const QSize size = reader.size(); size.isValid() && !gfx::pictureSizeAllowed(size.width(), size.height()))
        return Error{"picture too large"};
    // Vector pictures are rendered at the size asked for, not scaled later.
    if (codec == "svg" && !requested.isEmpty()) reader.setScaledSize(QSize(requested.width, requested.height));
    // A reader that announces 32-bit pixels (JPEG in colour, the common
    // photograph) decodes straight into the bitmap: no second full-size
    // buffer whose fresh pages fault in, and no copy.
    gfx::Bitmap direct;
    QImage image;
    if (const QSize size = reader.size();
        size.isValid() && !reader.scaledSize().isValid() && reader.imageFormat() == QImage::Format_RGB32) {
        direct.resize(size.width(), size.height());
        image = imageOnBitmap(direct);
    }
    if (!reader.read(&image) || image.isNull())
        return Error{"cannot decode picture: " + reader.errorString().toStdString()};
    if (!direct.empty() && image.constBits() == reinterpret_cast<const uchar*>(direct.data()) &&
        image.format() == QImage::Format_RGB32 && image.size() == QSize(direct.width(), direct.height())) {
        for (int y = 0; y < direct.height(); ++y) {
            Pixel* row = direct.row(y);
            for (int x = 0; x < direct.width(); ++x) row[x] |= kOpaque;
        }
        return direct;
    }
    return bitmapFromImage(image);
}

// How long an SVG drawing may take to render. Within the text and element
// limits a drawing can still be slow: a few thousand large, half transparent
// paths took minutes at photo size. Rendering cannot be interrupted, so it
// runs on a thread of its own that is left to finish alone when the time is
// up (or at once, when the caller stops wanting it: DecodeCancelScope); the picture
// then fails like a broken one.
constexpr auto kSvgRenderTime = std::chrono::seconds(3);
constexpr auto kAbandonedCheck = std::chrono::milliseconds(20);

Result<gfx::Bitmap> renderSvgWithDeadline(std::vector<std::uint8_t> text, gfx::Size requested) {
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        std::optional<Result<gfx::Bitmap>> result;
    };
    if (decodeCancelled()) return Error{"SVG picture not drawn: no longer wanted"};
    auto shared = std::make_shared<Shared>();
    detachedDecodeStarted();
    std::thread([shared, text = std::move(text), requested] {
        auto rendered = decodeWithQt(text, "svg", requested);
        {
            const std::lock_guard<std::mutex> lock(shared->m);
            shared->result.emplace(std::move(rendered));
            shared->cv.notify_all();
        }
        detachedDecodeEnded();
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + kSvgRenderTime;
    std::unique_lock<std::mutex> lock(shared->m);
    while (!shared->result) {
        if (decodeCancelled()) return Error{"SVG picture not drawn: no longer wanted"};
        if (std::chrono::steady_clock::now() >= deadline) return Error{"SVG picture takes too long to draw"};
        shared->cv.wait_for(lock, kAbandonedCheck);
    }
    return std::move(*shared->result);
}

#if QV_HAVE_GRAPHICSMAGICK
// GraphicsMagick and the two dozen codec libraries it pulls in are loaded on
// the first picture Qt cannot read, not when the program starts: most shows
// never need them, and loading them all cost every saver a good part of its
// start-up. The functions are looked up by their names in the library's
// soname, which the build takes from the library it was configured with.
struct MagickApi {
    decltype(&::InitializeMagick) InitializeMagick;
    decltype(&::SetMagickResourceLimit) SetMagickResourceLimit;
    decltype(&::CloneImageInfo) CloneImageInfo;
    decltype(&::DestroyImageInfo) DestroyImageInfo;
    decltype(&::GetExceptionInfo) GetExceptionInfo;
    decltype(&::DestroyExceptionInfo) DestroyExceptionInfo;
    decltype(&::BlobToImage) BlobToImage;
    decltype(&::DestroyImageList) DestroyImageList;
    decltype(&::DispatchImage) DispatchImage;
    // libtiff's process-wide message handlers, reached through the library's
    // own dependency on libtiff (absent when it has none).
    using TiffHandler = void (*)(const char*, const char*, va_list);
    TiffHandler (*TIFFSetErrorHandler)(TiffHandler);
    TiffHandler (*TIFFSetWarningHandler)(TiffHandler);
};

// One lock for GraphicsMagick and for every use of libtiff. GraphicsMagick
// keeps state between calls that is not safe to share between threads, and
// its TIFF coder installs libtiff's process-wide error handler, which
// reports into the exception record of the decode under way: Qt's own TIFF
// reader uses the same libtiff, and a file it rejected after such a decode
// sent libtiff's message into a record long gone, where the library aborts
// the program on the record's broken signature.
std::mutex& tiffAndMagickLock() {
    static std::mutex lock;
    return lock;
}

// Puts libtiff's message handlers back as they were before a call into
// GraphicsMagick, so that no later use of libtiff (Qt's TIFF reader) reaches
// GraphicsMagick's handler outside a decode of its own.
class TiffHandlersKept {
public:
    explicit TiffHandlersKept(const MagickApi& gm) : gm_(gm) {
        if (gm_.TIFFSetErrorHandler) {
            error_ = gm_.TIFFSetErrorHandler(nullptr);
            gm_.TIFFSetErrorHandler(error_);
        }
        if (gm_.TIFFSetWarningHandler) {
            warning_ = gm_.TIFFSetWarningHandler(nullptr);
            gm_.TIFFSetWarningHandler(warning_);
        }
    }
    ~TiffHandlersKept() {
        if (gm_.TIFFSetErrorHandler) gm_.TIFFSetErrorHandler(error_);
        if (gm_.TIFFSetWarningHandler) gm_.TIFFSetWarningHandler(warning_);
    }
    TiffHandlersKept(const TiffHandlersKept&) = delete;
    TiffHandlersKept& operator=(const TiffHandlersKept&) = delete;

private:
    const MagickApi& gm_;
    MagickApi::TiffHandler error_ = nullptr;
    MagickApi::TiffHandler warning_ = nullptr;
};

const MagickApi* magickApi() {
    static const MagickApi* api = []() -> const MagickApi* {
        void* lib = dlopen(QV_GRAPHICSMAGICK_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static MagickApi a;
        bool found = true;
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            found = found && fn;
        };
        get(a.InitializeMagick, "InitializeMagick");
        get(a.SetMagickResourceLimit, "SetMagickResourceLimit");
        get(a.CloneImageInfo, "CloneImageInfo");
        get(a.DestroyImageInfo, "DestroyImageInfo");
        get(a.GetExceptionInfo, "GetExceptionInfo");
        get(a.DestroyExceptionInfo, "DestroyExceptionInfo");
        get(a.BlobToImage, "BlobToImage");
        get(a.DestroyImageList, "DestroyImageList");
        get(a.DispatchImage, "DispatchImage");
        if (!found) return nullptr;
        a.TIFFSetErrorHandler = reinterpret_cast<decltype(a.TIFFSetErrorHandler)>(dlsym(lib, "TIFFSetErrorHandler"));
        a.TIFFSetWarningHandler = reinterpret_cast<decltype(a.TIFFSetWarningHandler)>(
            dlsym(lib, "TIFFSetWarningHandler"));
        const TiffHandlersKept kept(a);
        a.InitializeMagick(nullptr);
        // The library refuses larger pictures itself, before it allocates
        // their pixels.
        a.SetMagickResourceLimit(PixelsResource, static_cast<magick_int64_t>(gfx::kMaxPicturePixels));
        return &a;
    }();
    return api;
}

Result<gfx::Bitmap> decodeWithGraphicsMagick(std::span<const std::uint8_t> bytes, std::string_view codec) {
    const MagickApi* gm = magickApi();
    if (!gm) return Error{"cannot decode picture: GraphicsMagick (" QV_GRAPHICSMAGICK_SONAME ") cannot be loaded"};
    if (bytes.empty()) return Error{"empty picture file"};
    const TiffHandlersKept kept(*gm);

    // Decoding from memory with the format affirmed: the file name never
    // reaches the library (its name syntax would treat "|..." as a command),
    // and the content cannot switch to another coder such as PostScript.
    ImageInfo* info = gm->CloneImageInfo(nullptr);
    const std::string magick(codec);
    std::strncpy(info->magick, magick.c_str(), MaxTextExtent - 1);
    std::snprintf(info->filename, MaxTextExtent, "%s:", magick.c_str());
    info->affirm = MagickTrue;
    ExceptionInfo exception;
    gm->GetExceptionInfo(&exception);
    Image* image = gm->BlobToImage(info, bytes.data(), bytes.size(), &exception);
    Result<gfx::Bitmap> result = Error{"cannot decode picture"};
    if (image && !gfx::pictureSizeAllowed(image->columns, image->rows)) {
        gm->DestroyImageList(image);
        image = nullptr;
        result = Error{"picture too large"};
    }
    if (image) {
        const int w = static_cast<int>(image->columns);
        const int h = static_cast<int>(image->rows);
        gfx::Bitmap bmp(w, h);
        // BGRA in memory is our pixel layout; alpha is forced opaque below.
        if (w > 0 && h > 0 &&
            gm->DispatchImage(image, 0, 0, image->columns, image->rows, "BGRA", CharPixel, bmp.data(), &exception) ==
                MagickPass) {
            for (int y = 0; y < h; ++y) {
                Pixel* row = bmp.row(y);
                for (int x = 0; x < w; ++x) row[x] |= kOpaque;
            }
            result = std::move(bmp);
        }
        gm->DestroyImageList(image);
    }
    if (!result && exception.reason) result = Error{std::string("cannot decode picture: ") + exception.reason};
    gm->DestroyExceptionInfo(&exception);
    gm->DestroyImageInfo(info);
    return result;
}
#endif

}  // namespace

void copyImageToBitmap(const QImage& source, gfx::Bitmap& out) {
    // Transparent parts show white, as on a fresh canvas.
    const bool alpha = source.hasAlphaChannel();
    const QImage::Format want = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage image = source.format() == want ? source : source.convertToFormat(want);
    // QImage's accessors are not inline: read them once, not per pixel.
    const int w = image.width(), h = image.height();
    out.resize(w, h);
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        Pixel* d = out.row(y);
        if (!alpha) {
            // One pass: the compiler turns it into vector code.
            for (int x = 0; x < w; ++x) d[x] = s[x] | kOpaque;
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = s[x];
            // Video frames come premultiplied but opaque: nothing to blend.
            if ((p >> 24) == 0xFF) {
                d[x] = p;
                continue;
            }
            const std::uint32_t white = 255 - (p >> 24);  // premultiplied: add white * (1 - a)
            auto ch = [&](int shift) { return std::min<std::uint32_t>(255, ((p >> shift) & 0xFF) + white); };
            d[x] = kOpaque | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
}

gfx::Bitmap bitmapFromImage(const QImage& source) {
    gfx::Bitmap bmp;
    copyImageToBitmap(source, bmp);
    return bmp;
}

QImage imageOnBitmap(gfx::Bitmap& bitmap) {
    return QImage(reinterpret_cast<uchar*>(bitmap.data()), bitmap.width(), bitmap.height(),
                  static_cast<qsizetype>(bitmap.width()) * 4, QImage::Format_RGB32);
}

Result<gfx::Bitmap> decodeWithBackend(std::span<const std::uint8_t> bytes, const PictureFormat& format,
                                      gfx::Size requested) {
    switch (format.decoder) {
        case Decoder::Bmp: {
            auto own = gfx::decodeBmp(bytes);
            if (own) return own;
            // Qt's reader also knows the run-length encoded variants.
            auto viaQt = decodeWithQt(bytes, "bmp");
            return viaQt ? std::move(viaQt) : std::move(own);
        }
        case Decoder::Platform: {
            if (format.codec == "svg" || format.codec == "svgz") {
                // Inflated and measured here, so that Qt only ever parses
                // bounded plain text (see media/SvgLimits.h).
                auto text = boundedSvgText(bytes);
                if (!text) return Error{text.error()};
                return renderSvgWithDeadline(std::move(text).value(), requested);
            }
#if QV_HAVE_GRAPHICSMAGICK
            std::unique_lock<std::mutex> tiffHeld;
            if (format.codec == "tiff") tiffHeld = std::unique_lock<std::mutex>(tiffAndMagickLock());
#endif
            auto viaQt = decodeWithQt(bytes, format.codec, requested);
#if QV_HAVE_GRAPHICSMAGICK
            // Qt's TIFF reader gives up on some 16-bit, planar and tiled files
            // that libtiff (through GraphicsMagick) reads.
            if (!viaQt && format.codec == "tiff") {
                auto viaLibrary = decodeWithGraphicsMagick(bytes, "TIFF");
                if (viaLibrary) return viaLibrary;
            }
#endif
            return viaQt;
        }
        case Decoder::Library:
#if QV_HAVE_GRAPHICSMAGICK
        {
            const std::lock_guard<std::mutex> held(tiffAndMagickLock());
            return decodeWithGraphicsMagick(bytes, format.codec);
        }
#else
            return Error{"no decoder for " + std::string(format.description) + " pictures on this system"};
#endif
        case Decoder::EpsPreview:
        case Decoder::None: break;
    }
    return Error{"no decoder for " + std::string(format.description) + " pictures on this system"};
}

void installPictureDecoder() { setPictureDecoder(&decodeWithBackend); }

}  // namespace qv::media::qt
