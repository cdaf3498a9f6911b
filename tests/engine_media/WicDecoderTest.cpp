// Pictures through the Windows Imaging Component (built for Windows only, run
// under Wine): a colour JPEG, which the decoder reads band by band, comes
// out pixel for pixel as WIC's own conversion to 32-bit BGRA gives it.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "media/PictureLoader.h"
#include "media/win32/Win32Media.h"

using namespace qv;

namespace {

// A file that cannot be opened gives an empty vector, just as an empty file does, so one emptiness
// check in the test covers both.
std::vector<BYTE> readAll(const char* path) {
    std::vector<BYTE> bytes;
    if (FILE* f = std::fopen(path, "rb")) {
        BYTE buf[4096];
        // A short read appends just the n bytes it got, and a count of zero ends the loop: 10000
        // bytes arrive as 4096, 4096 and 1808.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

// The frame's own pixel format and its pixels through a WIC converter.
struct Reference {
    WICPixelFormatGUID format{};
    UINT width = 0, height = 0;
    std::vector<Pixel> pixels;
};

// The stream reads straight from the caller's vector, which must therefore stay alive and
// unchanged until the stream is released at the end.
Reference decodeThroughConverter(std::vector<BYTE>& bytes) {
    Reference r;
    IWICImagingFactory* f = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    // The chain stops at its first failure, leaving the later pointers null. The format is asked
    // of the frame, not the converter, so it tells what the decoder itself delivers.
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&f))) &&
        SUCCEEDED(f->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()))) &&
        SUCCEEDED(f->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetPixelFormat(&r.format)) &&
        SUCCEEDED(frame->GetSize(&r.width, &r.height)) && SUCCEEDED(f->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom))) {
        // Rows are packed without padding, four bytes a pixel: at 640 x 400 the stride is 2560 and
        // the buffer 1024000 bytes. A failed copy empties the vector again, so half-written pixels
        // never serve as a reference.
        r.pixels.resize(static_cast<std::size_t>(r.width) * r.height);
        if (FAILED(converter->CopyPixels(nullptr, r.width * 4, r.width * r.height * 4,
                                         reinterpret_cast<BYTE*>(r.pixels.data()))))
            r.pixels.clear();
    }
    // Released in the reverse of the order they were created, skipping those the chain never
    // reached.
    for (IUnknown* p : {static_cast<IUnknown*>(converter), static_cast<IUnknown*>(frame),
                        static_cast<IUnknown*>(decoder), static_cast<IUnknown*>(stream), static_cast<IUnknown*>(f)})
        if (p) p->Release();
    return r;
}

class WicDecoderTest : public ::testing::TestWithParam<const char*> {
protected:
    // COM has to be initialised on this thread before the factory can be created.
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        media::win32::installPictureDecoder();
    }
    void TearDown() override { CoUninitialize(); }
};

}  // namespace

// 640 x 400: six bands of 64 rows and a last one of 16.
TEST_P(WicDecoderTest, ColourJpegMatchesWicsOwnConversion) {
    const std::string path = std::string(QV_SOURCE_DIR) + "/res/sample/" + GetParam();
    std::vector<BYTE> bytes = readAll(path.c_str());
    ASSERT_FALSE(bytes.empty()) << path;
    const Reference ref = decodeThroughConverter(bytes);
    ASSERT_TRUE(IsEqualGUID(ref.format, GUID_WICPixelFormat24bppBGR)) << "not the 24-bit frame this case is about";
    // Stops a reference emptied by a failed copy before the loop below indexes into it.
    ASSERT_EQ(ref.pixels.size(), static_cast<std::size_t>(ref.width) * ref.height);

    auto bmp = media::decodePicture(std::span<const std::uint8_t>(bytes.data(), bytes.size()), "jpg");
    ASSERT_TRUE(bmp) << bmp.error();
    ASSERT_EQ(bmp->width(), static_cast<int>(ref.width));
    ASSERT_EQ(bmp->height(), static_cast<int>(ref.height));
    // Differences are counted, so a bad decode reports one number instead of up to 256000
    // failures.
    int differing = 0;
    for (int y = 0; y < bmp->height(); ++y)
        for (int x = 0; x < bmp->width(); ++x)
            if (bmp->at(x, y) != ref.pixels[static_cast<std::size_t>(y) * ref.width + x]) ++differing;
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(SamplePictures, WicDecoderTest, ::testing::Values("sunrise.jpg", "waves.jpg"));
