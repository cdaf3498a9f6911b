#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../support/SyntheticPe.h"
#include "Fakes.h"
#include "package/PackageFormat.h"
#include "project/Prompt.h"
#include "template/Installer.h"
#include "template/XScreensaverList.h"

namespace qv::tmpl {
namespace {

using namespace testing;
namespace fs = qv::fs;

// Answers every question with `answer`; keeps what was asked and shown.
class FakePrompt : public RecordingPrompt {
public:
    bool answer = true;
    std::vector<std::string>& asked = questions;
    using RecordingPrompt::ask;
    bool ask(const std::string& q, DefaultButton byDefault) override {
        defaultAnswer = answer;
        return RecordingPrompt::ask(q, byDefault);
    }
    std::vector<std::string> shown() const { return texts(); }
};

class FakeRegistry : public SaverRegistry {
public:
    std::vector<std::string> log;
    bool fail = false;
    Status registerSaver(const std::string& name, const fs::path& target) override {
        log.push_back("register " + name + " " + target.filename().string());
        if (fail) return Error{"denied"};
        return {};
    }
    void unregisterSaver(const std::string& name, const fs::path&) override { log.push_back("unregister " + name); }
    void selectSaver(const fs::path& target) override { log.push_back("select " + target.filename().string()); }
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A self-installing saver: program bytes spanning several copy chunks, then a trailer.
fs::path makeSelfInstaller(const fs::path& dir, const std::string& name) {
    std::string bytes(kCopyChunk * 2 + 123, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    package::TPackageTrailer t{5, 1, 1000, 50};
    const auto raw = package::encodeTrailer(t);
    bytes.append(reinterpret_cast<const char*>(raw.data()), raw.size());
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(Install, CopyDiffersOnlyInInstallKind) {
    TempDir dir;
    const auto src = makeSelfInstaller(dir.path(), "Sunset Show.exe");
    FakePrompt prompt;
    FakeRegistry registry;
    std::vector<std::uint64_t> steps;
    InstallRequest req{"I", false, [&](std::uint64_t done, std::uint64_t) { steps.push_back(done); }};
    ASSERT_TRUE(install(src, dir.path() / "savers", req, prompt, registry));

    const auto target = dir.path() / "savers" / "Sunset Show.scr";
    const std::string a = readFile(src), b = readFile(target);
    ASSERT_EQ(a.size(), b.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    EXPECT_EQ(differing, 1u);  // the low byte of InstallKind
    auto trailer = package::readTrailer(target);
    ASSERT_TRUE(trailer.ok());
    EXPECT_EQ(trailer->InstallKind, 0u);
    EXPECT_EQ(trailer->Reserved, 5u);
    EXPECT_EQ(steps, (std::vector<std::uint64_t>{kCopyChunk, kCopyChunk * 2, a.size()}));
#ifndef _WIN32  // Windows runs a program by its name, not by a permission bit
    EXPECT_TRUE((fs::status(target).permissions() & fs::perms::owner_exec) != fs::perms::none);
#endif

    EXPECT_EQ(prompt.shown(), std::vector<std::string>{kInstallCompleted});
    // "/I" selects the saver even though the dialog's box is not involved.
    EXPECT_EQ(registry.log, (std::vector<std::string>{"register Sunset Show Screen Saver Sunset Show.scr",
                                                      "select Sunset Show.scr"}));
}

TEST(Install, CopyOfASignedSelfInstallerEndsWithItsPackage) {
    // The copy's changed word would break the signature: it leaves the
    // certificate table and the header's mention of it behind.
    TempDir dir;
    std::vector<std::uint8_t> bytes = test::peHeader();
    bytes.resize(kCopyChunk + 777, 0x33);
    const auto iniPos = static_cast<std::int32_t>(bytes.size());
    bytes.resize(bytes.size() + 50, 0x44);
    const auto trailerAt = bytes.size();
    const auto raw = package::encodeTrailer({5, 1, iniPos, 50});
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    test::appendCertificateTable(bytes, 5);
    const auto src = dir.path() / "Signed.exe";
    std::ofstream(src, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(package::locateTrailer(src).value().certificates.has_value());

    ASSERT_TRUE(copySaverAsStandard(src, dir.path() / "Signed.scr").ok());
    const std::string b = readFile(dir.path() / "Signed.scr");
    ASSERT_EQ(b.size(), trailerAt + package::kTrailerSize);
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (static_cast<std::uint8_t>(b[i]) != bytes[i]) differing.push_back(i);
    // The checksum's two set bytes, the security entry's start and size, InstallKind.
    EXPECT_EQ(differing,
              (std::vector<std::size_t>{test::kPeChecksum, test::kPeChecksum + 1, test::kPeSecurityEntry,
                                        test::kPeSecurityEntry + 1, test::kPeSecurityEntry + 5, trailerAt + 4}));
    const auto located = package::locateTrailer(dir.path() / "Signed.scr");
    ASSERT_TRUE(located.ok());
    EXPECT_FALSE(located->certificates.has_value());
    EXPECT_EQ(located->trailer.InstallKind, 0u);
    EXPECT_EQ(located->trailer.iniRef(), (package::BlockRef{iniPos, 50}));
}

TEST(Install, OverwriteQuestionAndResetSettings) {
    TempDir dir;
    const auto src = makeSelfInstaller(dir.path(), "show.exe");
    const auto savers = dir.path() / "savers";
    fs::create_directories(savers);
    std::ofstream(savers / "show.scr") << "old";
    std::ofstream(savers / "show.ini") << "[AppConfig]\nHowToExit=8\n";

    FakePrompt prompt;
    FakeRegistry registry;
    prompt.answer = false;
    EXPECT_FALSE(install(src, savers, {"", true, {}}, prompt, registry));
    EXPECT_EQ(prompt.asked, std::vector<std::string>{kOverwriteQuestion});
    EXPECT_EQ(prompt.questionDefaults, std::vector<DefaultButton>{DefaultButton::No});
    EXPECT_EQ(readFile(savers / "show.scr"), "old");

    prompt.answer = true;
    ASSERT_TRUE(install(src, savers, {"", false, {}}, prompt, registry));
    EXPECT_FALSE(fs::exists(savers / "show.ini"));                          // the user's settings start afresh
    EXPECT_EQ(registry.log.back(), "register show Screen Saver show.scr");  // box unchecked: not selected

    // "/O": no question, no message, and the saver is selected.
    FakePrompt silent;
    ASSERT_TRUE(install(src, savers, {"O", false, {}}, silent, registry));
    EXPECT_TRUE(silent.asked.empty());
    EXPECT_TRUE(silent.shown().empty());
    EXPECT_EQ(registry.log.back(), "select show.scr");
}

TEST(Install, FailuresReturnFalse) {
    TempDir dir;
    FakePrompt prompt;
    FakeRegistry registry;
    const auto src = makeSelfInstaller(dir.path(), "show.exe");
    registry.fail = true;
    EXPECT_FALSE(install(src, dir.path() / "savers", {"O", true, {}}, prompt, registry));

    registry.fail = false;
    std::ofstream(dir.path() / "tiny.exe") << "short";
    EXPECT_FALSE(install(dir.path() / "tiny.exe", dir.path() / "savers", {"O", true, {}}, prompt, registry));
    // Installing a file over itself would destroy it.
    const auto self = makeSelfInstaller(dir.path(), "same.scr");
    EXPECT_FALSE(copySaverAsStandard(self, self).ok());
    EXPECT_EQ(fs::file_size(self), kCopyChunk * 2 + 123 + 16);
}

TEST(InstallAsDefault, ByteCopyOldSettingsGoneQuestionAndSelfTarget) {
    TempDir dir;
    const auto saver = makeSelfInstaller(dir.path(), "Sea.scr");
    const fs::path folder = dir.path() / "savers";
    FakePrompt prompt;
    FakeRegistry registry;

    // The outcome of one install; an error fails the test with its text.
    auto installed = [&](const fs::path& program) {
        const auto r = installAsDefault(program, folder, prompt, registry);
        EXPECT_TRUE(r.ok()) << r.error();
        return r.ok() && *r;
    };
    // First time: no question, a byte-identical copy, registered and selected.
    ASSERT_TRUE(installed(saver));
    EXPECT_EQ(readFile(folder / "Sea.scr"), readFile(saver));
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(registry.log, (std::vector<std::string>{"register Sea Screen Saver Sea.scr", "select Sea.scr"}));

    // A copy is there: the question names it; No keeps it and its settings.
    std::ofstream(folder / "Sea.scr", std::ios::binary) << "older saver";
    std::ofstream(folder / "Sea.ini") << "[AppConfig]\nHowToExit=1\n";
    prompt.answer = false;
    ASSERT_FALSE(installed(saver));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0], std::string(kDefaultSaverExistsQuestion) + (folder / "Sea.scr").string());
    EXPECT_EQ(prompt.questionDefaults.at(0), DefaultButton::No);  // it replaces the saver there
    EXPECT_EQ(readFile(folder / "Sea.scr"), "older saver");
    EXPECT_TRUE(fs::exists(folder / "Sea.ini"));
    // Yes replaces it and drops the old settings.
    prompt.answer = true;
    ASSERT_TRUE(installed(saver));
    EXPECT_EQ(readFile(folder / "Sea.scr"), readFile(saver));
    EXPECT_FALSE(fs::exists(folder / "Sea.ini"));

    // Built straight into the folder: asked (it is the target), never emptied.
    const std::string before = readFile(folder / "Sea.scr");
    ASSERT_TRUE(installed(folder / "Sea.scr"));
    EXPECT_EQ(readFile(folder / "Sea.scr"), before);

    // A registration that fails is an error.
    registry.fail = true;
    EXPECT_FALSE(installAsDefault(saver, folder, prompt, registry).ok());
}

TEST(Uninstall, AsksThenRemovesRegistrationSettingsAndProgram) {
    TempDir dir;
    const auto program = dir.path() / "show.scr";
    std::ofstream(program) << "program";
    std::ofstream(dir.path() / "show.ini") << "[AppConfig]\n";
    FakePrompt prompt;
    FakeRegistry registry;

    prompt.answer = false;
    EXPECT_FALSE(uninstall(program, prompt, registry));
    EXPECT_TRUE(fs::exists(program));
    EXPECT_EQ(prompt.asked, std::vector<std::string>{kUninstallQuestion});

    prompt.answer = true;
    EXPECT_TRUE(uninstall(program, prompt, registry));
    EXPECT_TRUE(dir.entries().empty());
    EXPECT_EQ(registry.log, std::vector<std::string>{"unregister show Screen Saver"});
    EXPECT_EQ(prompt.shown(), std::vector<std::string>{kUninstalled});
}

const char* kDaemonFile =
    "timeout:\t0:10:00\n"
    "mode:\t\trandom\n"
    "selected:\t-1\n"
    "programs:\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
    "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
    "-\t\t\t\txflame -root\t\t\t\t    \\n\n"
    "\n"
    "pointerHysteresis:\t10\n";

TEST(XScreensaverList, AddSelectAndRemoveKeepTheRestOfTheFile) {
    EXPECT_EQ(xscreensaverPrograms(kDaemonFile),
              (std::vector<std::string>{"maze -root", "GL: \t\t\t\tsuperquadrics -root", "-\t\t\t\txflame -root"}));

    // A plain path is written as the daemon writes its own entries; one the
    // shell would split or interpret is quoted; one no entry can carry is
    // refused.
    EXPECT_EQ(xscreensaverCommand("/home/ann/.local/share/quorvel/savers/My_Show-2.scr"),
              "/home/ann/.local/share/quorvel/savers/My_Show-2.scr -root");
    // The daemon's resource reader drops a backslash before any character
    // and keeps the one after it, so a quote is never escaped with one and a
    // backslash of the path is doubled; only a line break cannot be carried.
    EXPECT_EQ(xscreensaverCommand("/home/a b/it's;x.scr"), "'/home/a b/it'\"'\"'s;x.scr' -root");
    EXPECT_EQ(xscreensaverCommand("/h/inj'$(touch p)'`id`.scr"), "'/h/inj'\"'\"'$(touch p)'\"'\"'`id`.scr' -root");
    EXPECT_EQ(xscreensaverCommand("/home/a/x\\ny.scr"), "'/home/a/x\\\\ny.scr' -root");
    EXPECT_EQ(xscreensaverCommand("/home/a/x\ny.scr"), std::nullopt);

    const std::string cmd = "/s/show.scr -root";
    std::string text = addXScreensaverProgram(kDaemonFile, "My \"Sh\\ow\"\n", cmd);
    auto entries = xscreensaverPrograms(text);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3], "\"My Show\"  " + cmd);
    EXPECT_EQ(entries[0], "maze -root");
    // Only the new line and the continuation before it changed.
    const std::string lastBefore = "-\t\t\t\txflame -root\t\t\t\t    \\n";
    EXPECT_NE(text.find(lastBefore + "\\\n  \"My Show\"  " + cmd + "\t\t\t\\n\n\npointerHysteresis:\t10\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(0, 60), std::string(kDaemonFile).substr(0, 60));

    // Adding again rewrites the entry instead of doubling it.
    EXPECT_EQ(xscreensaverPrograms(addXScreensaverProgram(text, "My Show", cmd)).size(), 4u);

    const std::string selected = selectXScreensaverProgram(text, 3);
    EXPECT_NE(selected.find("mode:\t\tone\n"), std::string::npos);
    EXPECT_NE(selected.find("selected:\t3\n"), std::string::npos);

    // Removing gives back the user's file exactly, and a selection of the
    // removed saver falls back to random choice.
    EXPECT_EQ(removeXScreensaverProgram(text, cmd), kDaemonFile);
    EXPECT_EQ(removeXScreensaverProgram(kDaemonFile, cmd), kDaemonFile);  // nothing to remove
    const std::string afterUninstall = removeXScreensaverProgram(selected, cmd);
    EXPECT_NE(afterUninstall.find("mode:\t\trandom\n"), std::string::npos);
    EXPECT_NE(afterUninstall.find("selected:\t-1\n"), std::string::npos);
    // A selection after a removed entry keeps naming the same saver.
    const std::string first = addXScreensaverProgram("programs:\n", "A", "/a -root");
    const std::string both = selectXScreensaverProgram(addXScreensaverProgram(first, "B", "/b -root"), 1);
    const std::string onlyB = removeXScreensaverProgram(both, "/a -root");
    EXPECT_EQ(xscreensaverPrograms(onlyB), std::vector<std::string>{"\"B\"  /b -root"});
    EXPECT_NE(onlyB.find("selected:\t0\n"), std::string::npos);
    EXPECT_EQ(onlyB.find("\\n\\"), std::string::npos);  // the last entry ends the resource
    // A command is matched whole, not as the tail of a longer path.
    EXPECT_EQ(removeXScreensaverProgram(both, "/b/a -root"), both);

    // A file without the resource gets one.
    const std::string fresh = addXScreensaverProgram("timeout:\t0:01:00\n", "X", "x -root");
    EXPECT_EQ(xscreensaverPrograms(fresh), std::vector<std::string>{"\"X\"  x -root"});
    EXPECT_EQ(fresh.find("\\n\\"), std::string::npos);
}

TEST(XScreensaverList, RegistryEditsOnlyAnExistingFile) {
#ifdef _WIN32
    GTEST_SKIP() << "the xscreensaver daemon's list, with links to it, belongs to X11 systems";
#else
    TempDir dir;
    const auto file = dir.path() / ".xscreensaver";
    XScreensaverRegistry registry(file);
    const fs::path saver = dir.path() / "show.scr";
    EXPECT_TRUE(registry.registerSaver("show Screen Saver", saver).ok());
    EXPECT_FALSE(fs::exists(file));

    // The user's file is a link with private permissions: both stay.
    const auto real = dir.path() / "dotfiles-xscreensaver";
    std::ofstream(real) << kDaemonFile;
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(real.filename(), file);
    ASSERT_TRUE(registry.registerSaver("show Screen Saver", saver).ok());
    registry.selectSaver(saver);
    const std::string text = readFile(file);
    EXPECT_EQ(xscreensaverPrograms(text).size(), 4u);
    EXPECT_NE(text.find("selected:\t3\n"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    registry.unregisterSaver("show Screen Saver", saver);
    EXPECT_EQ(xscreensaverPrograms(readFile(file)), xscreensaverPrograms(kDaemonFile));
    EXPECT_EQ(dir.entries().size(), 2u);  // no stray temporary file

    // A saver whose path no entry can carry is refused with a reason, and
    // the file stays well-formed. An entry that an earlier version quoted
    // with '\'' is still found and removed.
    const auto st = registry.registerSaver("x", dir.path() / "a\nb.scr");
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(xscreensaverPrograms(readFile(file)), xscreensaverPrograms(kDaemonFile));
    const fs::path quoted = dir.path() / "it's.scr";
    const std::string legacy = "'" + dir.path().string() + "/it'\\''s.scr' -root";
    std::ofstream(real) << addXScreensaverProgram(kDaemonFile, "old", legacy);
    registry.unregisterSaver("old", quoted);
    EXPECT_EQ(xscreensaverPrograms(readFile(file)), xscreensaverPrograms(kDaemonFile));
#endif
}

}  // namespace
}  // namespace qv::tmpl
