// Photographs as cameras and phones write them: EXIF orientations, 16-bit
// planar tiled TIFF, SVG at the size asked for, and the newer photo formats.
// Every fixture is made here, in memory or with ffmpeg / ImageMagick.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/TempDir.h"
#include "media/Orientation.h"
#include "media/PictureLoader.h"
#include "media/qt/QtPictureDecoder.h"

namespace fs = std::filesystem;
using namespace qv;
using namespace qv::media;
using Bytes = std::vector<std::uint8_t>;

namespace {

using TempDir = qv::test::TempDir;

void writeBytes(const fs::path& p, const Bytes& bytes) {
    // The temporary stream is flushed and closed when the statement ends, so loadPicture can open
    // the file right after this returns.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The upright picture: 32 x 16, four quadrants.
constexpr int kW = 32, kH = 16;
// The four colours all differ and the picture is wider than high, so each wrong turn or mirroring
// puts some quadrant in the wrong place or gives the wrong size.
const QRgb kQuadrant[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)},       // top: red, green
                              {qRgb(0, 0, 255), qRgb(255, 255, 255)}};  // bottom: blue, white
// Integer division picks the half: rows 0 to 7 give index 0 and rows 8 to 15 give 1, and columns
// change over at 16. Coordinates outside the picture would index past the table.
QRgb upright(int x, int y) { return kQuadrant[y * 2 / kH][x * 2 / kW]; }

// The pixels a camera stores for the upright picture under an EXIF
// orientation, from the standard's table: where the stored first row and
// first column lie in the picture as seen.
QImage storedFor(int orientation) {
    struct Rule {
        bool rowIsColumn;  // 5..8: the stored rows are the picture's columns
        bool rowFromEnd;   // the first stored row is the bottom row (or right column)
        bool colFromEnd;   // the first stored column is the right column (or bottom row)
    };
    // The first row is a filler, so that the EXIF values 1 to 8 index the table directly.
    static const Rule rules[9] = {{},
                                  {false, false, false},
                                  {false, false, true},
                                  {false, true, true},
                                  {false, true, false},
                                  {true, false, false},
                                  {true, true, false},
                                  {true, true, true},
                                  {true, false, true}};
    const Rule r = rules[orientation];
    // Orientations 5 to 8 store the picture on its side, so the 32 x 16 picture becomes 16 x 32
    // pixels in the file.
    const int sw = r.rowIsColumn ? kH : kW, sh = r.rowIsColumn ? kW : kH;
    QImage img(sw, sh, QImage::Format_RGB32);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            // For each stored pixel, find where it belongs in the upright picture. With
            // orientation 6, stored (0, 0) gives vx = 31 - 0 = 31 and vy = 0: the top right
            // corner, which is green.
            int vx, vy;
            if (!r.rowIsColumn) {
                vx = r.colFromEnd ? kW - 1 - x : x;
                vy = r.rowFromEnd ? kH - 1 - y : y;
            } else {
                vx = r.rowFromEnd ? kW - 1 - y : y;
                vy = r.colFromEnd ? kH - 1 - x : x;
            }
            img.setPixel(x, y, upright(vx, vy));
        }
    return img;
}

void expectUpright(const gfx::Bitmap& bmp, int tolerance) {
    // A fatal failure leaves just this helper, not the calling test, but it does keep at() below
    // from reading outside a bitmap of the wrong size.
    ASSERT_EQ(bmp.size(), (gfx::Size{kW, kH}));
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            // Samples the middle of each quadrant, x at 8 or 24 and y at 4 or 12, well away from
            // the edges where lossy formats blend neighbouring colours.
            const int x = qx * kW / 2 + kW / 4, y = qy * kH / 2 + kH / 4;
            const QRgb want = kQuadrant[qy][qx];
            const Pixel got = bmp.at(x, y);
            SCOPED_TRACE("quadrant " + std::to_string(qx) + "," + std::to_string(qy));
            EXPECT_NEAR(pixelR(got), qRed(want), tolerance);
            EXPECT_NEAR(pixelG(got), qGreen(want), tolerance);
            EXPECT_NEAR(pixelB(got), qBlue(want), tolerance);
        }
}

// A quality of -1 leaves the choice to Qt's default for the format.
Bytes encodeQt(const QImage& img, const char* fmt, int quality = -1) {
    QByteArray ba;
    QBuffer buf(&ba);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, fmt, quality));
    return {ba.begin(), ba.end()};
}

// A little TIFF writer: entries are added in tag order.
struct TiffWriter {
    // Byte order of the whole file: true writes Motorola order ("MM"), false Intel order ("II").
    // The pixel data in the blocks is copied as it comes, so callers must match this order
    // themselves.
    bool big;
    Bytes out;
    struct Entry {
        std::uint16_t tag, type;
        std::vector<std::uint32_t> values;
    };
    std::vector<Entry> entries;

    // Takes a 32-bit value for convenience but writes just its low 16 bits.
    void put16(Bytes& b, std::uint32_t v) const {
        if (big)
            b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        else
            b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    }
    // Both the order of the halves and the order of bytes within each half follow the file: 8
    // becomes 00 00 00 08 in Motorola order and 08 00 00 00 in Intel order.
    void put32(Bytes& b, std::uint32_t v) const {
        if (big)
            put16(b, v >> 16), put16(b, v & 0xFFFF);
        else
            put16(b, v & 0xFFFF), put16(b, v >> 16);
    }
    void add(std::uint16_t tag, std::uint16_t type, std::vector<std::uint32_t> v) {
        entries.push_back({tag, type, std::move(v)});
    }
    // Header, then the data blocks, then the directory.
    Bytes finish(const std::vector<Bytes>& blocks, std::uint16_t offsetsTag, std::uint16_t countsTag) {
        // Blocks are appended to the same buffer as the header, so b.size() at any moment is the
        // file offset of whatever is written next.
        Bytes b = big ? Bytes{'M', 'M', 0, 42} : Bytes{'I', 'I', 42, 0};
        put32(b, 0);  // directory offset, patched below
        std::vector<std::uint32_t> offsets, counts;
        for (const Bytes& blk : blocks) {
            offsets.push_back(static_cast<std::uint32_t>(b.size()));
            counts.push_back(static_cast<std::uint32_t>(blk.size()));
            b.insert(b.end(), blk.begin(), blk.end());
        }
        // Without blocks the two tags are left out and their arguments ignored, which is how
        // exifTiff gets a directory with the orientation alone. Otherwise the entries grow here,
        // so a writer is meant for one finish.
        if (!blocks.empty()) {
            add(offsetsTag, 4, offsets);
            add(countsTag, 4, counts);
        }
        // TIFF wants directory entries in ascending tag order. The sort is needed because the
        // offsets and counts come last here and tiffOf adds orientation, tag 274, after tag 277.
        std::sort(entries.begin(), entries.end(), [](auto& a, auto& c) { return a.tag < c.tag; });
        // Arrays that do not fit in an entry go before the directory.
        std::vector<std::uint32_t> arrayAt(entries.size(), 0);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // Type 3 is a 16-bit value; the other type used here, 4, takes 32 bits. Three 16-bit
            // sample depths make 6 bytes and go outside the entry, while one or two fit in its
            // 4-byte field.
            const std::size_t size = e.values.size() * (e.type == 3 ? 2 : 4);
            if (size <= 4) continue;
            // TIFF offsets must be even, so an odd position gets one filler byte first, here and
            // before the directory.
            if (b.size() & 1) b.push_back(0);
            // Zero in arrayAt means that the values sit in the entry itself. No array can really
            // start at 0, because the header occupies the first 8 bytes.
            arrayAt[i] = static_cast<std::uint32_t>(b.size());
            for (auto v : e.values) e.type == 3 ? put16(b, v) : put32(b, v);
        }
        if (b.size() & 1) b.push_back(0);
        const auto dir = static_cast<std::uint32_t>(b.size());
        Bytes patch;
        // The offset is encoded by put32 into a small buffer first, so that it gets the file's
        // byte order, and then replaces the four zero bytes after the signature.
        put32(patch, dir);
        std::copy(patch.begin(), patch.end(), b.begin() + 4);
        put16(b, static_cast<std::uint32_t>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            put16(b, e.tag);
            put16(b, e.type);
            put32(b, static_cast<std::uint32_t>(e.values.size()));
            if (arrayAt[i]) {
                put32(b, arrayAt[i]);
            } else if (e.type == 3) {
                // Short values sit at the front of the field in either byte order: orientation 6
                // in Motorola order is 00 06 00 00. Writing it with put32 would give 00 00 00 06,
                // which reads as 0.
                put16(b, e.values.at(0));
                put16(b, e.values.size() > 1 ? e.values[1] : 0);
            } else {
                put32(b, e.values.at(0));
            }
        }
        // A next-directory offset of zero marks this directory as the last one.
        put32(b, 0);
        return b;
    }
};

// EXIF data: a TIFF structure with only the orientation.
Bytes exifTiff(int orientation, bool big) {
    TiffWriter w{big, {}, {}};
    w.add(0x0112, 3, {static_cast<std::uint32_t>(orientation)});
    return w.finish({}, 0, 0);
}

Bytes jpegWithExif(const QImage& img, int orientation) {
    Bytes jpeg = encodeQt(img, "jpeg", 95);
    Bytes app1{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    const Bytes tiff = exifTiff(orientation, true);  // Motorola order, as many cameras write
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // The segment length counts its own two bytes but not the marker FF E1. The 26-byte TIFF
    // structure plus 10 bytes in front makes 36, so 34 is stored, high byte first whatever order
    // the TIFF data uses.
    const std::size_t len = app1.size() - 2;
    app1[2] = static_cast<std::uint8_t>(len >> 8);
    app1[3] = static_cast<std::uint8_t>(len);
    // Goes in right after the two-byte start marker, ahead of the segments that Qt wrote.
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

void le32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void le24(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 3; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An extended WebP file: VP8X header with the EXIF flag, the image, EXIF.
Bytes webpWithExif(const QImage& img, int orientation) {
    // The WebP case is compared with tolerance 0, so quality 100 has to keep the colours exactly;
    // a lower value would break that check.
    const Bytes simple = encodeQt(img, "webp", 100);
    // Skips the 12 bytes of RIFF, size and WEBP, and keeps the image chunk with its own header to
    // be wrapped again below.
    const Bytes imageChunk(simple.begin() + 12, simple.end());
    Bytes body{'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'};
    // The VP8X chunk holds 10 bytes: one of flags, three reserved, and three each for width and
    // height. Both are stored less one, so a width of 32 is written as 31.
    le32(body, 10);
    body.insert(body.end(), {0x08, 0, 0, 0});
    le24(body, static_cast<std::uint32_t>(img.width() - 1));
    le24(body, static_cast<std::uint32_t>(img.height() - 1));
    body.insert(body.end(), imageChunk.begin(), imageChunk.end());
    const Bytes tiff = exifTiff(orientation, false);
    body.insert(body.end(), {'E', 'X', 'I', 'F'});
    le32(body, static_cast<std::uint32_t>(tiff.size()));
    body.insert(body.end(), tiff.begin(), tiff.end());
    // RIFF chunks are padded to an even length. The filler byte is not counted in the chunk's own
    // size above, but it is part of the size written for the whole file.
    if (tiff.size() & 1) body.push_back(0);
    Bytes file{'R', 'I', 'F', 'F'};
    le32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// RGB TIFF. 8 bits: one uncompressed strip, interleaved. 16 bits: planar,
// 16 x 16 tiles, each tile deflated, as scanners and raw converters write.
Bytes tiffOf(const QImage& img, int orientation, int bits) {
    TiffWriter w{false, {}, {}};
    const auto width = static_cast<std::uint32_t>(img.width()), height = static_cast<std::uint32_t>(img.height());
    w.add(256, 4, {width});
    w.add(257, 4, {height});
    w.add(258, 3, {std::uint32_t(bits), std::uint32_t(bits), std::uint32_t(bits)});
    w.add(262, 3, {2});  // RGB
    w.add(277, 3, {3});
    // Orientation 1 is what a reader assumes when the tag is absent, so leaving it out makes the
    // test cover that default too.
    if (orientation != 1) w.add(0x0112, 3, {std::uint32_t(orientation)});
    std::vector<Bytes> blocks;
    if (bits == 8) {
        Bytes strip;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                strip.insert(strip.end(), {std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p))});
            }
        w.add(259, 3, {1});
        // Rows per strip equals the height, which is what makes the whole picture one strip.
        w.add(278, 4, {height});
        blocks.push_back(strip);
        return w.finish(blocks, 273, 279);
    }
    constexpr int kTile = 16;
    w.add(259, 3, {8});  // deflate
    w.add(284, 3, {2});  // planar
    w.add(322, 3, {kTile});
    w.add(323, 3, {kTile});
    // Planar files list all tiles of one colour before the next, row by row within each, and the
    // offsets follow the order in which blocks are pushed. A 32 x 16 picture gives 2 tiles a
    // plane, 6 in all.
    for (int plane = 0; plane < 3; ++plane)
        for (int ty = 0; ty < img.height(); ty += kTile)
            for (int tx = 0; tx < img.width(); tx += kTile) {
                Bytes raw;
                for (int y = ty; y < ty + kTile; ++y)
                    for (int x = tx; x < tx + kTile; ++x) {
                        // Tiles are always stored whole, so pixels past the right or bottom edge
                        // repeat the last one. With sides of 16 and 32 no tile sticks out; the
                        // clamp matters for other sizes.
                        const QRgb p = img.pixel(std::min(x, img.width() - 1), std::min(y, img.height() - 1));
                        const int c = plane == 0 ? qRed(p) : plane == 1 ? qGreen(p) : qBlue(p);
                        // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535
                        // and 128 becomes 0x8080.
                        const std::uint32_t v = static_cast<std::uint32_t>(c) * 257;  // full 16-bit range
                        // Low byte first, matching the Intel order chosen for the writer at the
                        // top.
                        raw.insert(raw.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
                    }
                uLongf size = compressBound(static_cast<uLong>(raw.size()));
                Bytes packed(size);
                EXPECT_EQ(compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
                packed.resize(size);
                blocks.push_back(packed);
            }
    return w.finish(blocks, 324, 325);
}

class PhotoFormatsTest : public ::testing::Test {
protected:
    void SetUp() override { qt::installPictureDecoder(); }
    // Each test gets its own fixture object and with it its own directory, so equal file names in
    // different tests do not meet.
    TempDir dir;
};

}  // namespace

TEST_F(PhotoFormatsTest, ExifOrientationsShowUpright) {
    struct Kind {
        const char* ext;
        Bytes (*make)(const QImage&, int);
        // Largest difference allowed per colour channel: wide for lossy JPEG, none where the file
        // keeps the colours exactly.
        int tolerance;
    };
    const Kind kinds[] = {
        {"jpg", jpegWithExif, 40},
        {"webp", webpWithExif, 0},
        {"tif", [](const QImage& img, int o) { return tiffOf(img, o, 8); }, 0},
    };
    for (const Kind& k : kinds)
        for (int o = 1; o <= 8; ++o) {
            SCOPED_TRACE(std::string(k.ext) + " orientation " + std::to_string(o));
            const Bytes bytes = k.make(storedFor(o), o);
            // Checks the orientation reader by itself first, so that a failure shows whether the
            // tag was misread or the turn was applied wrongly.
            EXPECT_EQ(exifOrientation(bytes, findPictureFormat(k.ext)->codec), o);
            const fs::path file = dir.path() / ("photo" + std::to_string(o) + "." + k.ext);
            writeBytes(file, bytes);
            auto r = loadPicture(file);
            ASSERT_TRUE(r.ok()) << r.error();
            expectUpright(*r, k.tolerance);
        }
}

TEST_F(PhotoFormatsTest, BrokenExifDataLeavesThePictureAsStored) {
    // The intact data says 6, so a result of 1 for the shortened copy can come just from the
    // fallback. Cutting 8 of the 26 bytes leaves the header, the entry count and the entry's tag,
    // type and count, but not its value.
    const Bytes good = exifTiff(6, false);
    const std::vector<Bytes> cases = {
        {},
        {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F},            // directory beyond the end
        Bytes(good.begin(), good.begin() + good.size() - 8),  // entry cut short
        exifTiff(9, false),                                   // no such orientation
        exifTiff(0, true),
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(tiffOrientation(cases[i]), 1) << i;
    // A JPEG whose segment length runs past the end.
    Bytes jpeg{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xF0, 'E', 'x', 'i', 'f', 0, 0};
    // The segment claims 0xFFF0 = 65520 bytes, while the whole array has 12.
    EXPECT_EQ(exifOrientation(jpeg, "jpeg"), 1);
}

TEST_F(PhotoFormatsTest, SixteenBitPlanarTiledTiffLoads) {
    // One upright file and one stored on its side, so that turning is also checked on the deep
    // format.
    for (int o : {1, 6}) {
        SCOPED_TRACE(o);
        const fs::path file = dir.path() / ("deep" + std::to_string(o) + ".tiff");
        writeBytes(file, tiffOf(storedFor(o), o, 16));
        auto r = loadPicture(file);
        ASSERT_TRUE(r.ok()) << r.error();
        // One step of tolerance allows for rounding when 16 bits are reduced to 8.
        expectUpright(*r, 1);
    }
}

TEST_F(PhotoFormatsTest, SvgRendersAtTheRequestedSize) {
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='5' viewBox='0 0 10 5'>"
        "<rect x='0' y='0' width='5' height='5' fill='#ff0000'/>"
        "<rect x='5' y='0' width='5' height='5' fill='#0000ff'/></svg>";
    // The extension is in capitals on purpose: the format must be found whatever the case.
    const fs::path file = dir.path() / "drawing.SVG";
    std::ofstream(file) << svg;
    auto natural = loadPicture(file);
    ASSERT_TRUE(natural.ok()) << natural.error();
    EXPECT_EQ(natural->size(), (gfx::Size{10, 5}));

    // Forty times the natural size, so the border between the colours, at x = 5 in the drawing,
    // falls at x = 200. Enlarging a 10 x 5 bitmap smoothly would blur a wide band there.
    auto big = loadPicture(file, {400, 200});
    ASSERT_TRUE(big.ok()) << big.error();
    ASSERT_EQ(big->size(), (gfx::Size{400, 200}));
    EXPECT_EQ(big->at(100, 100), makePixel(255, 0, 0));
    EXPECT_EQ(big->at(300, 100), makePixel(0, 0, 255));
    // Sharp at that size: the edge between the halves is one pixel wide.
    EXPECT_EQ(big->at(198, 100), makePixel(255, 0, 0));
    EXPECT_EQ(big->at(201, 100), makePixel(0, 0, 255));
}

namespace {
std::string svgOfRects(int count) {
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>";
    // The x position wraps at 100, so the rectangles stay inside the picture however many there
    // are.
    for (int i = 0; i < count; ++i) svg += "<rect x='" + std::to_string(i % 100) + "' y='0' width='1' height='1'/>";
    return svg + "</svg>";
}

// gzip-wrapped deflate of `text` repeated `times` times, streamed so that a
// large inflated size costs little memory here.
Bytes gzipOf(const std::string& text, int times) {
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out;
    std::vector<std::uint8_t> chunk(1 << 16);
    // One pass more than times: the last one brings no input and asks zlib to finish, which writes
    // out what it still holds and the trailer.
    for (int i = 0; i <= times; ++i) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        zs.avail_in = i < times ? static_cast<uInt>(text.size()) : 0;
        const int flush = i < times ? Z_NO_FLUSH : Z_FINISH;
        // A full output chunk may mean that more is waiting, so deflate runs again until it leaves
        // some room unused. The input is used up by then.
        do {
            zs.next_out = chunk.data();
            zs.avail_out = static_cast<uInt>(chunk.size());
            deflate(&zs, flush);
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - zs.avail_out));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}
}  // namespace

TEST_F(PhotoFormatsTest, SvgBombsAreRefusedBeforeTheyAreParsed) {
    const std::string small = svgOfRects(100);
    Bytes damaged = gzipOf(small, 1);
    // Half a gzip file starts correctly but ends in the middle of the data, without its trailer.
    damaged.resize(damaged.size() / 2);
    const std::string padding(1 << 20, ' ');
    // The opening tag and 1 MiB of spaces, 64 times over: more than 64 MiB once inflated, from a
    // small file. It is not even well-formed XML.
    const Bytes bomb = gzipOf("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>" + padding, 64);
    // 300000 elements come to about 12 MB of text, much less than the bomb inflates to, so this
    // case is about the number of elements.
    const std::string many = svgOfRects(300000);
    struct Case {
        const char* name;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"small.svg", Bytes(small.begin(), small.end()), true},
        {"small.svgz", gzipOf(small, 1), true},
        {"many.svg", Bytes(many.begin(), many.end()), false},
        {"many.svgz", gzipOf(many, 1), false},
        {"bomb.svgz", bomb, false},
        {"bomb.svg", bomb, false},  // compressed data under the plain name is inflated the same way
        {"damaged.svgz", damaged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path() / c.name;
        writeBytes(file, c.bytes);
        auto r = loadPicture(file);
        EXPECT_EQ(r.ok(), c.loads) << (r.ok() ? std::string() : r.error());
        if (r.ok()) {
            EXPECT_EQ(r->size(), (gfx::Size{100, 100}));
        }
    }
}

TEST_F(PhotoFormatsTest, ASlowSvgGivesUpOnceItIsNoLongerWanted) {
    // Within the element limit, but each element covers most of the picture
    // half transparently: seconds to draw, and no way to interrupt it.
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000'>";
    for (int i = 0; i < 3000; ++i)
        svg += "<path d='M" + std::to_string(i % 1000) + ",0 C 10,20 30,40 " + std::to_string(i * 7 % 1000) +
               ",1000 Z' fill='#c04020' opacity='0.5'/>";
    svg += "</svg>";
    const fs::path file = dir.path() / "slow.svg";
    std::ofstream(file) << svg;

    // Outlives both the thread and the cancel scope, which refer to it.
    std::atomic<bool> cancelled{false};
    std::thread canceller([&] {
        while (detachedDecodesRunning() == 0) std::this_thread::yield();
        // Set once a detached decode is seen running, so the cancel arrives during the drawing and
        // not before loadPicture has begun. The thread ends just when that has happened.
        cancelled = true;
    });
    // A placeholder, needed because r is assigned inside the block but examined after it. Its text
    // would show if the assignment did not happen.
    Result<gfx::Bitmap> r = Error{"not run"};
    {
        // The inner block limits the cancel flag to this one load.
        const DecodeCancelScope scope(cancelled);
        r = loadPicture(file);
    }
    canceller.join();
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("no longer wanted"), std::string::npos) << r.error();
    // The drawing goes on alone and ends by itself.
    for (int i = 0; i < 6000 && detachedDecodesRunning() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits at most 6000 * 10 ms, one minute. Reaching zero shows that the
    // abandoned drawing does finish, and that it does not run on into later tests.
    EXPECT_EQ(detachedDecodesRunning(), 0);
}

// JPEG XL, AVIF and HEIC photos made by the tools at hand; a row whose tool
// is missing or cannot write that format is skipped.
TEST_F(PhotoFormatsTest, NewerPhotoFormatsLoad) {
    const fs::path png = dir.path() / "upright.png";
    writeBytes(png, encodeQt(storedFor(1), "png"));
    const std::string in = "'" + png.string() + "'";
    struct Row {
        const char* ext;
        std::string command;  // writes OUT
    };
    const Row rows[] = {
        {"jxl", "ffmpeg -v error -y -i " + in + " -c:v libjxl -distance 0.5 OUT"},
        {"avif", "ffmpeg -v error -y -i " + in + " -c:v libaom-av1 -crf 10 -still-picture 1 -pix_fmt yuv444p OUT"},
        {"heic", "convert " + in + " -quality 95 OUT"},
    };
    std::string skipped;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ext);
        const fs::path out = dir.path() / (std::string("photo.") + row.ext);
        std::string cmd = row.command;
        cmd.replace(cmd.find("OUT"), 3, "'" + out.string() + "'");
        // A missing tool gives a non-zero status. The file is checked as well, since a tool may
        // report success without writing it.
        if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0 || !fs::exists(out)) {
            skipped += std::string(" ") + row.ext;
            continue;
        }
        auto r = loadPicture(out);
        ASSERT_TRUE(r.ok()) << r.error();
        expectUpright(*r, 48);
    }
    // Skipping comes after the loop, so formats whose tool is present have been checked by then,
    // and the message names the rest.
    if (!skipped.empty()) GTEST_SKIP() << "no encoder here for" << skipped;
}

TEST_F(PhotoFormatsTest, TruncatedTiffFailsEveryTimeItIsReadFromAnyThread) {
    // Qt rejects the cut file and the fallback library fails on it too. Each
    // later read must fail the same way, never abort (the fallback's libtiff
    // error handler once outlived its decode), also while other threads read
    // TIFF files that the fallback decodes.
    const Bytes whole = tiffOf(storedFor(1), 1, 16);
    Bytes cut = whole;
    // The directory is the last thing tiffOf writes, so losing the final third of the file takes
    // away at least part of it.
    cut.resize(whole.size() * 2 / 3);
    const fs::path good = dir.path() / "deep.tiff", broken = dir.path() / "cut.tiff";
    writeBytes(good, whole);
    writeBytes(broken, cut);
    // Repeated on one thread first, to catch state that a failed read leaves behind for the next
    // one.
    for (int round = 0; round < 3; ++round) EXPECT_FALSE(loadPicture(broken).ok()) << round;

    // The threads just count, and the checks follow after the join: 4 threads with 5 rounds each
    // should give 20 of both.
    std::atomic<int> decoded{0}, refused{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                // Good and broken files alternate within each thread, so a failure in one thread
                // can overlap a successful decode in another.
                if (loadPicture(good).ok()) ++decoded;
                if (!loadPicture(broken).ok()) ++refused;
            }
        });
    for (auto& r : readers) r.join();
    EXPECT_EQ(decoded, 20);
    EXPECT_EQ(refused, 20);
}
