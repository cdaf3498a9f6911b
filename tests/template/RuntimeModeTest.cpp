/*
 * Turns command lines, some with a window id from a daemon's environment, into launch results and
 * checks what is decided from them. Two tables drive parseLaunch, and each row is compared field
 * by field, so a new argument form needs just a new row. Other tests pass a parseLaunch result on
 * to instanceName, or give mode strings straight to installerAction and checkSaverPassword. The
 * tests share no state, and the one fake used is the password provider, whose counters show
 * whether it was asked.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "template/Password.h"
#include "template/RuntimeMode.h"

namespace qv::tmpl {
namespace {

// One row: the arguments without a program name, and the result expected for them. Parent and
// handle are separate because they can differ: "/p -1" keeps the handle -1 but yields no parent
// window.
struct ModeCase {
    std::vector<std::string> args;
    RuntimeMode mode;
    std::string modeString;
    std::optional<std::uint64_t> parent;
    // 0 when no number could be read, so "12x" gives 0 and not 12. "/a 77" fills this field and
    // leaves the parent empty.
    std::int64_t handle;
};

// The mode string is the first argument without its first character, in upper case. "/save"
// becomes "SAVE" and chooses Config, because S must stand alone to mean the saver.
TEST(RuntimeMode, CommandLinesChooseTheirMode) {
    const std::vector<ModeCase> cases = {
        {{}, RuntimeMode::Installer, "", {}, 0},
        {{"/I"}, RuntimeMode::Installer, "I", {}, 0},
        {{"-o"}, RuntimeMode::Installer, "O", {}, 0},
        {{"/U"}, RuntimeMode::Uninstall, "U", {}, 0},
        {{"/s"}, RuntimeMode::Saver, "S", {}, 0},
        {{"/S"}, RuntimeMode::Saver, "S", {}, 0},
        {{"-s"}, RuntimeMode::Saver, "S", {}, 0},
        {{"xs"}, RuntimeMode::Saver, "S", {}, 0},  // whatever the first character is
        {{"/save"}, RuntimeMode::Config, "SAVE", {}, 0},
        {{"/c"}, RuntimeMode::Config, "C", {}, 0},
        {{"/c:1234"}, RuntimeMode::Config, "C:1234", {}, 0},
        {{"/p", "1234"}, RuntimeMode::Preview, "P", 1234u, 1234},
        {{"/p"}, RuntimeMode::Preview, "P", {}, 0},
        {{"/p", "abc"}, RuntimeMode::Preview, "P", {}, 0},
        {{"/p", "-1"}, RuntimeMode::Preview, "P", {}, -1},
        {{"/p", "12x"}, RuntimeMode::Preview, "P", {}, 0},
        {{"/a"}, RuntimeMode::Password, "A", {}, 0},
        {{"/a", "77"}, RuntimeMode::Password, "A", {}, 77},
    };
    for (const auto& c : cases) {
        // An empty row has no args[0] to name it by, hence the check first.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const auto r = parseLaunch(c.args);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.modeString, c.modeString);
        EXPECT_EQ(r.parentWindow, c.parent);
        EXPECT_EQ(r.handleArg, c.handle);
    }
}

// A window named by -window-id wins over the environment and makes the launch a preview; if it is
// junk, the environment's window is used instead.
TEST(RuntimeMode, DaemonConventions) {
    struct DaemonCase {
        std::vector<std::string> args;
        std::optional<std::string_view> env;  // XSCREENSAVER_WINDOW
        RuntimeMode mode;
        std::optional<std::uint64_t> parent;
    };
    const auto S = RuntimeMode::Saver;
    const auto P = RuntimeMode::Preview;
    const std::vector<DaemonCase> cases = {
        {{"-root"}, "0x1a00005", S, 0x1a00005u},
        {{"--root"}, "0x1a00005", S, 0x1a00005u},  // as xscreensaver passes it on
        {{"-root"}, {}, S, {}},
        {{"-root"}, "junk", S, {}},
        // Whatever the daemon adds beside its own arguments never opens the dialog.
        {{"--root", "-fps", "--visual", "default"}, "0x200", S, 0x200u},
        {{"-fps", "--root"}, "0x200", S, 0x200u},
        // The settings preview: its pane is named on the command line.
        {{"--root", "--window-id", "0x400D5F"}, "0x400D5F", P, 0x400D5Fu},
        {{"-root", "-window-id", "4242"}, {}, P, 4242u},
        {{"-window-id", "0x2C00003"}, {}, P, 0x2C00003u},
        {{"-window-id", "junk"}, "0x77", P, 0x77u},
        {{"-window-id"}, {}, P, {}},
        // A preview without a usable handle draws into the daemon's window.
        {{"/p"}, "0x99", P, 0x99u},
        {{"/p", "abc"}, "0x99", P, 0x99u},
        {{"/p", "1234"}, "0x99", P, 1234u},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& a : c.args) trace += a + " ";
        SCOPED_TRACE(trace + "env=" + std::string(c.env.value_or("-")));
        const auto r = parseLaunch(c.args, c.env);
        EXPECT_EQ(r.mode, c.mode);
        // The mode string is reduced to one letter here, so code that tests for "S" or "P" needs
        // no knowledge of the daemon's arguments.
        EXPECT_EQ(r.modeString, c.mode == S ? "S" : "P");
        EXPECT_EQ(r.parentWindow, c.parent);
    }
}

TEST(RuntimeMode, OneCopyPerTitleOrPerDaemonWindow) {
    EXPECT_EQ(instanceName(parseLaunch({"/s"})), "Quorvel Template");
    EXPECT_EQ(instanceName(parseLaunch({"-root"})), "Quorvel Template");
    // "abc" is no handle and no environment is given, so the preview gets the plain name without a
    // window in it.
    EXPECT_EQ(instanceName(parseLaunch({"/p", "abc"})), "Preview Quorvel Template");
    // Each X screen's window, and each settings pane, has its own copy.
    const auto screen0 = instanceName(parseLaunch({"--root"}, std::string_view("0x40000f")));
    const auto screen1 = instanceName(parseLaunch({"--root"}, std::string_view("0x400011")));
    EXPECT_NE(screen0, screen1);
    // The name depends on the window's value and not on its spelling: 0x40000f is 4194304 + 15 =
    // 4194319.
    EXPECT_EQ(screen0, instanceName(parseLaunch({"-root"}, std::string_view("4194319"))));  // the same window
    EXPECT_NE(instanceName(parseLaunch({"--root", "--window-id", "0x2001"})),
              instanceName(parseLaunch({"--root", "--window-id", "0x2002"})));
}

// A zero or absent trailer value gives None whatever the mode string; the string matters once the
// value is nonzero.
TEST(RuntimeMode, InstallerCheckReadsTheTrailer) {
    using A = InstallerAction;
    EXPECT_EQ(installerAction("", 0u), A::None);
    EXPECT_EQ(installerAction("I", 0u), A::None);
    EXPECT_EQ(installerAction("", std::nullopt), A::None);
    EXPECT_EQ(installerAction("", 1u), A::ShowDialog);
    EXPECT_EQ(installerAction("", 7u), A::ShowDialog);  // any nonzero value
    EXPECT_EQ(installerAction("I", 1u), A::InstallAsking);
    EXPECT_EQ(installerAction("O", 1u), A::InstallSilent);
}

TEST(SaverPassword, OnlyARunningSaverAsksAndOnlyWithAProvider) {
    testing::FakePassword pwd;
    pwd.answer = false;
    EXPECT_FALSE(checkSaverPassword("S", &pwd));
    EXPECT_TRUE(checkSaverPassword("P", &pwd));  // the preview never asks
    EXPECT_TRUE(checkSaverPassword("", &pwd));
    // The answer is still false here, so the two passes above came without asking. The count is
    // taken now, before the later call with "S" can add to it.
    EXPECT_EQ(pwd.verifies, 1);
    EXPECT_TRUE(checkSaverPassword("S", nullptr));
    pwd.answer = std::nullopt;  // no password kept by the system
    EXPECT_TRUE(checkSaverPassword("S", &pwd));

    changeSaverPassword(0, nullptr);  // nothing happens
    changeSaverPassword(99, &pwd);
    // A single entry shows that the call without a provider recorded nothing and that the handle
    // arrives unchanged.
    EXPECT_EQ(pwd.changes, std::vector<std::int64_t>{99});
}

}  // namespace
}  // namespace qv::tmpl
