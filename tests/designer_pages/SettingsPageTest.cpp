// The Settings page and the settings dialog preview it opens.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "PagesSupport.h"
#include "designer/MediaEditing.h"
#include "designer/PreviewBoxFrm.h"
#include "designer/SettingsPage.h"
#include "template/qt/ConfigDialog.h"

namespace qv::designer {
namespace {

using namespace qvtest;

// Hidden tabs still count in count() and keep their index, so each one is asked whether it is
// visible. The result holds titles in index order, which lets a test compare the whole set of open
// tabs at once.
std::vector<QString> visibleTabs(const QTabWidget* tabs) {
    std::vector<QString> v;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) v.push_back(tabs->tabText(i));
    return v;
}

// QImage's == also compares the pixel format, and a picture that went through a QPixmap can come
// back in another one. Both sides are therefore brought to RGB32 by this helper and asShown before
// they are compared.
QImage shown(const QLabel* l) { return l->pixmap().toImage().convertToFormat(QImage::Format_RGB32); }
QImage asShown(const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); }

// The page writes each change into the project as it happens: the test never asks it to store
// anything, saves the project and checks the file that was written.
TEST(SettingsPage, SettingsAreStoredAndSaved) {
    Designer d;
    TSettingsPage page(d.ctx);
    EXPECT_EQ(visibleTabs(page.tabSettings), std::vector<QString>{"General Option"});
    page.btnSettingsPreview->click();
    page.btnSettingsPreview->click();  // already down: nothing changes
    EXPECT_EQ(visibleTabs(page.tabSettings), std::vector<QString>{"Desktop Preview"});
    EXPECT_TRUE(page.btnSettingsPreview->isChecked());
    EXPECT_FALSE(page.btnSettingsGeneral->isChecked());
    // Switching tabs is only a view change. This has to be checked before the first real edit
    // below sets the flag.
    EXPECT_FALSE(d.ctx.doc.Modified);

    page.chkSettingsBanner->click();  // on for a new project: now off
    EXPECT_TRUE(d.ctx.doc.Modified);
    page.edtYourURL->clear();
    // One box is filled by inserting at the cursor and the next two by replacing the whole text;
    // both ways have to reach the project.
    page.edtYourURL->insert(QStringLiteral("https://example.org/me"));  // as typed
    page.edtBannerTips->setText(QStringLiteral("Visit us"));
    page.edtBannerURL->setText(QStringLiteral("mailto:me@example.org"));
    page.memReadmeFile->setPlainText(QStringLiteral("Line one\nLine two"));
    // setPlainText leaves the cursor at the start, so without this move the "!" would land before
    // "Line one". The late insertion shows that the stored text follows the last change and not
    // just the first.
    page.memReadmeFile->moveCursor(QTextCursor::End);
    page.memReadmeFile->insertPlainText(QStringLiteral("!"));  // the last character typed

    const auto ini = d.save();
    EXPECT_EQ(ini.readString("Settings", "IsUseBanner", ""), "0");
    EXPECT_EQ(ini.readString("Settings", "IsUseGeneral", ""), "1");
    EXPECT_EQ(ini.readString("Settings", "YourURL", ""), "https://example.org/me");
    EXPECT_EQ(ini.readString("Settings", "BannerTips", ""), "Visit us");
    EXPECT_EQ(ini.readString("Settings", "BannerURL", ""), "mailto:me@example.org");
    // The readme is kept as a section of its own with one entry per line, so the line break in the
    // box separates two entries.
    EXPECT_EQ(ini.sectionLines("SettingsReadmeFile"), (std::vector<std::string>{"Line one", "Line two!"}));
}

// Every byte from 0x80 to 0xFF, as a project written with a single-byte
// code page holds them.
std::string highBytes(unsigned from, unsigned to) {
    std::string s;
    for (unsigned b = from; b <= to; ++b) s += static_cast<char>(b);
    return s;
}

TEST(SettingsPage, SingleByteTextsSurviveALoadAndSaveByteForByte) {
    Designer d;
    auto& c = d.ctx.doc.Config;
    c.YourURL = "http://caf\xE9.example/" + highBytes(0x80, 0xBF);
    c.BannerTips = "Tips " + highBytes(0xC0, 0xFF);
    c.BannerURL = highBytes(0x80, 0xFF);
    c.SettingsReadmeFile = "Read " + highBytes(0x80, 0xFF) + "\r\n";
    d.save();
    const std::string fixture = c.ProjectFile;
    const std::string original = readFile(fixture);
    ASSERT_NE(original.find("BannerURL=" + highBytes(0x80, 0xFF) + "\r\n"), std::string::npos);

    // Loaded as the change task does, shown on the page, saved elsewhere.
    project::ProjectEnv env;
    env.programDir = d.scratch.path().string() + "/";
    env.settingsFile = d.ctx.paths.settingsFile;
    d.ctx.doc.reset(env.programDir);
    ASSERT_TRUE(project::loadProject(d.ctx.doc, fixture, project::LoadTask::ChangePrj, env, d.prompt).ok());
    TSettingsPage page(d.ctx);
    page.loadFromProject();
    EXPECT_FALSE(d.ctx.doc.Modified);
    // The boxes show the code page's characters, not replacement marks.
    EXPECT_EQ(page.edtYourURL->text().left(21), QString::fromUtf8("http://caf\xC3\xA9.example/\xE2\x82\xAC"));
    EXPECT_FALSE(page.edtBannerURL->text().contains(QChar(0xFFFD)));
    EXPECT_EQ(page.edtBannerTips->text().right(1), QString::fromUtf8("\xC3\xBF"));
    c.ProjectFile = (d.scratch / "again.qvp").string();
    d.save();
    EXPECT_EQ(readFile(c.ProjectFile), original);

    // An edit stores what the user typed, in this program's UTF-8.
    page.edtBannerTips->selectAll();
    for (const QChar ch : QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(page.edtBannerTips, &key);
    }
    EXPECT_EQ(c.BannerTips, "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_TRUE(d.ctx.doc.Modified);
    const auto ini = d.save();
    EXPECT_EQ(ini.readString("Settings", "BannerTips", ""), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(ini.readString("Settings", "BannerURL", ""), highBytes(0x80, 0xFF));
}

TEST(SettingsPage, PicturesDefaultsAndClearing) {
    Designer d;
    TSettingsPage page(d.ctx);
    const fs::path sample = fs::path(QV_SOURCE_DIR) / "res/sample";
    // Unchosen pictures show their default picture.
    EXPECT_EQ(shown(page.imgSplashFile), asShown(page.splashPictureBak()));

    // A banner that does not load: the system's message, the former banner stays.
    writeFile(d.scratch / "notes.jpg", "not a picture");
    d.prompt.files = {(d.scratch / "notes.jpg").string(), (sample / "waves.jpg").string()};
    page.btnSelectBannerFileClick();
    EXPECT_EQ(d.prompt.messages.size(), 1u);
    EXPECT_TRUE(d.ctx.doc.Config.BannerFile.empty());
    page.btnSelectBannerFileClick();
    EXPECT_EQ(d.ctx.doc.Config.BannerFile, (sample / "waves.jpg").string());
    EXPECT_EQ(page.edtBannerFile->text().toStdString(), d.ctx.doc.Config.BannerFile);
    EXPECT_EQ(d.prompt.fileRequests.at(0).filter, media_editing::pictureFilter());

    // A non-picture as desktop preview stores the default picture's path, silently.
    d.prompt.messages.clear();
    d.prompt.files = {(d.scratch / "notes.jpg").string(), (sample / "sunrise.jpg").string()};
    page.btnSelectDesktopPreviewFileClick();
    EXPECT_EQ(d.ctx.doc.Config.DesktopPreviewFile, (d.ctx.paths.resDir / "default" / "dftPreview.jpg").string());
    EXPECT_EQ(page.edtDesktopPreviewFile->text().toStdString(), d.ctx.doc.Config.DesktopPreviewFile);
    EXPECT_TRUE(d.prompt.messages.empty());
    page.btnSelectSplashFileClick();
    EXPECT_EQ(d.ctx.doc.Config.SplashFile, (sample / "sunrise.jpg").string());
    EXPECT_NE(shown(page.imgSplashFile), asShown(page.splashPictureBak()));

    // Delete, Backspace and Space clear a box; other keys do nothing.
    d.ctx.doc.Modified = false;
    pressKey(page.edtSplashFile, Qt::Key_A);
    EXPECT_FALSE(d.ctx.doc.Config.SplashFile.empty());
    pressKey(page.edtSplashFile, Qt::Key_Delete);
    EXPECT_TRUE(d.ctx.doc.Config.SplashFile.empty());
    EXPECT_TRUE(page.edtSplashFile->text().isEmpty());
    EXPECT_EQ(shown(page.imgSplashFile), asShown(page.splashPictureBak()));
    EXPECT_TRUE(d.ctx.doc.Modified);
    pressKey(page.edtBannerFile, Qt::Key_Space);
    EXPECT_TRUE(d.ctx.doc.Config.BannerFile.empty());
    const auto ini = d.save();
    ASSERT_TRUE(ini.value("Settings", "SplashFile").has_value());
    EXPECT_EQ(*ini.value("Settings", "SplashFile"), "");

    // A loaded project with an empty splash path shows the default splash picture.
    d.ctx.doc.Config.BannerFile = (sample / "waves.jpg").string();
    page.loadFromProject();
    EXPECT_NE(shown(page.imgBannerFile), asShown(page.bannerPictureBak()));
    EXPECT_EQ(shown(page.imgSplashFile), asShown(page.splashPictureBak()));
}

TEST(SettingsPage, ShippedDefaultPicturesShowTheirWholeTitle) {
    // White title text in the first or last column means the title runs off
    // the picture's edge.
    for (const char* name : {"dftSplash.jpg", "dftPreview.jpg", "dftBanner.jpg"}) {
        const QImage image(QString::fromStdString((fs::path(QV_BINARY_DIR) / "bin/res/default" / name).string()));
        // This must come first: a null image has width 0, so the second column below would be -1.
        ASSERT_FALSE(image.isNull()) << name;
        // Only the outermost columns are read. White has a qGray of 255 and fails the limit of
        // 160, while a darker background passes.
        for (const int x : {0, image.width() - 1})
            for (int y = 0; y < image.height(); ++y)
                ASSERT_LT(qGray(image.pixel(x, y)), 160) << name << " at " << x << "," << y;
    }
}

// Opens two previews from the page, compares what they show with the project, works their controls
// and closes them, and then checks that neither the project nor the folder has changed.
TEST(PreviewBox, TwoPreviewsShowTheProjectAndWriteNothing) {
    Designer d;
    // A reference to the live project: values set through it later in the test are project changes
    // too.
    auto& c = d.ctx.doc.Config;
    c.Author = "Ada";
    c.YourURL = "https://ada.example/";
    c.AppDsp = "First line\r\nSecond line\r\n";
    c.SettingsReadmeFile = "Read me\r\n";
    c.IsUseBanner = true;
    c.IsUseGeneral = false;  // the preview still shows the readme and the link
    c.IsSndMute = true;
    c.BannerFile = (fs::path(QV_SOURCE_DIR) / "res/sample/tiles.png").string();
    c.BannerTips = "Banner tips";
    TSettingsPage page(d.ctx);
    const auto before = d.scratch.path();
    // The folder is listed after the page is built, so that only files made by the previews can
    // cause a difference.
    std::vector<std::string> filesBefore;
    for (const auto& e : fs::directory_iterator(before)) filesBefore.push_back(e.path().string());

    page.TransparentButton1->click();
    page.TransparentButton1->click();
    std::vector<TPreviewBoxFrm*> previews;
    // The page hands out no pointer to the windows it opens, so they are looked up among Qt's
    // top-level widgets. The visibility test leaves out windows that exist but are not on screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<TPreviewBoxFrm*>(w); p && p->isVisible()) previews.push_back(p);
    ASSERT_EQ(previews.size(), 2u);
    for (TPreviewBoxFrm* p : previews) {
        // The previews must not be modal: the first would otherwise block the page and a second
        // could not be opened beside it.
        EXPECT_FALSE(p->isModal());
        EXPECT_EQ(p->windowTitle(), "Screen Saver Config");
        EXPECT_EQ(p->labAuthor->text(), "Ada");
        EXPECT_EQ(p->labWebsite->text(), "https://ada.example/");
        // The project keeps CRLF line ends, while toPlainText gives a single \n for each.
        EXPECT_EQ(p->memDescription->toPlainText(), "First line\nSecond line\n");
        EXPECT_FALSE(p->panBanner->isHidden());
        EXPECT_EQ(p->imgBanner->toolTip(), "Banner tips");
        EXPECT_FALSE(p->imgBanner->pixmap().isNull());
        EXPECT_FALSE(p->btnReadme->isHidden());
        EXPECT_FALSE(p->labWebsite->isHidden());
        EXPECT_TRUE(p->chkMuteSound->isChecked());
        EXPECT_TRUE(p->chkEscKey->isChecked());
        p->chkMouseClick->click();  // changes nothing in the project
    }
    // The readme button opens the project's readme.
    previews[0]->btnReadme->click();
    tmpl::qt::TReadmeFrm* readme = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = dynamic_cast<tmpl::qt::TReadmeFrm*>(w); r && r->isVisible()) readme = r;
    ASSERT_NE(readme, nullptr);
    EXPECT_EQ(readme->memReadme->toPlainText(), "Read me\n");
    readme->close();

    // A copy, since auto drops the reference. Comparing with c itself would compare the project
    // with itself and could never fail.
    const auto config = c;
    previews[0]->btnOK->click();
    previews[1]->btnOK->click();
    // Lets work queued by the two OK clicks run first, so that a late write would still be seen by
    // the checks below.
    QApplication::processEvents();
    EXPECT_FALSE(d.ctx.doc.Modified);
    EXPECT_EQ(d.ctx.doc.Config, config);
    std::vector<std::string> filesAfter;
    for (const auto& e : fs::directory_iterator(before)) filesAfter.push_back(e.path().string());
    EXPECT_EQ(filesAfter, filesBefore);

    // A chosen banner that is gone: the default banner; no banner switch: no panel.
    c.BannerFile = (d.scratch / "gone.png").string();
    // Built directly, without the page's button, from the project's values and the picture to fall
    // back on. No gone.png was ever written to the scratch folder.
    TPreviewBoxFrm gone(c, page.bannerPictureBak());
    EXPECT_EQ(gone.imgBanner->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              asShown(page.bannerPictureBak()));
    c.IsUseBanner = false;
    TPreviewBoxFrm off(c, page.bannerPictureBak());
    EXPECT_TRUE(off.panBanner->isHidden());
}

}  // namespace
}  // namespace qv::designer
