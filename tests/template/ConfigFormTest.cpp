// The configuration dialog's logic, shared by the Qt and the Windows dialog,
// against a view that records what it is told.
#include <gtest/gtest.h>

#include <map>

#include "Fakes.h"
#include "project/Prompt.h"
#include "template/ConfigForm.h"

namespace qv::tmpl::testing {
namespace {

// Stands in for the dialog window. The form's boxes are kept in a map that the test can change
// between formShow and save, which is how a user's clicks are played.
class FakeView : public ConfigView {
public:
    std::map<ConfigCheck, bool> checks;
    std::optional<int> bannerWidth;  // nothing: the banner panel is hidden
    std::string tips;
    std::optional<ConfigInfo> about;

    void setChecked(ConfigCheck box, bool on) override { checks[box] = on; }
    // Uses at(), so asking for a box that was never set throws and fails the test instead of
    // passing as unchecked.
    bool isChecked(ConfigCheck box) const override { return checks.at(box); }
    void showBanner(const gfx::Bitmap* picture, const std::string& t) override {
        // A null picture means no banner. Only the width is kept, so nothing here depends on the
        // bitmap living on after the call.
        bannerWidth = picture ? std::optional<int>(picture->width()) : std::nullopt;
        tips = t;
    }
    void showAbout(const ConfigInfo& info) override { about = info; }
};

// Member order matters: dir is built first because package and config take its path, and form last
// because it is given package, config and prompt. Destruction runs the other way, so the folder
// goes after everything that uses it.
struct FormRig {
    TempDir dir;
    FakePackage package{dir.path()};
    RecordingPrompt prompt;
    fs::path config = dir.path() / "Show.ini";
    FakeView view;
    ConfigForm form{package, config, prompt};
};

// HowToExit=9 is 8 + 1, shown as EscKey and MouseMove ticked; unticking MouseMove must leave
// heEscKey alone in the saved file. MuteSound has no key in the file and must show as off.
TEST(ConfigForm, FillsTheChecksAndTheBannerAndStoresWhatOkFinds) {
    FormRig rig;
    rig.package.ini = "[Settings]\r\nIsUseBanner=1\r\nBannerFilePos=7\r\nBannerFileSize=3\r\nBannerTips=Visit\r\n";
    // The key 7 must equal BannerFilePos, since the fake package finds pictures by position alone.
    // Width and height differ, so a mix-up of the two would show.
    rig.package.pictures[7] = gfx::Bitmap(40, 5);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // formShow reads it.
    std::ofstream(rig.config, std::ios::binary) << "[AppConfig]\r\nHowToExit=9\r\nIsShowCursor=1\r\n";
    ASSERT_TRUE(rig.form.formShow(rig.view));
    const std::map<ConfigCheck, bool> shown{{ConfigCheck::MouseMove, true},  {ConfigCheck::MouseClick, false},
                                            {ConfigCheck::AnyKey, false},    {ConfigCheck::EscKey, true},
                                            {ConfigCheck::MuteSound, false}, {ConfigCheck::ShowCursor, true}};
    EXPECT_EQ(rig.view.checks, shown);
    EXPECT_EQ(rig.view.bannerWidth, 40);
    EXPECT_EQ(rig.view.tips, "Visit");
    ASSERT_TRUE(rig.view.about);

    rig.view.checks[ConfigCheck::MouseMove] = false;
    rig.view.checks[ConfigCheck::MuteSound] = true;
    EXPECT_TRUE(rig.form.save(rig.view));
    EXPECT_EQ(readAppConfig(rig.config), (AppConfig{heEscKey, true, true}));
    EXPECT_TRUE(rig.prompt.messages.empty());
}

// No picture is stored at position 7, so extraction gives nothing although the settings ask for a
// banner. The dialog must still open.
TEST(ConfigForm, ABannerThatCannotBeExtractedIsHidden) {
    FormRig rig;
    rig.package.ini = "[Settings]\r\nIsUseBanner=1\r\nBannerFilePos=7\r\nBannerFileSize=3\r\n";
    ASSERT_TRUE(rig.form.formShow(rig.view));
    EXPECT_FALSE(rig.view.bannerWidth);
}

TEST(ConfigForm, AFailedSaveIsReportedAsAnError) {
    FormRig rig;
    rig.package.ini = "[AppInfo]\r\nAuthor=Ann\r\n";
    // A folder where the file should be: nothing can be written there.
    fs::create_directories(rig.config);
    ASSERT_TRUE(rig.form.formShow(rig.view));
    EXPECT_FALSE(rig.form.save(rig.view));
    // An ASSERT, because the lines below index messages[0].
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].kind, MessageKind::Error);
    // rfind with position 0 tests for a prefix, so the message may go on with details after the
    // fixed text.
    EXPECT_EQ(rig.prompt.messages[0].text.rfind(kConfigSaveFailed, 0), 0u) << rig.prompt.messages[0].text;
    // The failed save must not have replaced the folder with a file.
    EXPECT_TRUE(fs::is_directory(rig.config));
}

}  // namespace
}  // namespace qv::tmpl::testing
