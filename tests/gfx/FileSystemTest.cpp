// Paths and file operations of the core (qv::fs). On Windows they are the
// core's own wide implementation: its path tables hold what std::filesystem
// gives there. The operations' contract, which the core relies on (no error
// for what is already done, a rename that replaces), is checked on both.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "../support/TempDir.h"
#include "gfx/File.h"
#include "gfx/FileSystem.h"

namespace qv {
namespace {

// GoogleTest builds a new fixture object for each test, so every test works in a TempDir object of
// its own.
class FileSystemTest : public ::testing::Test {
protected:
    // Names of the direct entries only, as UTF-8. They go into a set because a directory iterator
    // promises no order, and a comparison with a list would depend on the file system. The
    // iterator is the throwing form, so a folder that cannot be opened fails the test instead of
    // looking empty.
    std::set<std::string> names(const fs::path& folder) {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().string());
        return out;
    }
    test::TempDir tmp_;
    // Refers into tmp_, which must therefore stay declared above it: members are initialised in
    // the order of declaration.
    const fs::path& dir_ = tmp_.path();
};

#ifdef _WIN32
TEST(FileSystemPathTest, SplitsAsWindowsDoes) {
    struct Case {
        const wchar_t* path;
        const wchar_t* parent;
        const wchar_t* filename;
        const wchar_t* stem;
        const wchar_t* extension;
        bool absolute;
    };
    // Rules the rows pin down: a trailing separator means an empty filename, only the last dot
    // starts the extension, and a leading dot belongs to the stem. Absolute needs both a drive or
    // server and a root, so neither "C:x.scr" nor "\a" counts. Parents keep the separators as
    // written: "C:/a" is not turned into "C:\a".
    const Case cases[] = {
        {L"C:\\a\\b.txt", L"C:\\a", L"b.txt", L"b", L".txt", true},
        {L"C:/a/b.tar.gz", L"C:/a", L"b.tar.gz", L"b.tar", L".gz", true},
        {L"a\\b\\", L"a\\b", L"", L"", L"", false},
        {L"a\\\\b", L"a", L"b", L"b", L"", false},
        {L"C:\\", L"C:\\", L"", L"", L"", true},
        {L"C:", L"C:", L"", L"", L"", false},
        {L"C:x.scr", L"C:", L"x.scr", L"x", L".scr", false},
        {L"\\\\server\\share\\f.ini", L"\\\\server\\share", L"f.ini", L"f", L".ini", true},
        {L"\\a", L"\\", L"a", L"a", L"", false},
        {L".profile", L"", L".profile", L".profile", L"", false},
        {L"..", L"", L"..", L"..", L"", false},
        {L"dir.d\\name", L"dir.d", L"name", L"name", L"", false},
        {L"", L"", L"", L"", L"", false},
    };
    for (const Case& c : cases) {
        const fs::path p(c.path);
        SCOPED_TRACE(p.string());
        EXPECT_EQ(p.parent_path().native(), c.parent);
        EXPECT_EQ(p.filename().native(), c.filename);
        EXPECT_EQ(p.stem().native(), c.stem);
        EXPECT_EQ(p.extension().native(), c.extension);
        EXPECT_EQ(p.is_absolute(), c.absolute);
    }
}

TEST(FileSystemPathTest, JoinsReplacesExtensionsAndNormalisesAsWindowsDoes) {
    struct Join {
        const wchar_t* base;
        const wchar_t* more;
        const wchar_t* joined;
    };
    // A right side with its own drive replaces the left one, while "\x" keeps the left drive and
    // drops its folders. "C:" and "x" join without a separator, since adding one would turn a path
    // relative to the drive's current folder into an absolute one. An empty right side still adds
    // the separator.
    const Join joins[] = {
        {L"C:\\a", L"b", L"C:\\a\\b"},
        {L"C:\\a\\", L"b", L"C:\\a\\b"},
        {L"", L"b", L"b"},
        {L"a", L"D:\\x", L"D:\\x"},
        {L"C:\\a", L"\\x", L"C:\\x"},
        {L"C:", L"x", L"C:x"},
        {L"C:\\a", L"D:x", L"D:x"},
        {L"a", L"", L"a\\"},
    };
    for (const Join& j : joins)
        EXPECT_EQ((fs::path(j.base) / j.more).native(), j.joined) << j.base << " / " << j.more;

    struct Replace {
        const wchar_t* path;
        const wchar_t* extension;
        const wchar_t* result;
    };
    // The dot is added when the new extension lacks it, and an empty extension removes the old
    // one. Only the filename is searched for a dot, so "a.b\c" gains ".exe" and keeps its folder's
    // name whole.
    const Replace replaces[] = {
        {L"a\\saver.scr", L".ini", L"a\\saver.ini"}, {L"a\\saver", L"ini", L"a\\saver.ini"},
        {L"a.b\\c", L".exe", L"a.b\\c.exe"},         {L"x.scr", L"", L"x"},
        {L".profile", L".ini", L".profile.ini"},
    };
    for (const Replace& r : replaces)
        EXPECT_EQ(fs::path(r.path).replace_extension(r.extension).native(), r.result) << r.path;

    struct Normal {
        const wchar_t* path;
        const wchar_t* normal;
    };
    // Cancelling a name with ".." leaves the separator before it, hence "a\"; a path that cancels
    // out completely becomes ".". Above a root ".." is dropped, but "C:" alone has no root: in
    // "C:a\..\.." the first ".." removes a and the second has to stay.
    const Normal normals[] = {
        {L"a/./b/../c", L"a\\c"}, {L"a\\b\\..", L"a\\"},     {L"a/..", L"."}, {L"../../x", L"..\\..\\x"},
        {L"C:/../x", L"C:\\x"},   {L"a//b/", L"a\\b\\"},     {L"./", L"."},   {L"..\\.", L".."},
        {L"a\\.", L"a\\"},        {L"C:a\\..\\..", L"C:.."}, {L"", L""},
    };
    for (const Normal& n : normals) EXPECT_EQ(fs::path(n.path).lexically_normal().native(), n.normal) << n.path;

    EXPECT_EQ(fs::path(L"a/b"), fs::path(L"a\\b")) << "both separators are one";
    EXPECT_NE(fs::path(L"a\\b"), fs::path(L"a\\c"));
}

TEST(FileSystemPathTest, NarrowStringsAreUtf8BothWays) {
    // Greek, CJK and an emoji outside the basic plane (a surrogate pair).
    const std::string utf8 = "\xce\xa3\xe6\x97\xa5\xf0\x9f\x98\x80.jpg";
    // The 13 bytes (2 + 3 + 4 for the characters, 4 for ".jpg") become 8 UTF-16 units, the emoji
    // taking two of them. A conversion through the ANSI code page would lose characters here.
    const fs::path p(utf8);
    EXPECT_EQ(p.native(), std::wstring(L"\u03a3\u65e5\xd83d\xde00.jpg"));
    EXPECT_EQ(p.string(), utf8);
    EXPECT_EQ(fs::u8path(utf8), p);
    EXPECT_EQ(fs::path(u8"\u03a3\u65e5\U0001F600.jpg"), p);
    EXPECT_EQ(p.extension().string(), ".jpg");
}
#endif

TEST_F(FileSystemTest, OperationsReportWhatIsAlreadyDoneAsNoError) {
    // One error code serves the whole test, so operations that succeed must also clear what an
    // earlier failure left in it.
    std::error_code ec;
    const fs::path sub = dir_ / "sub";
    EXPECT_TRUE(fs::create_directory(sub, ec));
    EXPECT_FALSE(fs::create_directory(sub, ec)) << "it exists already";
    EXPECT_FALSE(ec);
    EXPECT_TRUE(fs::create_directories(sub / "a" / "b", ec));
    EXPECT_FALSE(ec);
    EXPECT_TRUE(fs::is_directory(sub / "a" / "b", ec));

    const fs::path missing = dir_ / "missing.txt";
    // The error code is checked after exists, not directly after status, so the test leaves open
    // what status puts there for a missing file.
    EXPECT_EQ(fs::status(missing, ec).type(), fs::file_type::not_found);
    EXPECT_FALSE(fs::exists(missing, ec));
    EXPECT_FALSE(ec) << "a missing file is an answer, not an error";
    EXPECT_FALSE(fs::remove(missing, ec));
    EXPECT_FALSE(ec) << "nothing to remove is no error";
    EXPECT_EQ(fs::remove_all(missing, ec), 0u);
    EXPECT_FALSE(ec);
    // The size of a missing file is an error, unlike its removal. The returned value is the
    // largest uintmax_t, so a caller that ignores the code would take it for an enormous file.
    EXPECT_EQ(fs::file_size(missing, ec), static_cast<std::uintmax_t>(-1));
    EXPECT_TRUE(ec);

    const fs::path file = sub / "f.txt";
    ASSERT_TRUE(writeFile(file, std::string_view("12345")).ok());
    EXPECT_TRUE(fs::is_regular_file(file, ec));
    EXPECT_FALSE(fs::is_directory(file, ec));
    EXPECT_EQ(fs::file_size(file, ec), 5u);
    // create_directory returns false here just as it does for a folder that exists already; only
    // the error code tells the two apart.
    EXPECT_FALSE(fs::create_directory(file, ec)) << "a file is in the way";
    EXPECT_TRUE(ec);
    EXPECT_FALSE(fs::is_empty(file, ec));
    EXPECT_TRUE(fs::is_empty(sub / "a" / "b", ec));
    EXPECT_EQ(names(sub), (std::set<std::string>{"a", "f.txt"}));

    // The two paths differ as text, so the answer must come from the file system. The folder "a"
    // has to exist for the way through ".." to resolve.
    EXPECT_TRUE(fs::equivalent(file, sub / "a" / ".." / "f.txt", ec));
    EXPECT_FALSE(fs::equivalent(file, sub / "a", ec));
    const fs::space_info space = fs::space(dir_, ec);
    EXPECT_FALSE(ec);
    EXPECT_LE(space.available, space.capacity);

    // sub, a, b and the file.
    EXPECT_EQ(fs::remove_all(sub, ec), 4u);
    EXPECT_FALSE(ec);
    EXPECT_FALSE(fs::exists(sub));
}

// Each case runs the same failing call twice, first with an error code and then throwing. That
// works only because the failures leave the folder unchanged; a new case must fail the same way
// both times.
TEST_F(FileSystemTest, ThrowingFormsThrowTheErrorTheirErrorCodeFormsReport) {
    const fs::path missing = dir_ / "missing";
    const fs::path file = dir_ / "f.txt";
    const fs::path full = dir_ / "full";
    ASSERT_TRUE(writeFile(file, std::string_view("x")).ok());
    fs::create_directories(full);
    ASSERT_TRUE(writeFile(full / "inside.txt", std::string_view("x")).ok());  // not removable alone
    struct Case {
        const char* name;
        std::function<void(std::error_code&)> withCode;
        std::function<void()> throwing;
    };
    const Case cases[] = {
        {"file_size", [&](std::error_code& ec) { (void)fs::file_size(missing, ec); },
         [&] { (void)fs::file_size(missing); }},
        {"is_empty", [&](std::error_code& ec) { (void)fs::is_empty(missing, ec); },
         [&] { (void)fs::is_empty(missing); }},
        {"remove", [&](std::error_code& ec) { (void)fs::remove(full, ec); }, [&] { (void)fs::remove(full); }},
        {"create_directory", [&](std::error_code& ec) { (void)fs::create_directory(file / "sub", ec); },
         [&] { (void)fs::create_directory(file / "sub"); }},
        {"create_directories", [&](std::error_code& ec) { (void)fs::create_directories(file / "a" / "b", ec); },
         [&] { (void)fs::create_directories(file / "a" / "b"); }},
        {"permissions", [&](std::error_code& ec) { fs::permissions(missing, fs::perms::owner_read, ec); },
         [&] { fs::permissions(missing, fs::perms::owner_read); }},
        {"directory_iterator", [&](std::error_code& ec) { fs::directory_iterator it(missing, ec); },
         [&] { fs::directory_iterator it(missing); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code reported;
        c.withCode(reported);
        // A call that unexpectedly succeeds stops the test here, as there would be no error to
        // compare with the thrown one.
        ASSERT_TRUE(reported);
        // std::filesystem's own exception derives from std::system_error, so one handler fits both
        // implementations.
        try {
            c.throwing();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code(), reported);
        }
    }
}

TEST_F(FileSystemTest, RenameReplacesAnExistingFile) {
    // A save writes beside its target and renames over it.
    const fs::path target = dir_ / "settings.ini";
    const fs::path staged = dir_ / ".settings.ini.1.tmp";
    ASSERT_TRUE(writeFile(target, std::string_view("old")).ok());
    ASSERT_TRUE(writeFile(staged, std::string_view("new")).ok());
    std::error_code ec;
    // Replacing is the point: the C runtime's rename on Windows refuses a target that exists. The
    // checks below also tell a move from a copy, since the staged name must be gone.
    fs::rename(staged, target, ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(readFileText(target).value(), "new");
    EXPECT_FALSE(fs::exists(staged));
}

TEST_F(FileSystemTest, NamesOutsideAsciiAndLongPathsReachTheSystem) {
    // A folder named in three scripts, and a chain of folders whose full path
    // is longer than the 260 characters of Windows' plain form.
    const fs::path top = dir_ / fs::path(u8"\u03a3\u65e5\U0001F600 Fotos");
    fs::path deep = top;
    // Counts the folders to be made, starting at 1 for top. Each round adds a separator and 40
    // letters: from a top of 60 units, nine rounds reach 429, folders is 10, and remove_all must
    // later report 11 with the file. Each single name stays short, so only the full path is long.
    std::uintmax_t folders = 1;
    for (; deep.native().size() < 400; ++folders) deep /= std::string(40, 'd');
    std::error_code ec;
    ASSERT_TRUE(fs::create_directories(deep, ec)) << ec.message();
    const fs::path file = deep / fs::path(u8"\u00e9t\u00e9.jpg");
    ASSERT_TRUE(writeFile(file, std::string_view("pixels")).ok());
    EXPECT_EQ(readFileText(file).value(), "pixels");
    EXPECT_EQ(fs::file_size(file), 6u);
    // Compared byte for byte, so the accented letters must come back in the same composed form
    // they were written in.
    EXPECT_EQ(names(deep), (std::set<std::string>{"\xc3\xa9t\xc3\xa9.jpg"}));
    EXPECT_EQ(names(dir_), (std::set<std::string>{"\xce\xa3\xe6\x97\xa5\xf0\x9f\x98\x80 Fotos"}));

    const fs::path moved = deep / "moved.jpg";
    // Both names of this rename are beyond the plain length, so each of them needs the long form
    // on Windows.
    fs::rename(file, moved, ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_TRUE(fs::is_regular_file(moved));
    EXPECT_EQ(fs::remove_all(top, ec), folders + 1) << "every folder and the file";
    EXPECT_FALSE(ec) << ec.message();
    // Shows that remove_all took the top folder itself and not just its contents.
    EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace qv
