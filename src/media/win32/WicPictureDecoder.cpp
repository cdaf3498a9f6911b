// Pictures through the Windows Imaging Component, decoded from memory into
// 32-bit BGRA. Formats WIC does not know on this system fail with a message
// naming them.
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "gfx/BmpIO.h"
#include "media/win32/Win32Media.h"

namespace qv::media::win32 {
namespace {

template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// The formats handed to WIC; anything else would be decoded by whatever codec
// the content names, which is not what the extension promised.
constexpr std::array<std::string_view, 7> kWicCodecs{"bmp", "gif", "png", "jpeg", "tiff", "ico", "webp"};

bool wicHandles(std::string_view codec) {
    for (auto c : kWicCodecs)
        if (c == codec) return true;
    return false;
}

// Pictures are decoded on the GUI thread and on the workers that extract
// them, so each thread has COM set up and a factory of its own. A thread that
// had COM already (the GUI thread) keeps both until the process ends; a
// worker releases them when it ends.
class ThreadFactory {
public:
    ThreadFactory() : ownsCom_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(&factory_))))
            factory_ = nullptr;
    }
    ~ThreadFactory() {
        if (!ownsCom_) return;
        if (factory_) factory_->Release();
        CoUninitialize();
    }
    IWICImagingFactory* get() const { return factory_; }

private:
    bool ownsCom_;
    IWICImagingFactory* factory_ = nullptr;
};

IWICImagingFactory* factory() {
    thread_local ThreadFactory f;
    return f.get();
}

// Reads a 24-bit BGR frame (a colour JPEG) into 32-bit opaque pixels band by
// band through a small buffer, which is what a format converter to 32-bit
// BGRA gives. The converter would first read the whole frame into a 24-bit
// copy of its own: for a full-HD picture, 6 MB of fresh memory and one more
// pass over it before the first picture can show.
bool copyBgr24(IWICBitmapSource& frame, gfx::Bitmap& bmp) {
    constexpr int kBandRows = 64;
    const int w = bmp.width(), h = bmp.height();
    const UINT stride = static_cast<UINT>(w) * 3;
    std::vector<BYTE> band(static_cast<std::size_t>(stride) * kBandRows);
    for (int y = 0; y < h; y += kBandRows) {
        const int rows = std::min(kBandRows, h - y);
        const WICRect r{0, y, w, rows};
        if (FAILED(frame.CopyPixels(&r, stride, stride * static_cast<UINT>(rows), band.data()))) return false;
        for (int k = 0; k < rows; ++k) {
            const BYTE* in = &band[static_cast<std::size_t>(k) * stride];
            Pixel* out = bmp.row(y + k);
            for (int x = 0; x < w; ++x, in += 3)
                out[x] = kOpaque | (static_cast<Pixel>(in[2]) << 16) | (static_cast<Pixel>(in[1]) << 8) | in[0];
        }
    }
    return true;
}

}  // namespace

Result<gfx::Bitmap> decodeWithWic(std::span<const std::uint8_t> bytes, const PictureFormat& format, gfx::Size) {
    const std::string_view codec = format.decoder == Decoder::EpsPreview ? "tiff" : format.codec;
    if (format.decoder == Decoder::Bmp) {
        auto own = gfx::decodeBmp(bytes);
        if (own) return own;
    }
    if (!wicHandles(codec) || bytes.empty())
        return Error{"no decoder for " + std::string(format.description) + " pictures on this system"};
    IWICImagingFactory* f = factory();
    if (!f) return Error{"the Windows Imaging Component is not available"};

    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    const std::string failed = "cannot decode the " + std::string(format.description) + " picture";
    if (FAILED(f->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))) ||
        FAILED(f->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)))
        return Error{failed};
    UINT w = 0, h = 0;
    if (FAILED(frame->GetSize(&w, &h)) || w == 0 || h == 0 || w > 32768 || h > 32768) return Error{failed};
    WICPixelFormatGUID source{};
    frame->GetPixelFormat(&source);
    // Sixteen bits a channel are narrowed here, rounding to the nearest
    // value, so that pictures look the same to the last bit on every platform.
    const bool wide = IsEqualGUID(source, GUID_WICPixelFormat48bppRGB) ||
                      IsEqualGUID(source, GUID_WICPixelFormat48bppBGR) ||
                      IsEqualGUID(source, GUID_WICPixelFormat64bppRGBA) ||
                      IsEqualGUID(source, GUID_WICPixelFormat64bppBGRA) ||
                      IsEqualGUID(source, GUID_WICPixelFormat16bppGray);
    gfx::Bitmap bmp(static_cast<int>(w), static_cast<int>(h));
    // RGBA with sixteen bits a channel comes straight from the frame; other
    // wide formats through a converter.
    IWICBitmapSource* wideSource = nullptr;
    ComPtr<IWICFormatConverter> wideConverter;
    if (IsEqualGUID(source, GUID_WICPixelFormat64bppRGBA)) {
        wideSource = frame.p;
    } else if (wide && SUCCEEDED(f->CreateFormatConverter(&wideConverter)) &&
               SUCCEEDED(wideConverter->Initialize(frame.p, GUID_WICPixelFormat64bppRGBA, WICBitmapDitherTypeNone,
                                                   nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
        wideSource = wideConverter.p;
    }
    bool done = false;
    if (wideSource) {
        std::vector<std::uint16_t> pixels(static_cast<std::size_t>(w) * h * 4);
        const UINT stride = w * 8;
        if (SUCCEEDED(wideSource->CopyPixels(nullptr, stride, stride * h, reinterpret_cast<BYTE*>(pixels.data())))) {
            auto narrow8 = [](std::uint32_t v) { return (v + 128 - ((v + 128) >> 8)) >> 8; };
            for (UINT y = 0; y < h; ++y) {
                Pixel* out = bmp.row(static_cast<int>(y));
                const std::uint16_t* in = &pixels[static_cast<std::size_t>(y) * w * 4];
                for (UINT x = 0; x < w; ++x, in += 4)
                    out[x] = (narrow8(in[3]) << 24) | (narrow8(in[0]) << 16) | (narrow8(in[1]) << 8) | narrow8(in[2]);
            }
            done = true;
        }
    }
    if (!done && IsEqualGUID(source, GUID_WICPixelFormat24bppBGR)) done = copyBgr24(*frame.p, bmp);
    ComPtr<IWICFormatConverter> converter;
    if (!done) {
        const UINT stride = w * 4;
        if (FAILED(f->CreateFormatConverter(&converter)) ||
            FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom)) ||
            FAILED(converter->CopyPixels(nullptr, stride, stride * h, reinterpret_cast<BYTE*>(bmp.data()))))
            return Error{failed};
    }
    // Transparent parts show white, as on a fresh canvas.
    for (UINT y = 0; y < h; ++y) {
        Pixel* row = bmp.row(static_cast<int>(y));
        for (UINT x = 0; x < w; ++x) {
            const Pixel p = row[x];
            const std::uint32_t a = p >> 24;
            if (a == 255) continue;
            auto ch = [&](int shift) {
                const std::uint32_t c = (p >> shift) & 0xFF;
                return (c * a + 255 * (255 - a) + 127) / 255;
            };
            row[x] = kOpaque | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    return bmp;
}

void installPictureDecoder() { setPictureDecoder(&decodeWithWic); }

std::wstring widen(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& s) {
    if (s.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace qv::media::win32
