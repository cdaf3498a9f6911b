#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gfx/BmpIO.h"
#include "package/BlockCodec.h"
#include "package/PackageFormat.h"
#include "project/IniFile.h"
#include "project/Prompt.h"
#include "template/PackageFileAccess.h"
#include "template/qt/ConfigDialog.h"

namespace qv::tmpl::qt {
namespace {

namespace fs = std::filesystem;

// Widgets need a QApplication, and a process may have just one, so all tests share this static
// one. Its arguments are static as well because Qt keeps referring to them for as long as the
// application lives.
QApplication& app() {
    static int argc = 1;
    static char name[] = "qv_tests_template_qt";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

// A finished saver assembled by hand: program bytes, a banner block, the INI
// block and the trailer.
class SaverFile {
public:
    explicit SaverFile(const std::string& ini, bool withBanner = false) {
        static int n = 0;
        dir_ = fs::temp_directory_path() /
               ("qv-config-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        fs::create_directories(dir_);
        std::vector<std::uint8_t> file(1000, 0x90);
        std::string text = ini;
        if (withBanner) {
            const auto bmp = gfx::encodeBmp(gfx::Bitmap(40, 5, makePixel(200, 0, 0)));
            const auto pos = static_cast<std::int32_t>(file.size());
            const auto block = package::compressBlock(bmp);
            file.insert(file.end(), block.begin(), block.end());
            // Into the [Settings] section the text already has (the first one counts).
            const std::string keys = "IsUseBanner=1\r\nBannerFile=\r\nBannerFilePos=" + std::to_string(pos) +
                                     "\r\nBannerFileSize=" + std::to_string(block.size()) + "\r\n";
            const auto at = text.find("[Settings]\r\n");
            if (at == std::string::npos)
                text += "[Settings]\r\n" + keys;
            else
                text.insert(at + 12, keys);
        }
        const auto iniPos = static_cast<std::int32_t>(file.size());
        const auto iniBlock = package::compressBlock(
            {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        file.insert(file.end(), iniBlock.begin(), iniBlock.end());
        const auto trailer = package::encodeTrailer({0, 0, iniPos, static_cast<std::int32_t>(iniBlock.size())});
        file.insert(file.end(), trailer.begin(), trailer.end());
        path_ = dir_ / "Show.scr";
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        fs::create_directories(dir_ / "tmp");
    }
    ~SaverFile() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path path() const { return path_; }
    fs::path config() const { return localConfigPath(path_); }
    fs::path tmp() const { return dir_ / "tmp"; }

private:
    fs::path dir_, path_;
};

// The saver comes first because the package and dialog take their paths from it. Members are built
// before the constructor body runs, so a test calls app() before creating a rig.
struct DialogRig {
    SaverFile saver;
    PackageFileAccess package{saver.path(), saver.tmp(), {}};
    RecordingPrompt prompt;
    TConfigFrm dialog{package, saver.config(), prompt};
    explicit DialogRig(const std::string& ini, bool banner = false) : saver(ini, banner) { app(); }
};

const char* kIni =
    "[AppInfo]\r\nAuthor=Ann Example\r\n[Settings]\r\nYourURL=https://ann.example/\r\n"
    "[AppDsp]\r\nFirst line\r\nSecond line\r\n[SettingsReadmeFile]\r\nRead me\r\n";

TEST(TConfigFrm, ShowsThePackageAndTheDefaultChoices) {
    app();
    DialogRig rig(kIni);
    ASSERT_TRUE(rig.dialog.formShow());
    EXPECT_EQ(rig.dialog.windowTitle(), "Screen Saver Config");
    EXPECT_EQ(rig.dialog.labAuthor->text(), "Ann Example");
    EXPECT_EQ(rig.dialog.labWebsite->text(), "https://ann.example/");
    EXPECT_EQ(rig.dialog.memDescription->toPlainText(), "First line\nSecond line\n");
    // The dialog is never shown, so isVisible() would be false for every child; isVisibleTo()
    // tells whether the panel would appear along with it.
    EXPECT_FALSE(rig.dialog.panBanner->isVisibleTo(&rig.dialog));
    EXPECT_FALSE(rig.dialog.btnReadme->isHidden());
    for (auto* c : {rig.dialog.chkMouseMove, rig.dialog.chkMouseClick, rig.dialog.chkAnyKey, rig.dialog.chkEscKey})
        EXPECT_TRUE(c->isChecked());
    EXPECT_FALSE(rig.dialog.chkMuteSound->isChecked());
    EXPECT_FALSE(rig.dialog.chkShowCursor->isChecked());
    EXPECT_TRUE(fs::is_empty(rig.saver.tmp()));  // the INI's temporary file is gone
    // Opening the dialog only reads: without a configuration file the defaults apply and none is
    // created.
    EXPECT_FALSE(fs::exists(rig.saver.config()));
}

TEST(TConfigFrm, OkStoresTheChoicesAndCancelLeavesTheFile) {
    app();
    DialogRig rig(kIni);
    ASSERT_TRUE(rig.dialog.formShow());
    for (auto* c : {rig.dialog.chkMouseMove, rig.dialog.chkMouseClick, rig.dialog.chkAnyKey, rig.dialog.chkEscKey})
        c->setChecked(false);
    rig.dialog.chkMuteSound->setChecked(true);
    rig.dialog.btnOK->click();
    // With all four exit boxes cleared the first value is 0; then come mute on and show cursor
    // off.
    EXPECT_EQ(readAppConfig(rig.saver.config()), (AppConfig{0, true, false}));

    DialogRig again(kIni);
    // The second rig has its own directory, so the stored file is copied to where its dialog will
    // look.
    fs::copy_file(rig.saver.config(), again.saver.config());
    ASSERT_TRUE(again.dialog.formShow());
    EXPECT_FALSE(again.dialog.chkEscKey->isChecked());
    EXPECT_TRUE(again.dialog.chkMuteSound->isChecked());
    // Makes the dialog differ from the file; if Cancel saved, the first value would no longer be
    // 0.
    again.dialog.chkEscKey->setChecked(true);
    again.dialog.btnCancel->click();
    EXPECT_EQ(readAppConfig(again.saver.config()), (AppConfig{0, true, false}));
}

TEST(TConfigFrm, AFailedSaveIsReportedAndTheDialogCloses) {
    app();
    DialogRig rig(kIni);
    // A folder where the configuration file should be: it cannot be written.
    fs::create_directories(rig.saver.config());
    ASSERT_TRUE(rig.dialog.formShow());
    rig.dialog.btnOK->click();
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(rig.prompt.messages[0].text.rfind(kConfigSaveFailed, 0), 0u) << rig.prompt.messages[0].text;
    EXPECT_EQ(rig.dialog.result(), QDialog::Accepted);
}

TEST(TConfigFrm, BannerAndGeneralInformation) {
    app();
    DialogRig rig("[Settings]\r\nIsUseGeneral=0\r\n", true);
    ASSERT_TRUE(rig.dialog.formShow());
    EXPECT_TRUE(rig.dialog.panBanner->isVisibleTo(&rig.dialog));
    // No tips in the package: the Designer's default tips, as it would have saved them.
    EXPECT_EQ(rig.dialog.imgBanner->toolTip(), "Click banner to visit Brantlow Inc. for more infomation.");
    // A project without general information still shows author and description.
    EXPECT_TRUE(rig.dialog.btnReadme->isHidden());
    EXPECT_TRUE(rig.dialog.labWebsite->isHidden());
    EXPECT_EQ(rig.dialog.labAuthor->text(), "Brantlow Inc.");
}

// The rig is not used here because it would build the package access on the intact file; the saver
// is overwritten first, with text that has no trailer.
TEST(TConfigFrm, AnUnreadablePackageIsReported) {
    app();
    SaverFile saver("");
    std::ofstream(saver.path(), std::ios::binary | std::ios::trunc) << "not a saver";
    PackageFileAccess package(saver.path(), saver.tmp(), {});
    RecordingPrompt prompt;
    TConfigFrm dialog(package, saver.config(), prompt);
    EXPECT_FALSE(dialog.formShow());
    // Comparing the whole list also proves that the user gets a single message.
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Extract config file error!"});
}

}  // namespace
}  // namespace qv::tmpl::qt
