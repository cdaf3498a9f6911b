#include <gtest/gtest.h>

#include "Fakes.h"
#include "template/Password.h"
#include "template/RuntimeMode.h"

namespace qv::tmpl {
namespace {

struct ModeCase {
    std::vector<std::string> args;
    RuntimeMode mode;
    std::string modeString;
    std::optional<std::uint64_t> parent;
    std::int64_t handle;
};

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
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const auto r = parseLaunch(c.args);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.modeString, c.modeString);
        EXPECT_EQ(r.parentWindow, c.parent);
        EXPECT_EQ(r.handleArg, c.handle);
    }
}

TEST(RuntimeMode, DaemonConventions) {
    auto root = parseLaunch({"-root"}, std::string_view("0x1a00005"));
    EXPECT_EQ(root.mode, RuntimeMode::Saver);
    EXPECT_EQ(root.modeString, "S");
    EXPECT_EQ(root.parentWindow, 0x1a00005u);

    EXPECT_EQ(parseLaunch({"-root"}).parentWindow, std::nullopt);
    EXPECT_EQ(parseLaunch({"-root"}, std::string_view("junk")).parentWindow, std::nullopt);

    auto win = parseLaunch({"-window-id", "0x2C00003"});
    EXPECT_EQ(win.mode, RuntimeMode::Preview);
    EXPECT_EQ(win.parentWindow, 0x2C00003u);
    EXPECT_EQ(parseLaunch({"-window-id", "4242"}).parentWindow, 4242u);
    EXPECT_EQ(parseLaunch({"-window-id"}).parentWindow, std::nullopt);
}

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
    EXPECT_EQ(pwd.verifies, 1);
    EXPECT_TRUE(checkSaverPassword("S", nullptr));
    pwd.answer = std::nullopt;  // no password kept by the system
    EXPECT_TRUE(checkSaverPassword("S", &pwd));

    changeSaverPassword(0, nullptr);  // nothing happens
    changeSaverPassword(99, &pwd);
    EXPECT_EQ(pwd.changes, std::vector<std::int64_t>{99});
}

}  // namespace
}  // namespace qv::tmpl
