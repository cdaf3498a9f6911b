/*
 * Drives the background page through its controls and slots and checks where each choice lands: in
 * the project's Config, in the page's own preview or in the preview on the pictures page. Expected
 * images are not stored: a second control is given the same settings, drawn without a window and
 * compared with a grab of the live preview. Every test starts on the background page of a newly
 * created project. A file dialog's answer has to be queued in prompt.files before the click that
 * opens the dialog.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>

#include "DesignerFixture.h"
#include "designer/BackgroundPage.h"
#include "designer/PicturesPage.h"
#include "engine/TrPicHost.h"
#include "engine/qt/TrPicWidget.h"
#include "media/PictureLoader.h"

namespace qv::designer::testing {
namespace {

namespace fs = std::filesystem;
using namespace qv::engine;

class BackgroundPageTest : public DesignerTest {
protected:
    // The base has to run first because it creates main. One Next from the create page leads to
    // the background page. The window is then shown and its events are run, so the preview is laid
    // out before a test reads its size or grabs it.
    void SetUp() override {
        DesignerTest::SetUp();
        main->icoCreatPrjClick();
        main->btnNextClick();
        bg = main->pgeBackground;
        main->show();
        QApplication::processEvents();
    }

    // What a control of the same screen and size draws with the settings.
    QImage headless(const std::function<void(TTrPic&)>& setUp) {
        // Size and screen are read from the live preview, not written here as numbers, because two
        // QImages of different size compare unequal whatever their pixels are.
        auto& shown = bg->trpBackground->trPic();
        // A member holds the host, so a second call replaces the one before it. By then the
        // control that was built on the old host has already gone out of scope.
        host = std::make_unique<THeadlessTrPicHost>(bg->trpBackground->ScreenSize());
        TTrPic pic(*host);
        pic.SetAsScreen(true);
        pic.SetBounds(shown.Width(), shown.Height());
        setUp(pic);
        pic.Repaint();
        // copy() gives the result pixels of its own, since pic and its surface end with this
        // function.
        return qt::wrapBitmap(pic.Surface()).copy();
    }
    QImage shown() {
        QApplication::processEvents();
        // QImage equality also compares the format, so the grab is brought to RGB32 before it is
        // compared.
        return bg->trpBackground->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void selectPreset(const char* name) {
        // findText() returns -1 for an unknown name. The ASSERT then leaves this helper, while the
        // calling test goes on.
        const int i = bg->qbPresets->findText(QString::fromLatin1(name));
        ASSERT_GE(i, 0);
        bg->qbPresets->setCurrentIndex(i);
        // setCurrentIndex() does not emit activated() as a user's pick does, so the slot is called
        // here directly.
        bg->qbPresetsSelect(i);
    }

    TBackgroundPage* bg = nullptr;
    std::unique_ptr<THeadlessTrPicHost> host;
};

TEST_F(BackgroundPageTest, PreviewEqualsAHeadlessRenderOfTheSameSettings) {
    // Gradient, changed colours and direction.
    bg->clGradientFromFCChoose(0x000000FF);
    bg->clGradientToFCChoose(0x00FF8000);
    bg->rbnGradientBGEffect[bdHorzOut]->click();
    EXPECT_EQ(shown(), headless([](TTrPic& p) {
                  p.SetBgGradientFromColor(0x000000FF);
                  p.SetBgGradientToColor(0x00FF8000);
                  p.SetBgGradientDirection(bdHorzOut);
                  p.SetBgStyle(bsGradient);
              }));

    // A preset pattern.
    bg->rbnPatternBG->click();
    selectPreset("1-Angles");
    EXPECT_EQ(shown(), headless([](TTrPic& p) {
                  p.SetBgPatternString("1-Angles|38,38,38,176,209,34,16");
                  p.SetBgStyle(bsPattern);
              }));

    // The user's own pattern, built with the list and a bar.
    selectPreset("User Define");
    bg->rbnGreen->click();
    // The user's pattern starts as 0,0,0,1,1,1,1. With green chosen, row 20 goes into the second
    // number, and the bar below puts 128 into the last: 0,20,0,1,1,1,128.
    bg->QBListClick(20);
    bg->trkFactor->setValue(128);
    EXPECT_EQ(ctx.doc.Config.BgUserPatternString, "User Define|0,20,0,1,1,1,128");
    EXPECT_EQ(shown(), headless([](TTrPic& p) {
                  p.SetBgPatternString("User Define|0,20,0,1,1,1,128");
                  p.SetBgStyle(bsPattern);
              }));

    // A centred picture over a gradient.
    const fs::path picture = fs::path(QV_SOURCE_DIR) / "res" / "sample" / "tiles.png";
    prompt.files.push_back(picture.string());
    bg->rbnPictureBG->click();
    bg->btnOpenBGPictureClick();
    bg->rbnBGPicCenter->click();
    bg->cbxCenterBGStyle->setCurrentIndex(bpGradient);
    // The enum value serves as the list index too, so the entries of this box have to stand in the
    // order of the enum.
    bg->cbxCenterBGStyleSelect(bpGradient);
    // Loaded a second time from the file, so the expected image does not borrow the preview's own
    // picture.
    auto loaded = media::loadPicture(picture);
    ASSERT_TRUE(loaded);
    // Config still holds the gradient set at the top of this test (from 0x000000FF to 0x00FF8000),
    // and the expected image takes it from there.
    const auto& c = ctx.doc.Config;
    EXPECT_EQ(c.BgPicture, picture.string());
    EXPECT_EQ(shown(), headless([&](TTrPic& p) {
                  p.SetBgGradientFromColor(c.BgGradientFromColor);
                  p.SetBgGradientToColor(c.BgGradientToColor);
                  p.SetBgGradientDirection(c.BgGradientDirection);
                  p.SetBgPatternString(c.BgPatternString);
                  p.SetBgBgpStyle(bpGradient);
                  p.SetBgPicture(makePicture(*loaded));
                  p.SetBgPictureMode(bmCentered);
                  p.SetBgStyle(bsPicture);
              }));
}

TEST_F(BackgroundPageTest, UserPatternControlsBuildTheString) {
    bg->rbnPatternBG->click();
    ctx.doc.Modified = false;
    // Green channel, "InRed" from the list.
    bg->rbnGreen->click();
    // 20 is both the row in the list and the number written into the pattern string. The check of
    // the row's text catches a reordered list.
    const int inRed = 20;
    ASSERT_EQ(bg->QBList->item(inRed)->text(), QStringLiteral("InRed"));
    bg->QBListClick(inRed);
    EXPECT_EQ(ctx.doc.Config.BgUserPatternString, "User Define|0,20,0,1,1,1,1");
    EXPECT_EQ(bg->rbnGreen->text(), QStringLiteral("InRed"));
    EXPECT_TRUE(ctx.doc.Modified);
    // A bar moved to where it is changes nothing.
    ctx.doc.Modified = false;
    // The last four numbers of the pattern are all 1 at this point, so setting a bar to 1 leaves
    // the string as it was.
    bg->trackChange(0, 1);
    EXPECT_FALSE(ctx.doc.Modified);

    // A preset shows in the preview; "User Define" brings the user's own
    // pattern back while BgPatternString holds the entry until "&Apply".
    selectPreset("1-Angles");
    EXPECT_FALSE(bg->panUserPatternBG->isEnabled());
    EXPECT_EQ(ctx.doc.Config.BgPatternString, "1-Angles|38,38,38,176,209,34,16");
    selectPreset("User Define");
    EXPECT_TRUE(bg->panUserPatternBG->isEnabled());
    EXPECT_EQ(ctx.doc.Config.BgPatternString, "User Define|0,0,0,1,1,1,1");
    EXPECT_EQ(bg->trpBackground->trPic().BgPatternString(), "User Define|0,20,0,1,1,1,1");
    bg->btnApplyBGClick();
    EXPECT_EQ(ctx.doc.Config.BgStyle, bsPattern);
    EXPECT_EQ(ctx.doc.Config.BgPatternString, "User Define|0,20,0,1,1,1,1");
}

TEST_F(BackgroundPageTest, KindIsStoredOnlyByApply) {
    ctx.doc.Modified = false;
    bg->rbnSolidBG->click();
    EXPECT_EQ(bg->sheetInView(), QStringLiteral("pgeSolidBG"));
    EXPECT_FALSE(ctx.doc.Modified);
    // The colour goes into Config at once, whereas the kind stays at the new project's gradient
    // until Apply.
    bg->clSolidFCChoose(0x00336699);
    EXPECT_EQ(ctx.doc.Config.BgSolidColor, 0x00336699u);
    EXPECT_EQ(ctx.doc.Config.BgStyle, bsGradient);
    auto& media = main->pgePictures->trpWinPreview->trPic();
    bg->btnApplyBGClick();
    EXPECT_EQ(ctx.doc.Config.BgStyle, bsSolid);
    EXPECT_EQ(media.BgStyle(), bsSolid);
    EXPECT_EQ(media.BgSolidColor(), 0x00336699u);
}

TEST_F(BackgroundPageTest, PictureModesEnableTheirOptionsAndApplyCopiesWhatTheModeUses) {
    const fs::path picture = fs::path(QV_SOURCE_DIR) / "res" / "sample" / "tiles.png";
    prompt.files.push_back(picture.string());
    bg->rbnPictureBG->click();
    bg->btnOpenBGPictureClick();
    bg->rbnBGPicSmartTile->click();
    EXPECT_TRUE(bg->chkSmartTileBGFixHor->isEnabled());
    EXPECT_FALSE(bg->cbxCenterBGStyle->isEnabled());
    bg->rbnBGPicCenter->click();
    EXPECT_FALSE(bg->chkSmartTileBGFixVer->isEnabled());
    EXPECT_TRUE(bg->cbxCenterBGStyle->isEnabled());

    auto& media = main->pgePictures->trpWinPreview->trPic();
    // media is a reference to the live control, so the colour is copied out here, before Apply can
    // change it.
    const TColor before = media.BgGradientFromColor();
    // Changes the gradient colour on this page. A full-screen picture leaves no gradient to be
    // seen, so Apply is expected not to pass this colour on, and media keeps the old one.
    bg->clGradientFromFCChoose(0x00010203);
    bg->rbnBGPicFullScreen->click();
    bg->btnApplyBGClick();
    EXPECT_EQ(media.BgStyle(), bsPicture);
    EXPECT_EQ(media.BgPictureMode(), bmStretched);
    EXPECT_EQ(media.BgPicture(), bg->trpBackground->trPic().BgPicture());
    EXPECT_EQ(media.BgGradientFromColor(), before);

    // An unreadable picture: the message, no picture, the stored one kept.
    const fs::path broken = dir.path() / "broken.png";
    writeFile(broken, "not a picture");
    prompt.files.push_back(broken.string());
    bg->btnOpenBGPictureClick();
    EXPECT_EQ(prompt.texts().back(), "Unknown file type or corrupted file.");
    EXPECT_TRUE(bg->edtBGPictureName->text().isEmpty());
    EXPECT_EQ(bg->trpBackground->trPic().BgPicture(), nullptr);
    EXPECT_EQ(ctx.doc.Config.BgPicture, picture.string());
}

}  // namespace
}  // namespace qv::designer::testing
