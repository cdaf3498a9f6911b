// Flash frame sizes from the movie header: the bit fields, the rounding with
// ties to even, compressed headers, and files that are not movies.
#include <gtest/gtest.h>

#include <lzma.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "media/FlashSize.h"

using namespace qv;
using namespace qv::media;

namespace {

// A frame rectangle with nbits-wide fields, MSB first, padded to bytes.
std::vector<std::uint8_t> rect(int nbits, std::uint32_t xmin, std::uint32_t xmax, std::uint32_t ymin,
                               std::uint32_t ymax) {
    // A five-bit field width comes first, then four values of that width. With nbits 15 that makes
    // 5 + 4 * 15 = 65 bits, rounded up to 9 bytes with 7 zero bits at the end.
    std::vector<bool> bits;
    for (int i = 4; i >= 0; --i) bits.push_back((nbits >> i) & 1);
    for (std::uint32_t v : {xmin, xmax, ymin, ymax})
        for (int i = nbits - 1; i >= 0; --i) bits.push_back((v >> i) & 1);
    std::vector<std::uint8_t> out((bits.size() + 7) / 8);
    // Bit i lands in byte i / 8, counted from the top bit down: bit 9 sets 0x40 in byte 1. The
    // vector starts zeroed, so clear bits need no write.
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    return out;
}

// Header + rectangle + frame rate and count, as an uncompressed movie body.
std::vector<std::uint8_t> body(const std::vector<std::uint8_t>& r) {
    const std::uint8_t tail[] = {0x00, 0x18, 0x01, 0x00, 0x40, 0x00, 0x00, 0x00};  // 24 fps, 1 frame, end tag
    std::vector<std::uint8_t> b(r.size() + sizeof tail);
    std::copy(r.begin(), r.end(), b.begin());
    std::copy(std::begin(tail), std::end(tail), b.begin() + static_cast<std::ptrdiff_t>(r.size()));
    return b;
}

std::vector<std::uint8_t> movie(char sig, const std::vector<std::uint8_t>& payload) {
    // Bytes 4 to 7, where a movie header keeps its length, stay zero, so the tests that accept
    // these movies also show that the reader does not depend on that value.
    std::vector<std::uint8_t> m(8 + payload.size(), 0);
    m[0] = static_cast<std::uint8_t>(sig);
    m[1] = 'W';
    m[2] = 'S';
    m[3] = 10;
    std::copy(payload.begin(), payload.end(), m.begin() + 8);
    return m;
}

std::vector<std::uint8_t> zlibbed(const std::vector<std::uint8_t>& b) {
    // n goes in as the worst-case size and comes back as the number of bytes written; without the
    // resize below, the unused tail would become part of the movie.
    uLongf n = compressBound(static_cast<uLong>(b.size()));
    std::vector<std::uint8_t> out(n);
    EXPECT_EQ(compress(out.data(), &n, b.data(), static_cast<uLong>(b.size())), Z_OK);
    out.resize(n);
    return out;
}

// ZWS layout: compressed length, 5 property bytes, raw LZMA data.
std::vector<std::uint8_t> lzmaed(const std::vector<std::uint8_t>& b) {
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 6);
    lzma_stream s = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_encoder(&s, &opt), LZMA_OK);
    // The 1024 spare bytes leave room for the header and for input that does not shrink, so a
    // single lzma_code call can reach LZMA_STREAM_END.
    std::vector<std::uint8_t> out(b.size() + 1024);
    s.next_in = b.data();
    s.avail_in = b.size();
    s.next_out = out.data();
    s.avail_out = out.size();
    EXPECT_EQ(lzma_code(&s, LZMA_FINISH), LZMA_STREAM_END);
    out.resize(out.size() - s.avail_out);
    lzma_end(&s);
    // .lzma: 5 props, 8 size, data. ZWS drops the size and adds a length.
    std::vector<std::uint8_t> z;
    // 13 is the .lzma header, 5 property bytes plus 8 size bytes, so len counts the raw data
    // alone. It is stored low byte first.
    const auto len = static_cast<std::uint32_t>(out.size() - 13);
    for (int i = 0; i < 4; ++i) z.push_back(static_cast<std::uint8_t>(len >> (8 * i)));
    z.insert(z.end(), out.begin(), out.begin() + 5);
    z.insert(z.end(), out.begin() + 13, out.end());
    return z;
}

}  // namespace

TEST(FlashSize, RectangleFieldsAndRoundingToEven) {
    struct Case {
        int nbits;
        std::uint32_t x0, x1, y0, y1;
        // Coordinates are in twentieths of a pixel, and half a pixel is added before rounding:
        // 11020 / 20 + 0.5 = 551.5, a tie that goes to the even 552.
        gfx::Size want;
    };
    const Case cases[] = {
        {15, 0, 11000, 0, 8000, {550, 400}},           // 550.5 and 400.5 go to the even neighbours
        {15, 0, 11020, 0, 8000, {552, 400}},           // 551.5 goes up to 552
        {16, 20, 20 + 20 * 33, 40, 40 + 10, {34, 1}},  // offsets are subtracted; 33.5 -> 34, 1.0 -> 1
        {0, 0, 0, 0, 0, {0, 0}},                       // empty rectangle: 0.5 rounds to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x1);
        auto r = rect(c.nbits, c.x0, c.x1, c.y0, c.y1);
        // The empty rectangle packs into a single byte, so it is padded with zeros to the nine
        // bytes that the widest fields need: 5 + 4 * 16 = 69 bits.
        r.resize(std::max<std::size_t>(r.size(), 9));
        EXPECT_EQ(flashRectSize(r), c.want);
    }
    // Field widths above 16 are read as 16, so nine bytes always suffice.
    std::vector<std::uint8_t> wide(9, 0);
    // Puts 31 into the top five bits. Taken literally, the fields would need 5 + 4 * 31 = 129
    // bits, far more than nine bytes hold.
    wide[0] = 31 << 3;
    EXPECT_EQ(flashRectSize(wide), (gfx::Size{0, 0}));
}

TEST(FlashSize, CompressedAndUncompressedMoviesAgree) {
    const auto b = body(rect(15, 0, 11000, 0, 8000));
    for (const auto& m : {movie('F', b), movie('C', zlibbed(b)), movie('Z', lzmaed(b))}) {
        SCOPED_TRACE(static_cast<char>(m[0]));
        auto s = flashSizeFromBytes(m);
        ASSERT_TRUE(s.ok()) << s.error();
        EXPECT_EQ(*s, (gfx::Size{550, 400}));
    }
}

TEST(FlashSize, NotAMovieOrBrokenHeader) {
    const auto b = body(rect(15, 0, 11000, 0, 8000));
    auto truncatedZlib = zlibbed(b);
    // Four bytes hold the two-byte zlib header and the very start of the deflate data, so the
    // header looks right but no full rectangle can come out.
    truncatedZlib.resize(4);
    const std::vector<std::vector<std::uint8_t>> bad{
        {},
        {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        movie('F', {0x78}),                           // shorter than a rectangle
        movie('C', {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),  // not zlib data
        movie('C', truncatedZlib),
        movie('Z', {1, 2, 3}),
    };
    for (const auto& m : bad) EXPECT_FALSE(flashSizeFromBytes(m).ok());
    EXPECT_FALSE(readFlashSize("/nonexistent/movie.swf").ok());
}

TEST(FlashSize, CommandLinePrintsWidthAndHeight) {
    const auto exe = std::filesystem::path(QV_BINARY_DIR) / "bin" / "quorvel";
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "quorvel not built";
    const auto dir = std::filesystem::temp_directory_path();
    const auto swf = dir / "qv_cli_movie.swf";
    const auto txt = dir / "qv_cli_not_movie.swf";
    const auto out = dir / "qv_cli_out.txt";
    const auto m = movie('C', zlibbed(body(rect(15, 0, 11020, 0, 8000))));
    // The temporary stream closes at the end of the statement, so the program started later finds
    // the whole file.
    std::ofstream(swf, std::ios::binary)
        .write(reinterpret_cast<const char*>(m.data()), static_cast<std::streamsize>(m.size()));
    std::ofstream(txt) << "hello";
    auto run = [&](const std::filesystem::path& f) {
        // Both output streams go to one file, so the same helper picks up the size on success and
        // the message on failure.
        const std::string cmd = "'" + exe.string() + "' flash-size '" + f.string() + "' >'" + out.string() + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::make_pair(WEXITSTATUS(rc), text);
    };
    EXPECT_EQ(run(swf), std::make_pair(0, std::string("552 400\n")));
    auto [rc, msg] = run(txt);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(msg.find("not a Flash movie"), std::string::npos);
    std::filesystem::remove(swf);
    std::filesystem::remove(txt);
    std::filesystem::remove(out);
}
