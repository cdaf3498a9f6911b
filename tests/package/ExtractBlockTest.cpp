// ExtractBlock: the three modes, temporary file naming and what failures
// leave behind.
#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/mount.h>
#endif

#include "TestUtil.h"
#include "gfx/BmpIO.h"
#include "package/BlockCodec.h"
#include "package/ExtractBlock.h"

namespace qv::package {
namespace {

using namespace test;

// The saver is a package assembled by hand, while extracted files go to tempDir, so a test can
// list tempDir to see what an extraction left there. saver and pkgDir are references into pkg,
// which must therefore stay declared before them: members are initialised in declaration order.
struct ExtractFixture : ::testing::Test {
    HandPackage pkg;
    ScratchDir tempDir;
    const fs::path& saver = pkg.path;
    const fs::path& pkgDir = pkg.dir.path();

    BlockRef add(const Bytes& block) { return pkg.add(block); }
    BlockExtractor extractor(PictureFileLoader loader = {}) { return BlockExtractor(saver, tempDir.path(), loader); }
};

// Colours alternate with the parity of x + y: pixel (0, 0) is 0xFFAABBCC and (1, 0) is 0xFF112233.
// Unequal sides let a comparison catch swapped dimensions.
gfx::Bitmap checker() {
    gfx::Bitmap b(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) b.at(x, y) = ((x + y) & 1) ? 0xFF112233u : 0xFFAABBCCu;
    return b;
}

TEST_F(ExtractFixture, FileModeWritesExactBytesUnderAFreshTmpName) {
    // 3 << 20 is 3,145,728 bytes.
    const Bytes video = sampleBytes(3 << 20, 12);  // several inflate pieces
    const BlockRef r = add(compressBlock(video));
    auto ex = extractor();
    std::string first, second;
    std::optional<gfx::Bitmap> none;
    ASSERT_TRUE(ex.ExtractBlock(emFile, ".Avi", r.FilePos, r.FileSize, first, none));
    // The same reference is extracted a second time while the first file still exists, so the
    // extractor has to find another name.
    ASSERT_TRUE(ex.ExtractBlock(emFile, ".Avi", r.FilePos, r.FileSize, second, none));
    EXPECT_NE(first, second);
    for (const auto& name : {first, second}) {
        const fs::path p(name);
        EXPECT_EQ(p.parent_path(), tempDir.path());
        // rfind with position 0 can match at the very start only, which makes this a "starts with
        // tmp" test.
        EXPECT_EQ(p.filename().string().rfind("tmp", 0), 0u) << name;
        EXPECT_EQ(p.extension(), ".Avi");
        EXPECT_EQ(readAll(p), video);
    }
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(extractBusyCount(), 0);
}

TEST_F(ExtractFixture, BlockWithoutExtensionIsAFileWithoutExtensionOrABitmap) {
    const gfx::Bitmap pic = checker();
    const BlockRef r = add(compressBlock(savePictureAsBitmap(pic)));
    auto ex = extractor();
    std::string name;
    std::optional<gfx::Bitmap> out;
    ASSERT_TRUE(ex.ExtractBlock(emFile, "", r.FilePos, r.FileSize, name, out));
    EXPECT_FALSE(fs::path(name).has_extension());
    // The file belongs to the caller in this mode. It is removed by hand, and the name cleared, so
    // that the checks after the bitmap call show what that call did by itself.
    fs::remove(name);
    name.clear();
    ASSERT_TRUE(ex.ExtractBlock(emBitmap, "", r.FilePos, r.FileSize, name, out));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, pic);
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(tempDir.entries().empty());
}

TEST_F(ExtractFixture, PictureThroughFileLoadsByExtensionAndDeletesTheFile) {
    const gfx::Bitmap pic = checker();
    const BlockRef r = add(compressBlock(savePictureAsBitmap(pic)));
    fs::path seen;
    // The loader notes the path it is given and reads the file, so the temporary file must be
    // complete and still on disk at this point.
    auto ex = extractor([&](const fs::path& p) {
        seen = p;
        return loadBmpPictureFile(p);
    });
    std::string name;
    std::optional<gfx::Bitmap> out = gfx::Bitmap(1, 1);  // an existing picture is replaced
    ASSERT_TRUE(ex.ExtractBlock(emPictureFile, ".BMP", r.FilePos, r.FileSize, name, out));
    EXPECT_EQ(*out, pic);
    // The name is reported even though the file behind it has been deleted by the time the call
    // returns.
    EXPECT_EQ(fs::path(name), seen);
    EXPECT_EQ(seen.extension(), ".BMP");
    EXPECT_TRUE(tempDir.entries().empty());
    // A picture the loader cannot decode: false, no file, picture untouched.
    ASSERT_FALSE(ex.ExtractBlock(emPictureFile, ".jpg", r.FilePos, r.FileSize, name, out));
    // The failed call used the same block with another extension, so the picture here is still the
    // one from the successful call.
    EXPECT_EQ(*out, pic);
    EXPECT_TRUE(tempDir.entries().empty());
}

TEST_F(ExtractFixture, ExistingNamesAreNeverReusedOrOverwritten) {
    // Occupy many of the names the extractor may pick; none may be touched.
    for (unsigned i = 0; i < 0x10000; i += 0x101)
        writeText(tempDir / ("tmp" +
                             [&] {
                                 char b[8];
                                 // The step 0x101 gives tmp0, tmp101, tmp202 and so on up to
                                 // tmpFFFF, 256 names in total. Four hex digits and the terminator
                                 // fit the buffer.
                                 std::snprintf(b, sizeof b, "%X", i);
                                 return std::string(b);
                             }() +
                             ".mp3"),
                  "old contents that are longer than the block");
    const auto before = tempDir.entries().size();
    const Bytes sound = {1, 2, 3};
    const BlockRef r = add(compressBlock(sound));
    auto ex = extractor();
    std::string name;
    std::optional<gfx::Bitmap> none;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(ex.ExtractBlock(emFile, ".mp3", r.FilePos, r.FileSize, name, none));
        EXPECT_EQ(readAll(name), sound);
    }
    // Reusing a taken name would add no entry, so a total of exactly 20 more proves that every
    // round created a new file.
    EXPECT_EQ(tempDir.entries().size(), before + 20);
}

TEST_F(ExtractFixture, FailuresLeaveNoFileAndNoResult) {
    const Bytes data = sampleBytes(50000, 13, false);
    const BlockRef good = add(compressBlock(data));
    Bytes lying = compressBlock(data);
    // The first four bytes of a block hold the inflated size, low byte first. The header now
    // claims 50,010 bytes although the stream yields 50,000.
    putLe32(lying.data(), static_cast<std::uint32_t>(data.size() + 10));
    const BlockRef fewer = add(lying);
    putLe32(lying.data(), 0xFFFFFFFFu);
    const BlockRef huge = add(lying);
    // This block inflates correctly; what makes it fail in bitmap mode is that its contents are
    // not a BMP.
    const BlockRef notBmp = add(compressBlock(data));
    // 80 MB of zeros: far beyond what any media file inflates to.
    const BlockRef padding = add(compressBlock(Bytes(80u << 20, 0)));

    struct Case {
        const char* what;
        int mode;
        std::string ext;
        BlockRef ref;
    };
    // Each row spoils one thing. A size of 2 cannot even hold the four-byte size field, and 1 <<
    // 30 reaches past the end of the package. Mode 3 is none of the known modes. With "/../../x" a
    // path such as tempDir/tmp1/../../x would resolve to a file beside tempDir instead of in it,
    // so extensions containing a separator must be refused.
    const Case cases[] = {
        {"absent", emFile, ".jpg", kNoBlock},
        {"size below 4", emFile, ".jpg", {good.FilePos, 2}},
        {"outside the file", emFile, ".jpg", {good.FilePos, 1 << 30}},
        {"fewer bytes than claimed", emFile, ".mpg", fewer},
        {"stream ends before its reference", emFile, ".mpg", {good.FilePos, good.FileSize + 1}},
        {"fewer bytes, bitmap", emBitmap, "", fewer},
        {"huge claim", emFile, ".mpg", huge},
        {"not a bitmap", emBitmap, "", notBmp},
        {"padding posing as a sound", emFile, ".wav", padding},
        {"unknown mode", 3, ".jpg", good},
        {"extension leading elsewhere", emFile, "/../../x", good},
        {"extension with a folder", emFile, ".d/x", good},
    };
    auto ex = extractor();
    for (const auto& c : cases) {
        // Both outputs are set anew for every case, with a marker text in the name, so any write
        // by a failing call shows up.
        std::string name = "unchanged";
        std::optional<gfx::Bitmap> pic;
        EXPECT_FALSE(ex.ExtractBlock(c.mode, c.ext, c.ref.FilePos, c.ref.FileSize, name, pic)) << c.what;
        EXPECT_EQ(name, "unchanged") << c.what;
        EXPECT_FALSE(pic.has_value()) << c.what;
        EXPECT_TRUE(tempDir.entries().empty()) << c.what;
        EXPECT_EQ(extractBusyCount(), 0) << c.what;
    }
    // The remaining two failures come from the extractor's own paths: a package that does not
    // exist, then a temporary folder that does not exist. Both calls share one name, which has to
    // stay empty.
    BlockExtractor missing(pkgDir / "nothing.scr", tempDir.path());
    std::string name;
    std::optional<gfx::Bitmap> pic;
    EXPECT_FALSE(missing.ExtractBlock(emFile, ".jpg", good.FilePos, good.FileSize, name, pic));
    BlockExtractor noTemp(saver, tempDir / "no-such-folder");
    EXPECT_FALSE(noTemp.ExtractBlock(emFile, ".jpg", good.FilePos, good.FileSize, name, pic));
    EXPECT_TRUE(name.empty());
}

#ifdef __linux__
// A memory file system of its own and of a given size, as the runtime
// folder is (mounting one needs root; tests skip without it).
struct SmallFolder {
    ScratchDir dir;
    bool mounted = false;
    explicit SmallFolder(const std::string& size) {
        mounted = ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallFolder() {
        // The destructor body runs before the members are destroyed, so the mount is gone when dir
        // cleans up its folder. MNT_DETACH lets the unmount succeed even if something in it is
        // still open.
        if (mounted) ::umount2(dir.path().c_str(), MNT_DETACH);
    }
    const fs::path& path() const { return dir.path(); }
};

TEST_F(ExtractFixture, RoomKeptFreeFollowsTheFileAndAFullFolderFallsBack) {
    SmallFolder runtime("1m"), full("1m");
    if (!runtime.mounted || !full.mounted) GTEST_SKIP() << "needs a memory file system of its own (root)";
    // The clip is 2 MiB and the mounted folder 1 MiB, so it cannot fit even when the folder is
    // empty; the INI of 3,000 bytes easily does.
    const Bytes ini = sampleBytes(3000, 1), clip = sampleBytes(2 << 20, 2);
    const BlockRef small = add(compressBlock(ini)), big = add(compressBlock(clip));
    BlockExtractor ex(saver, runtime.path());
    std::string name;
    std::optional<gfx::Bitmap> none;
    // A 3 KB INI needs a few kilobytes, not 64 MB.
    ASSERT_TRUE(ex.ExtractBlock(emFile, ".ini", small.FilePos, small.FileSize, name, none));
    EXPECT_EQ(fs::path(name).parent_path(), runtime.path());
    EXPECT_EQ(readAll(name), ini);
    // A clip larger than the folder: refused, leaving nothing, until there
    // is a folder on the disk to fall back on.
    EXPECT_FALSE(ex.ExtractBlock(emFile, ".mpg", big.FilePos, big.FileSize, name, none));
    // The one entry is the INI extracted earlier; the refused clip added nothing.
    EXPECT_EQ(runtime.dir.entries().size(), 1u);
    // The fallback is a callback that yields a folder, so it can be replaced on the same
    // extractor, as is done further down.
    ex.setFallbackFolder([&] { return Result<fs::path>(tempDir.path()); });
    ASSERT_TRUE(ex.ExtractBlock(emFile, ".mpg", big.FilePos, big.FileSize, name, none));
    EXPECT_EQ(fs::path(name).parent_path(), tempDir.path());
    EXPECT_EQ(readAll(name), clip);
    // Both full: refused cleanly, nothing left in either.
    ex.setFallbackFolder([&] { return Result<fs::path>(full.path()); });
    EXPECT_FALSE(ex.ExtractBlock(emPictureFile, ".mpg", big.FilePos, big.FileSize, name, none));
    EXPECT_TRUE(full.dir.entries().empty());
    EXPECT_EQ(runtime.dir.entries().size(), 1u);
    EXPECT_EQ(extractBusyCount(), 0);
}
#endif

TEST_F(ExtractFixture, BusyCounterCoversTheExtraction) {
    const BlockRef r = add(compressBlock(savePictureAsBitmap(checker())));
    // Starting at -1 makes the test fail as well if the loader is never called.
    int during = -1;
    auto ex = extractor([&](const fs::path& p) {
        during = extractBusyCount();
        return loadBmpPictureFile(p);
    });
    std::string name;
    std::optional<gfx::Bitmap> pic;
    ASSERT_TRUE(ex.ExtractBlock(emPictureFile, ".bmp", r.FilePos, r.FileSize, name, pic));
    // The counter is still raised while the loader decodes, so it spans more than the writing of
    // the temporary file.
    EXPECT_EQ(during, 1);
    EXPECT_EQ(extractBusyCount(), 0);
}

// Cancelling is for good, so it runs in a child process of its own.
TEST_F(ExtractFixture, CancelledInflationStopsTheCopyAndLeavesNoFile) {
    // The block is stored before the child starts, so the child merely has to extract it.
    // std::exit does not destroy the fixture, which leaves the folders for the parent to clean up.
    // Exit code 0 requires both a failed extraction and an empty folder.
    const BlockRef r = add(compressBlock(sampleBytes(8 << 20, 3)));
    EXPECT_EXIT(
        {
            auto ex = extractor();
            std::string name;
            std::optional<gfx::Bitmap> none;
            cancelAllInflation();
            const bool ok = ex.ExtractBlock(emFile, ".mpg", r.FilePos, r.FileSize, name, none);
            std::exit(!ok && fs::is_empty(tempDir.path()) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qv::package
