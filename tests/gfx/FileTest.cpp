// Files through the C library: names outside ASCII, positions, limits, and
// write failures that must not pass for success.
#include <gtest/gtest.h>

#include <string>

#include "gfx/File.h"
#include "gfx/FileSystem.h"
#include "../support/TempDir.h"

namespace qv {
namespace {

namespace fs = qv::fs;

class FileTest : public ::testing::Test {
protected:
    test::TempDir tmp_;
    const fs::path& dir_ = tmp_.path();
};

TEST_F(FileTest, NamesOutsideAsciiRoundTrip) {
    // Greek, CJK and an emoji (outside the basic plane): on Windows the name
    // must reach the system as UTF-16, not through the ANSI code page.
    const fs::path path = dir_ / fs::path(u8"\u03a3\u65e5\U0001F600 photo.bin");
    const std::string bytes("a\0b\r\n\x1A" "end", 9);
    ASSERT_TRUE(writeFile(path, bytes).ok());
    EXPECT_EQ(fs::file_size(path), bytes.size());
    EXPECT_EQ(readFileText(path).value(), bytes);
}

TEST_F(FileTest, SeeksReadsExactlyAndKnowsItsSize) {
    const fs::path path = dir_ / "data.bin";
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(writeFile(path, bytes).ok());

    File f(path, File::Mode::Read);
    ASSERT_TRUE(f);
    EXPECT_EQ(f.size(), 200000);
    ASSERT_TRUE(f.seek(199990));
    EXPECT_EQ(f.size(), 200000);  // the position is kept
    char tail[10];
    ASSERT_TRUE(f.read(tail, sizeof tail));
    EXPECT_EQ(std::string(tail, 10), bytes.substr(199990));
    EXPECT_FALSE(f.read(tail, 1)) << "a read past the end";
    EXPECT_TRUE(f.atEnd());

    ASSERT_TRUE(f.seek(100000));
    EXPECT_EQ(readRest(f).value(), bytes.substr(100000));
}

TEST_F(FileTest, WholeFileReadsKeepToTheirLimitAndReportMissingFiles) {
    const fs::path path = dir_ / "ten.bin";
    ASSERT_TRUE(writeFile(path, std::string_view("0123456789")).ok());
    EXPECT_EQ(readFileBytes(path, 10).value().size(), 10u);
    EXPECT_FALSE(readFileBytes(path, 9).ok());
    ASSERT_TRUE(writeFile(dir_ / "empty", std::string_view()).ok());
    EXPECT_EQ(readFileText(dir_ / "empty").value(), "");
    EXPECT_EQ(readFileText(dir_ / "missing").error(), "cannot open " + (dir_ / "missing").string());
    EXPECT_FALSE(File(dir_ / "missing", File::Mode::Read));
    // Writing into a folder that does not exist fails at once.
    EXPECT_FALSE(writeFile(dir_ / "no" / "such.bin", std::string_view("x")).ok());
}

#ifdef __linux__
// A disk that fills up: the bytes sit in the C library's buffer until the
// flush, so only close() can tell; it must.
TEST_F(FileTest, FullDiskIsAFailure) {
    File f("/dev/full", File::Mode::Write);
    ASSERT_TRUE(f.isOpen());
    EXPECT_TRUE(f.write(std::string_view("short")));
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(writeFile("/dev/full", std::string_view("x")).ok());
}
#endif

}  // namespace
}  // namespace qv
