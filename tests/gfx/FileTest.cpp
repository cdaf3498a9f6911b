// Files through the C library: names outside ASCII, positions, limits, and
// write failures that must not pass for success.
#include <gtest/gtest.h>

#include <string>

#include "../support/Fifo.h"
#include "../support/TempDir.h"
#include "gfx/File.h"
#include "gfx/FileSystem.h"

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
    const std::string bytes(
        "a\0b\r\n\x1A"
        "end",
        9);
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

#ifndef _WIN32
// Files from outside are read only when they are regular files within the
// bound: a link to a device, a FIFO (never waited on) and a huge sparse file
// are refused before anything is read.
TEST_F(FileTest, OutsideFilesAreRegularAndBoundedBeforeAnythingIsRead) {
    const fs::path real = dir_ / "real.txt";
    ASSERT_TRUE(writeFile(real, std::string_view("hello")).ok());
    fs::create_symlink(real, dir_ / "link.txt");
    fs::create_symlink("/dev/zero", dir_ / "zero.jpg");
    const fs::path sparse = dir_ / "sparse.qvp";
    {
        File f(sparse, File::Mode::Write);
        ASSERT_TRUE(f.seek(std::int64_t{4} << 30) && f.write(std::string_view("x")) && f.close());
    }
    fs::create_directory(dir_ / "folder.png");
    test::Fifo fifo(dir_ / "pipe.qvp");
    ASSERT_TRUE(fifo.made());

    EXPECT_EQ(readRegularFileText(real, 5).value(), "hello");
    EXPECT_EQ(readRegularFileText(dir_ / "link.txt", 5).value(), "hello");  // a link to a regular file
    EXPECT_EQ(regularFileSize(dir_ / "link.txt").value(), 5u);
    const struct {
        fs::path path;
        std::uint64_t bound;
        const char* why;
    } refused[] = {
        {real, 4, "too large"},           {dir_ / "zero.jpg", 1 << 20, "a device"},
        {sparse, 8 << 20, "too large"},   {dir_ / "folder.png", 1 << 20, "a folder"},
        {fifo.path(), 1 << 20, "a FIFO"}, {dir_ / "missing", 1 << 20, "cannot open"},
    };
    for (const auto& r : refused) {
        const auto bytes = readRegularFile(r.path, r.bound);
        ASSERT_FALSE(bytes.ok()) << r.path;
        EXPECT_NE(bytes.error().find(r.why), std::string::npos) << bytes.error();
        EXPECT_FALSE(regularFileSize(r.path, r.bound).ok()) << r.path;
    }
    EXPECT_FALSE(fifo.readerWaited()) << "a reader waited in the FIFO's open";
}
#endif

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
