// The byte layout of blocks and trailers, and reading blocks from packages
// that cannot be trusted.
#include <gtest/gtest.h>
#include <zlib.h>

#include "TestUtil.h"
#include "package/BlockCodec.h"
#include "package/PackageFormat.h"

namespace qv::package {
namespace {

using namespace test;

// Builds trailers, blocks and small packages, reads them back and compares. The format tests check
// exact bytes and let zlib itself inflate the blocks through inflateAll, so that a mistake shared
// by the project's own writer and reader would still show. The reader tests put blocks into a
// HandPackage, whose add returns the BlockRef that the PackageReader calls then take. Bad
// references and damaged streams go through the same calls, and a good block read afterwards with
// the same reader shows that a failure leaves it usable.
Bytes inflateAll(const Bytes& stream, std::size_t n) {
    Bytes out(n);
    uLongf len = static_cast<uLongf>(n);
    // n is also the room for the output, so a stream that inflates to more than n bytes does not
    // return Z_OK.
    EXPECT_EQ(uncompress(out.data(), &len, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    // uncompress has set len to the bytes it produced. A stream that is too short thus gives a
    // shorter result, and the caller's comparison fails.
    out.resize(len);
    return out;
}

TEST(PackageFormat, TrailerLayoutIsLittleEndian) {
    TPackageTrailer t{7, 1, 0x01020304, 0x0A0B};
    const auto b = encodeTrailer(t);
    // Four fields of four bytes each, low byte first: 0x01020304 becomes 4, 3, 2, 1 and 0x0A0B
    // becomes 0x0B, 0x0A, 0, 0. The distinct bytes would show any swap.
    const Bytes expect{7, 0, 0, 0, 1, 0, 0, 0, 4, 3, 2, 1, 0x0B, 0x0A, 0, 0};
    EXPECT_EQ(Bytes(b.begin(), b.end()), expect);
    EXPECT_EQ(decodeTrailer(b), t);
    EXPECT_TRUE(decodeTrailer(b).selfInstalling());
    // Any nonzero kind counts as self-installing.
    TPackageTrailer other{0, 5, -1, 0};
    EXPECT_TRUE(decodeTrailer(encodeTrailer(other)).selfInstalling());
    // The position is signed and must come back as -1, not as a large positive number.
    EXPECT_EQ(decodeTrailer(encodeTrailer(other)).IniFilePos, -1);
}

TEST(PackageFormat, FileExtensionKeepsDotAndCase) {
    // Only a dot after the last slash or backslash counts, so the dots in dir.x and dir.d give no
    // extension. Of several dots the last one wins, and a final dot is an extension by itself.
    const std::pair<const char*, const char*> cases[] = {
        {"/pics/Photo.JPG", ".JPG"}, {"song.mp3", ".mp3"},
        {"C:\\dir.x\\noext", ""},    {"/dir.d/noext", ""},
        {"archive.tar.gz", ".gz"},   {"", ""},
        {"trailingdot.", "."},       {"C:\\Movies\\clip.Swf", ".Swf"},
    };
    for (auto [name, ext] : cases) EXPECT_EQ(fileExtension(name), ext) << name;
}

TEST(PackageFormat, BlockHoldsLengthAndOneLevel6ZlibStream) {
    for (bool zlibOnly : {false, true}) {
        for (const Bytes& data : {Bytes{}, sampleBytes(100000, 1, false), sampleBytes(70000, 2)}) {
            const Bytes block = zlibOnly ? compressBlockZlib(data) : compressBlock(data);
            // Four length bytes plus the two bytes of the zlib header. This must hold before
            // block[4] and block[5] are read.
            ASSERT_GE(block.size(), 6u);
            EXPECT_EQ(getLe32(block.data()), data.size());
            EXPECT_EQ(block[4], 0x78);
            EXPECT_EQ(block[5], 0x9C);
            EXPECT_EQ(inflateAll(Bytes(block.begin() + 4, block.end()), data.size()), data);
        }
    }
}

// A block compressed in pieces: header, the pieces' deflate data end to
// end, the Adler-32 of the whole. zlib and the package reader both inflate
// it to the file, whatever the pieces hold and wherever the file ends.
TEST(PackageFormat, BlockInPiecesIsOneZlibStream) {
    const std::size_t p = kBlockPieceSize;
    Bytes zeros(p + 5, 0);
    Bytes mixed = sampleBytes(2 * p + 3000, 5);
    mixed.insert(mixed.end(), zeros.begin(), zeros.end());  // compressible at the end
    // The sizes probe the piece boundary: p + 1 leaves a last piece of one byte, 2 * p ends
    // exactly on a boundary, and mixed has 3 * p + 3005 bytes.
    for (const Bytes& data : {sampleBytes(p + 1, 6), sampleBytes(2 * p, 7, false), zeros, mixed}) {
        Bytes block = pieceBlockHead(static_cast<std::uint32_t>(data.size()));
        // 1 is the Adler-32 of no bytes, so combining it with the first piece gives that piece's
        // own sum.
        std::uint32_t adler = 1;
        for (std::size_t at = 0; at < data.size(); at += p) {
            const std::span<const std::uint8_t> piece(data.data() + at, std::min(p, data.size() - at));
            // The flag is true for the last piece alone. With 2 * p bytes it is false at 0 and
            // true at p, so no empty piece follows. Ending the stream earlier would make zlib stop
            // before the remaining pieces.
            const Bytes raw = deflatePiece(piece, at + p >= data.size());
            block.insert(block.end(), raw.begin(), raw.end());
            // Combining needs the length of the piece being appended, and the pieces must be taken
            // in file order, since Adler-32 depends on position.
            adler = combineAdler32(adler, adler32Of(piece), piece.size());
        }
        const Bytes tail = pieceBlockTail(adler);
        block.insert(block.end(), tail.begin(), tail.end());
        EXPECT_EQ(inflateAll(Bytes(block.begin() + 4, block.end()), data.size()), data) << data.size();
        HandPackage pkg;
        const BlockRef ref = pkg.add(block);
        const auto read = PackageReader::open(pkg.path)->readBlock(ref);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(*read, data) << data.size();
    }
}

TEST(PackageReader, ReadsBlocksAtTheirPositions) {
    HandPackage pkg;
    const Bytes a = sampleBytes(5000, 3), b = sampleBytes(300000, 4, false);
    const BlockRef ra = pkg.add(compressBlock(a));
    const BlockRef rb = pkg.add(compressBlock(b));
    // The first block does not start at the beginning of the file, so a reader that ignored
    // FilePos would inflate the wrong bytes.
    EXPECT_EQ(ra.FilePos, 3000);
    auto reader = PackageReader::open(pkg.path);
    ASSERT_TRUE(reader.ok());
    // Out of order, and the same block twice.
    EXPECT_EQ(reader->readBlock(rb).value(), b);
    EXPECT_EQ(reader->readBlock(ra).value(), a);
    EXPECT_EQ(reader->readBlock(rb).value(), b);
    // An empty file is a valid block too.
    const BlockRef re = pkg.add(compressBlock({}));
    // The package has grown since the first reader was opened, so the added block is read through
    // a new one.
    auto again = PackageReader::open(pkg.path);
    EXPECT_TRUE(again->readBlock(re).value().empty());
}

// Large blocks go through several buffers (and a writer thread when
// streamed); runs of zeros leave output pending after the last input byte.
TEST(PackageReader, LargeBlocksInflateWhole) {
    HandPackage pkg;
    const Bytes zeros(9 << 20, 0);
    const Bytes noise = sampleBytes(6 << 20, 7);
    const Bytes text = sampleBytes((5 << 20) + 123, 8, false);
    // The list points at the three buffers above instead of copying megabytes, so they must stay
    // alive and unchanged until the loop below is done.
    std::vector<std::pair<BlockRef, const Bytes*>> blocks;
    for (const Bytes* data : {&zeros, &noise, &text}) {
        blocks.emplace_back(pkg.add(compressBlock(*data)), data);
        blocks.emplace_back(pkg.add(compressBlockZlib(*data)), data);
    }
    auto reader = PackageReader::open(pkg.path);
    for (const auto& [ref, data] : blocks) {
        // Compared inside EXPECT_TRUE because EXPECT_EQ would try to print the contents of both
        // buffers on a mismatch.
        EXPECT_TRUE(reader->readBlock(ref).value() == *data);
        const fs::path copy = pkg.dir / "block.bin";
        File out(copy, File::Mode::Write);
        ASSERT_TRUE(reader->inflateBlockToFile(ref, out).ok());
        // The file is closed before it is read back, so that no output is still pending when
        // readAll opens it.
        ASSERT_TRUE(out.close());
        EXPECT_TRUE(readAll(copy) == *data);
    }
}

// Large blocks reach a file through a second thread that writes while the
// next piece inflates; a stream that lies still fails there, part way or at
// its very end, and the reader goes on working.
TEST(PackageReader, LargeBlocksThatLieFailOnTheWayToAFile) {
    HandPackage pkg;
    const Bytes data = sampleBytes(6 << 20, 5);  // stored as it is: six pieces of stream
    const BlockRef good = pkg.add(compressBlock(data));
    // The stream itself is intact and only the claimed length is off by one, so the lie shows no
    // earlier than the end of the data.
    const BlockRef fewer = pkg.addClaiming(static_cast<std::uint32_t>(data.size() + 1), data);
    const BlockRef more = pkg.addClaiming(static_cast<std::uint32_t>(data.size() - 1), data);
    Bytes block = compressBlock(data);
    // XOR with a nonzero value changes the byte whatever it was, so the damage can never turn out
    // to be none.
    block[block.size() / 2] ^= 0x55;  // caught by the checksum at the end
    const BlockRef damaged = pkg.add(block);
    const std::pair<const char*, BlockRef> cases[] = {
        {"stream cut short by the reference", {good.FilePos, good.FileSize / 2}},
        {"inflates to fewer bytes", fewer},
        {"inflates to more bytes", more},
        {"damaged in the middle", damaged},
    };
    auto reader = PackageReader::open(pkg.path);
    ASSERT_TRUE(reader.ok());
    const fs::path copy = pkg.dir / "block.bin";
    for (const auto& [what, ref] : cases) {
        File out(copy, File::Mode::Write);
        EXPECT_FALSE(reader->inflateBlockToFile(ref, out).ok()) << what;
    }
    // Same reader, after four failed calls: nothing left over from them may spoil a good block.
    File out(copy, File::Mode::Write);
    ASSERT_TRUE(reader->inflateBlockToFile(good, out).ok());
    ASSERT_TRUE(out.close());
    EXPECT_TRUE(readAll(copy) == data);
}

TEST(PackageReader, RejectsHostileReferencesAndStreams) {
    HandPackage pkg;
    const Bytes data = sampleBytes(20000, 5, false);
    const BlockRef good = pkg.add(compressBlock(data));
    const BlockRef fewer = pkg.addClaiming(static_cast<std::uint32_t>(data.size() + 1), data);
    const BlockRef more = pkg.addClaiming(static_cast<std::uint32_t>(data.size() - 1), data);
    // Claims almost 4 GB for 20000 bytes of data. Deflate expands at most about 1032 to 1, so a
    // stream for that length would need more than 4 MB.
    const BlockRef huge = pkg.addClaiming(0xFFFFFFF0u, data);
    Bytes garbage = sampleBytes(500, 6);
    // A believable length replaces the first four bytes, so the block has to be refused for its
    // stream and not for its claim.
    putLe32(garbage.data(), 1000);
    const BlockRef junk = pkg.add(garbage);
    Bytes cut = compressBlock(data);
    // Unlike the case where the reference is shortened, this reference matches what the package
    // holds, and the stream itself ends too early.
    cut.resize(cut.size() / 2);
    const BlockRef truncated = pkg.add(cut);
    // Taken after the last add, so that position size - 10 with 100 bytes really runs 90 bytes
    // past the end.
    const auto size = static_cast<std::int32_t>(pkg.file.size());

    // The references come first, then the streams. In the 2 GB case position and size each fit
    // into 32 signed bits but their sum does not, so a bounds check adding them in that type would
    // overflow.
    const std::pair<const char*, BlockRef> cases[] = {
        {"absent", kNoBlock},
        {"size zero", {good.FilePos, 0}},
        {"size below 4", {good.FilePos, 3}},
        {"negative position", {-5, 100}},
        {"past the end", {size - 10, 100}},
        {"beyond 2 GB", {0x7FFFFFF0, 0x7FFFFFF0}},
        {"stream cut short by the reference", {good.FilePos, good.FileSize - 8}},
        {"inflates to fewer bytes", fewer},
        {"inflates to more bytes", more},
        {"claims more than a stream can hold", huge},
        {"not a zlib stream", junk},
        {"truncated stream", truncated},
    };
    auto reader = PackageReader::open(pkg.path);
    ASSERT_TRUE(reader.ok());
    for (const auto& [what, ref] : cases) {
        EXPECT_FALSE(reader->readBlock(ref).ok()) << what;
        std::size_t seen = 0;
        EXPECT_FALSE(reader
                         ->inflateBlock(ref,
                                        [&](std::span<const std::uint8_t> p) {
                                            seen += p.size();
                                            return true;
                                        })
                         .ok())
            << what;
        // Some output may arrive before the fault is found, but never more than the 20000 bytes
        // that were really compressed, whatever the block claims.
        EXPECT_LE(seen, data.size()) << what;
        File out(pkg.dir / "block.bin", File::Mode::Write);
        EXPECT_FALSE(reader->inflateBlockToFile(ref, out).ok()) << what;
    }
    // The reader still works after all of that.
    EXPECT_EQ(reader->readBlock(good).value(), data);
}

TEST(PackageReader, TrailerMustPointInsideTheFile) {
    ScratchDir dir;
    Bytes file = sampleBytes(100, 1);
    const Bytes block = compressBlock(sampleBytes(10, 2));
    const auto pos = static_cast<std::int32_t>(file.size());
    file.insert(file.end(), block.begin(), block.end());
    auto withTrailer = [&](TPackageTrailer t) {
        // A fresh copy for each call, so the new trailer is the last thing in the file and earlier
        // ones do not pile up.
        Bytes f = file;
        const auto tb = encodeTrailer(t);
        f.insert(f.end(), tb.begin(), tb.end());
        writeAll(dir / "s.scr", f);
        return readTrailer(dir / "s.scr");
    };
    const auto size = static_cast<std::int32_t>(block.size());
    // The block ends exactly where the trailer begins, which makes this the largest size still
    // valid at pos. One byte more, as below, reaches into the trailer.
    auto ok = withTrailer({0, 1, pos, size});
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok->iniRef(), (BlockRef{pos, size}));
    EXPECT_FALSE(withTrailer({0, 0, pos, size + 1}).ok());  // overlaps the trailer
    EXPECT_FALSE(withTrailer({0, 0, -1, 0}).ok());
    // Two bytes cannot even hold the four-byte length that starts a block.
    EXPECT_FALSE(withTrailer({0, 0, pos, 2}).ok());
    // One byte less than the 16 of a trailer.
    writeAll(dir / "short.scr", Bytes(15, 0));
    EXPECT_FALSE(readTrailer(dir / "short.scr").ok());
    EXPECT_FALSE(readTrailer(dir / "missing.scr").ok());
}

}  // namespace
}  // namespace qv::package
