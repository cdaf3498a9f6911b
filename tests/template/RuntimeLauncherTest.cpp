// The runtime's entry against a fake platform: which mode does what, what
// ends before a display is opened, and the single-instance lock.
#include <gtest/gtest.h>

#include "Fakes.h"
#include "package/PackageFormat.h"
#include "project/Prompt.h"
#include "template/Installer.h"
#include "template/RuntimeLauncher.h"
#include "template/SlideshowPlayer.h"

namespace qv::tmpl::testing {
namespace {

// Accepts each registration and records nothing, so an install or uninstall run here leaves its
// traces only in the rig's temporary folder. Installer failures caused by a refused registration
// can't arise through it.
struct NullRegistry : SaverRegistry {
    Status registerSaver(const std::string&, const fs::path&) override { return {}; }
    void unregisterSaver(const std::string&, const fs::path&) override {}
    void selectSaver(const fs::path&) override {}
};

// A host that closes the form when asked, as the platforms do.
struct ClosingHost : FakeHost {
    // Filled in by FakeRun once the player exists, because host and player need each other. It
    // must be set before the first closeForm, which dereferences it unchecked.
    SlideshowPlayer* player = nullptr;
    // The close is delivered to the player inside the same call, so formClose can run while the
    // player is still in the method that asked for the close.
    void closeForm() override {
        FakeHost::closeForm();
        player->formClose();
    }
};

// A slideshow whose player reads a package in memory: with no INI it fails,
// with no pictures it ends at once, otherwise the event loop runs.
class FakeRun : public SlideshowRun {
public:
    // The INI text has to be in the package before start() calls formShow. The log belongs to the
    // platform and is held by reference, so the platform must outlive the run.
    FakeRun(const fs::path& dir, std::optional<std::string> ini, std::vector<std::string>& log)
        : package(dir), log_(log) {
        package.ini = std::move(ini);
        player_ = std::make_unique<SlideshowPlayer>(
            PlayerDeps{control, timer, package, host, sound, nullptr, random, dir / "x.ini", "S"});
        // Closes the circle: the player was built with this host, and the host now calls back into
        // that player.
        host.player = player_.get();
    }
    void start() override { player_->formShow(); }
    SlideshowPlayer& player() override { return *player_; }
    // Returns at once without handling events. The "loop" entry is the proof that the launcher got
    // as far as the event loop.
    int exec() override {
        log_.push_back("loop");
        return 0;
    }
    FakePackage package;
    FakeControl control;
    FakeTimer timer;
    ClosingHost host;
    FakeSound sound;
    Random random{1};

private:
    // Declared after the fakes it was built with, so it is destroyed before them.
    std::unique_ptr<SlideshowPlayer> player_;
    std::vector<std::string>& log_;
};

class FakePlatform : public RuntimePlatform {
public:
    fs::path program;
    std::vector<std::string> log;
    RecordingPrompt prompter;
    // One picture is enough for the show to go on to the event loop. Tests replace or reset this
    // text before run() to reach the other endings.
    std::optional<std::string> ini = std::string("[AppInfo]\r\nPicCount=1\r\n[Pic1]\r\nFilePos=5\r\nFileSize=1\r\n");
    enum { Free, Taken, Broken } lock = Free;
    fs::path dir;

    // Leaves no log entry, so a mode that ends before the display is opened shows an empty log.
    std::optional<fs::path> programPathBeforeDisplay() override { return program; }
    bool openDisplay() override {
        log.push_back("display");
        return true;
    }
    fs::path programPath() override { return program; }
    // Hands out the same prompter whatever the title, so a test can look in one place for what was
    // asked or shown.
    Prompt& prompt(const std::string& title) override {
        log.push_back("prompt " + title);
        return prompter;
    }
    InstallTarget installTarget() override { return {dir / "savers", std::make_unique<NullRegistry>()}; }
    bool runInstallDialog(const fs::path&, const fs::path&, Prompt&, SaverRegistry&) override {
        log.push_back("install dialog");
        return true;
    }
    std::unique_ptr<SaverRegistry> uninstallRegistry() override { return std::make_unique<NullRegistry>(); }
    // Three outcomes: an error when the lock can't be had, a successful result holding a null
    // pointer when another instance has it, and a real hold otherwise. Callers must check both the
    // result and the pointer.
    Result<std::unique_ptr<InstanceHold>> lockInstance(const LaunchRequest& r, const fs::path&) override {
        log.push_back("lock " + instanceName(r));
        if (lock == Broken) return Error{"no lock"};
        if (lock == Taken) return std::unique_ptr<InstanceHold>();
        return std::make_unique<InstanceHold>();
    }
    std::unique_ptr<SlideshowRun> makeSlideshow(const SlideshowRequest& r) override {
        log.push_back("slideshow " + r.launch.modeString);
        return std::make_unique<FakeRun>(dir, ini, log);
    }
    // Logs just the file name, since the folder is a different temporary one in each rig.
    void runConfigDialog(PackageAccess&, const fs::path& configFile, Prompt&) override {
        log.push_back("config " + configFile.filename().string());
    }
};

struct LauncherRig {
    TempDir dir;
    FakePlatform platform;
    explicit LauncherRig(std::uint32_t installKind = 0) {
        platform.dir = dir.path();
        platform.program = dir.path() / "Show.scr";
        // Only the trailer is read here: its INI reference points into the
        // program's bytes.
        const auto trailer = package::encodeTrailer({0, installKind, 0, 32});
        // The 64 filler bytes cover the trailer's INI reference, which starts at 0 and is 32 long.
        // The trailer must come last in the file.
        std::ofstream(platform.program, std::ios::binary)
            << std::string(64, 'p') << std::string(reinterpret_cast<const char*>(trailer.data()), trailer.size());
    }
    int run(const std::vector<std::string>& args) { return runRuntime(parseLaunch(args), platform); }
};

using Log = std::vector<std::string>;

TEST(RuntimeLauncher, EachModeDoesItsOneThing) {
    // The log is compared whole, so an extra or reordered platform call fails the case. The
    // preview's window number appears in hexadecimal in the lock name: 1234 = 4*256 + 13*16 + 2,
    // hence 0x4d2.
    struct Case {
        std::vector<std::string> args;
        std::uint32_t installKind;
        int code;
        Log log;
    } cases[] = {
        {{"/s"}, 0, 0, {"display", "lock Quorvel Template", "slideshow S", "loop"}},
        {{"/p", "1234"}, 0, 0, {"display", "lock Preview Quorvel Template 0x4d2", "slideshow P", "loop"}},
        {{"/c"}, 0, 0, {"display", "prompt Screen Saver Config", "config Show.ini"}},
        {{"/c:1234"}, 0, 0, {"display", "prompt Screen Saver Config", "config Show.ini"}},
        {{"/save"}, 0, 0, {"display", "prompt Screen Saver Config", "config Show.ini"}},
        // The modes that show nothing end before a display is needed.
        {{"/a", "77"}, 0, 0, {}},
        {{}, 0, 0, {}},
        {{"/I"}, 0, 0, {}},
        {{}, 1, 0, {"display", "prompt Installing Screen Saver", "install dialog"}},
        {{"/u"}, 0, 0, {"display", "prompt Show"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("no argument") : c.args[0]);
        // A fresh rig for each case gives an empty log and a program with that case's install
        // kind.
        LauncherRig rig(c.installKind);
        EXPECT_EQ(rig.run(c.args), c.code);
        EXPECT_EQ(rig.platform.log, c.log);
    }
}

TEST(RuntimeLauncher, TheLockAndThePackageDecideWhetherTheShowRuns) {
    {
        LauncherRig rig;
        rig.platform.lock = FakePlatform::Taken;  // a second saver ends silently
        EXPECT_EQ(rig.run({"/s"}), 0);
        EXPECT_EQ(rig.platform.log, (Log{"display", "lock Quorvel Template"}));
    }
    {
        LauncherRig rig;
        // Unlike a taken lock, a lock error gives exit code 1, though the log is the same.
        rig.platform.lock = FakePlatform::Broken;
        EXPECT_EQ(rig.run({"/s"}), 1);
        EXPECT_EQ(rig.platform.log, (Log{"display", "lock Quorvel Template"}));
    }
    {
        LauncherRig rig;
        rig.platform.ini.reset();  // the package cannot be read: no event loop, a failure
        EXPECT_EQ(rig.run({"/s"}), 1);
        EXPECT_EQ(rig.platform.log, (Log{"display", "lock Quorvel Template", "slideshow S"}));
    }
    LauncherRig rig;
    // Same log as with the unreadable package, so the exit code alone tells an empty show from a
    // failed one.
    rig.platform.ini = "[AppInfo]\r\nPicCount=0\r\n";  // nothing to show: ends at once
    EXPECT_EQ(rig.run({"/s"}), 0);
    EXPECT_EQ(rig.platform.log, (Log{"display", "lock Quorvel Template", "slideshow S"}));
}

// Runs the real installer on the rig's program, with install kind 1 in its trailer. The savers
// folder doesn't exist beforehand, so the install has to create it.
TEST(RuntimeLauncher, SelfInstallingFromTheCommandLineInstallsWithoutTheDialog) {
    LauncherRig rig(1);
    EXPECT_EQ(rig.run({"/O"}), 0);
    EXPECT_TRUE(fs::exists(rig.dir.path() / "savers" / "Show.scr"));
    EXPECT_TRUE(rig.platform.prompter.messages.empty());
    EXPECT_TRUE(rig.platform.prompter.questions.empty());
}

}  // namespace
}  // namespace qv::tmpl::testing
