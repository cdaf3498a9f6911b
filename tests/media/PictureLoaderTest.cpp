// Picture loading through the Qt backend: extensions choose the decoder, any
// case; what cannot be decoded fails instead of yielding an empty picture.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <fstream>

#include "../support/TempDir.h"
#include "gfx/BmpIO.h"
#include "media/PictureLoader.h"
#include "media/qt/QtPictureDecoder.h"

namespace fs = std::filesystem;
using namespace qv;
using namespace qv::media;

namespace {

using TempDir = qv::test::TempDir;

// Encodes small pictures in memory, writes them to a scratch folder, loads them back through
// loadPicture and compares the pixels. Several formats share one expectation: encodeQt and
// sampleTga turn the picture from sample() into file bytes, and expectSample checks what comes
// back. The fixture installs the Qt decoder before each test body runs. The EPS test builds its
// container by hand, and epsTiffPreview and loadBitmapFromMemory are called on bytes without a
// file.
void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before a test loads it. An existing file is truncated, which lets a test reuse a
    // name.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A failed save is a nonfatal failure: the test goes on with whatever bytes reached the buffer,
// possibly none.
std::vector<std::uint8_t> encodeQt(const QImage& img, const char* fmt) {
    QByteArray ba;
    QBuffer buf(&ba);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, fmt));
    return {ba.begin(), ba.end()};
}

// 3 x 2 picture: red, green, blue / white, black, grey.
QImage sample() {
    QImage img(3, 2, QImage::Format_RGB32);
    const QRgb c[6] = {qRgb(255, 0, 0),     qRgb(0, 255, 0), qRgb(0, 0, 255),
                       qRgb(255, 255, 255), qRgb(0, 0, 0),   qRgb(128, 128, 128)};
    // i % 3 is the column and i / 3 the row, so i = 5 puts grey at (2, 1).
    for (int i = 0; i < 6; ++i) img.setPixel(i % 3, i / 3, c[i]);
    return img;
}

// An uncompressed 24-bit top-down Targa image of sample().
std::vector<std::uint8_t> sampleTga() {
    // The 3 and the 2 repeat the size of sample() and must change with it. 0x20 marks the rows as
    // top-down, which is why the loop below starts at row 0.
    std::vector<std::uint8_t> b{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0x20};
    const QImage img = sample();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const QRgb p = img.pixel(x, y);
            // Targa stores blue first, so the red pixel at (0, 0) becomes 0, 0, 255.
            b.insert(b.end(), {static_cast<std::uint8_t>(qBlue(p)), static_cast<std::uint8_t>(qGreen(p)),
                               static_cast<std::uint8_t>(qRed(p))});
        }
    return b;
}

// The three pixels are chosen to show layout mistakes: swapped red and blue changes (0, 0) and (2,
// 0), and an upside-down picture has green instead of black at (1, 1).
void expectSample(const gfx::Bitmap& bmp) {
    // A wrong size leaves this helper before at() is called with coordinates the bitmap may not
    // have. The calling test itself goes on.
    ASSERT_EQ(bmp.size(), (gfx::Size{3, 2}));
    EXPECT_EQ(bmp.at(0, 0), makePixel(255, 0, 0));
    EXPECT_EQ(bmp.at(2, 0), makePixel(0, 0, 255));
    EXPECT_EQ(bmp.at(1, 1), makePixel(0, 0, 0));
}

class PictureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { qt::installPictureDecoder(); }
    TempDir dir;
};

}  // namespace

TEST_F(PictureLoaderTest, ExtensionChoosesDecoderRegardlessOfCase) {
    const QImage img = sample();
    // bmp and DIB carry the same bytes, as do tga and VST, so both spellings of a format must lead
    // to its decoder.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files{
        {"a.PNG", encodeQt(img, "png")},
        {"b.Tif", encodeQt(img, "tiff")},
        {"c.bmp", gfx::encodeBmp(qt::bitmapFromImage(img))},
        {"d.DIB", gfx::encodeBmp(qt::bitmapFromImage(img))},
        {"e.tga", sampleTga()},
        {"f.VST", sampleTga()},
        {"g.ppm", encodeQt(img, "ppm")},
    };
    for (const auto& [name, bytes] : files) {
        // Names the file in failures reported from inside expectSample, which does not know the
        // format.
        SCOPED_TRACE(name);
        writeBytes(dir.path() / name, bytes);
        auto r = loadPicture(dir.path() / name);
        ASSERT_TRUE(r.ok()) << r.error();
        expectSample(*r);
    }
}

TEST_F(PictureLoaderTest, JpegKeepsNaturalSizeAndDecodesLikeQtItself) {
    // Colour JPEGs are decoded straight into the bitmap; grey ones go
    // through a conversion. Both must give Qt's own pixels, opaque, at
    // their own size (an odd width shows a row stride gone wrong).
    QImage colour(37, 23, QImage::Format_RGB32);
    // The factors keep each channel within 0 to 255 at 37 x 23: 7 * 36 = 252, 11 * 22 = 242 and
    // 200 - 3 * 36 = 92.
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x) colour.setPixel(x, y, qRgb(7 * x, 11 * y, 200 - 3 * x));
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    for (const QImage& img : {colour, grey}) {
        SCOPED_TRACE(img.format());
        const auto bytes = encodeQt(img, "jpeg");
        writeBytes(dir.path() / "photo.JPeG", bytes);
        auto r = loadPicture(dir.path() / "photo.JPeG");
        ASSERT_TRUE(r.ok()) << r.error();
        ASSERT_EQ(r->size(), (gfx::Size{37, 23}));
        // JPEG is lossy, so the expected pixels come from Qt decoding the same bytes, not from
        // img.
        const QImage byQt = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "jpeg")
                                .convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) ASSERT_EQ(r->at(x, y), byQt.pixel(x, y) | kOpaque) << x << "," << y;
    }
}

TEST_F(PictureLoaderTest, TransparentPixelsBecomeWhite) {
    QImage img(2, 1, QImage::Format_ARGB32);
    // The transparent pixel is black underneath, so merely dropping the alpha would give black and
    // fail the check for white.
    img.setPixel(0, 0, qRgba(0, 0, 0, 0));
    img.setPixel(1, 0, qRgba(255, 0, 0, 255));
    writeBytes(dir.path() / "t.png", encodeQt(img, "png"));
    auto r = loadPicture(dir.path() / "t.png");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->at(0, 0), makePixel(255, 255, 255));
    EXPECT_EQ(r->at(1, 0), makePixel(255, 0, 0));
}

TEST_F(PictureLoaderTest, FailuresAreErrorsNotEmptyPictures) {
    // Valid PNG data, so the cases that use it can fail only because of their file name.
    const std::vector<std::uint8_t> png = encodeQt(sample(), "png");
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"unknown.xyz", png},                         // unknown extension
        {"noext", png},                               // no extension at all
        {"photo.psd", png},                           // known format nothing here decodes
        {"broken.png", {0x89, 'P', 'N', 'G', 1, 2}},  // corrupt data
        {"png-named.jpg", png},                       // the extension decides, not the content
        {"empty.tga", {}},
        {"short.bmp", {'B', 'M', 0, 0}},
        {"noeps.eps", {'%', '!', 'P', 'S'}},  // plain PostScript: no preview to show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.path() / c.name, c.bytes);
        auto r = loadPicture(dir.path() / c.name);
        EXPECT_FALSE(r.ok());
    }
    EXPECT_FALSE(loadPicture(dir.path() / "missing.png").ok());
}

TEST_F(PictureLoaderTest, EpsShowsItsTiffPreview) {
    const std::vector<std::uint8_t> tiff = encodeQt(sample(), "tiff");
    std::vector<std::uint8_t> eps{0xC5, 0xD0, 0xD3, 0xC6};
    auto put32 = [&](std::uint32_t v) {
        // Low byte first: 30 is written as 0x1E, 0, 0, 0.
        for (int i = 0; i < 4; ++i) eps.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n";
    // The header takes 4 + 6 * 4 + 2 = 30 bytes, so the PostScript starts at 30. With its 24
    // characters, the TIFF starts at 54.
    put32(30);
    put32(static_cast<std::uint32_t>(ps.size()));  // PostScript
    put32(0);
    put32(0);  // no metafile
    put32(static_cast<std::uint32_t>(30 + ps.size()));
    put32(static_cast<std::uint32_t>(tiff.size()));
    eps.push_back(0xFF);
    eps.push_back(0xFF);  // checksum: none
    eps.insert(eps.end(), ps.begin(), ps.end());
    eps.insert(eps.end(), tiff.begin(), tiff.end());
    writeBytes(dir.path() / "fig.EPS", eps);
    auto r = loadPicture(dir.path() / "fig.EPS");
    ASSERT_TRUE(r.ok()) << r.error();
    expectSample(*r);

    // A preview that claims more bytes than the file holds is not read.
    eps[24] = 0xFF;
    eps[25] = 0xFF;
    eps[26] = 0xFF;
    // The preview length sits at offset 24, after the signature and five 32-bit fields. With its
    // low three bytes set to 0xFF it is at least 16777215, far beyond the end of this file.
    EXPECT_TRUE(epsTiffPreview(eps).empty());
}

TEST_F(PictureLoaderTest, BitmapFromMemory) {
    const gfx::Bitmap bmp = qt::bitmapFromImage(sample());
    auto r = loadBitmapFromMemory(gfx::encodeBmp(bmp));
    ASSERT_TRUE(r.ok()) << r.error();
    expectSample(*r);
    // The signature is right, but three bytes cannot hold a bitmap header.
    EXPECT_FALSE(loadBitmapFromMemory(std::vector<std::uint8_t>{'B', 'M', 1}).ok());
}
