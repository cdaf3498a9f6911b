// The Designer's loader, the builder and the runtime read the same keys: a
// file must mean the same to all of them, keys left out and values out of
// range included.
#include <gtest/gtest.h>

#include <fstream>

#include "../support/TempDir.h"
#include "package/PackageBuilder.h"
#include "project/ProjectFile.h"
#include "template/ConfigModel.h"
#include "template/PackageFileAccess.h"
#include "template/RuntimeSettings.h"

namespace qv::tmpl {
namespace {

using project::IniFile;

// Announces one media, so each text built on this must add its own [Pic1]. The closing line break
// lets a section header be appended directly.
const std::string kHead = "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=1\r\n";

// The project as the Designer loads it for changing.
project::TProjectDocument designerView(const std::string& text) {
    project::TProjectDocument doc;
    project::ProjectEnv env;
    env.programDir = "/prog/";
    doc.reset(env.programDir);
    RecordingPrompt prompt;
    // The text is parsed from memory and this test creates neither the project path nor the
    // picture it names, yet the load has to succeed.
    auto r = project::loadProject(doc, IniFile::parse(text), "/p/x.qvp", project::LoadTask::ChangePrj, env, prompt);
    // The fatal ASSERT forms return without a value and would not compile in a function that
    // returns a document, so a failure is recorded here and the caller still goes on.
    EXPECT_TRUE(r.ok());
    // Callers take Medias[0] without a check of their own and rely on this count.
    EXPECT_EQ(doc.Medias.size(), 1u);
    return doc;
}

// Apart from one fixed check on the preview, the two sides are compared with each other and not
// with literals: a default changed on one side alone fails, one changed alike on both passes.
TEST(SettingsAgreement, KeysLeftOutMeanTheSameToTheDesignerAndTheSaver) {
    const std::string text = kHead + "[Pic1]\r\nPicFileName=/p/a.jpg\r\n";
    const auto doc = designerView(text);
    const auto& c = doc.Config;
    // A reference into doc, which has to stay alive as long as d is used.
    const auto& d = *doc.Medias[0].Data;
    const auto ini = IniFile::parse(text);
    TSSConfig cfg;
    // Two readers fill the same cfg, one with the preview keys and one with the player's, so both
    // must run before the comparisons.
    readPreviewSettings(ini, cfg);
    readPlayerSettings(ini, cfg);
    // Sections count from 1 and Medias from 0, so index 1 here and Medias[0] above are the same
    // [Pic1].
    const TPicData p = readPicData(ini, 1);
    const ConfigInfo info = readConfigInfo(ini);

    EXPECT_EQ(cfg.isUsePreview, c.IsUsePreview);
    EXPECT_TRUE(cfg.isUsePreview);  // the builder stores the preview picture by this default
    EXPECT_EQ(cfg.isUseSplash, c.IsUseSplash);
    EXPECT_EQ(cfg.isPicRamOrder, c.IsPicRamOrder);
    EXPECT_EQ(cfg.isSndPlayAll, c.IsSndPlayAll);
    EXPECT_EQ(cfg.isSndRamOrder, c.IsSndRamOrder);
    EXPECT_EQ(cfg.isSndLoopOne, c.IsSndLoopOne);
    EXPECT_EQ(cfg.isIncludeFlash, c.IsIncludeFlash);
    EXPECT_EQ(cfg.bgStyle, c.BgStyle);
    EXPECT_EQ(cfg.bgSolidColor, c.BgSolidColor);
    EXPECT_EQ(cfg.bgGradientFromColor, c.BgGradientFromColor);
    EXPECT_EQ(cfg.bgGradientToColor, c.BgGradientToColor);
    EXPECT_EQ(cfg.bgGradientDirection, c.BgGradientDirection);
    EXPECT_EQ(cfg.bgPatternString, c.BgPatternString);
    EXPECT_EQ(cfg.bgPictureMode, c.BgPictureMode);
    EXPECT_EQ(cfg.bgBgpStyle, c.BgBgpStyle);
    EXPECT_EQ(cfg.bgBgpFixHor, c.BgBgpFixHor);
    EXPECT_EQ(cfg.bgBgpFixVer, c.BgBgpFixVer);

    EXPECT_EQ(info.author, c.Author);
    EXPECT_EQ(info.isUseGeneral, c.IsUseGeneral);
    EXPECT_EQ(info.isUseBanner, c.IsUseBanner);
    EXPECT_EQ(info.yourUrl, c.YourURL);
    EXPECT_EQ(info.bannerTips, c.BannerTips);
    EXPECT_EQ(info.bannerUrl, c.BannerURL);

    EXPECT_EQ(p.mediaStyle, d.MediaStyle);
    EXPECT_EQ(p.capFont, d.CapFont);  // the caption font dialog's first font
    EXPECT_EQ(p.capPos, d.CapPos);
    EXPECT_EQ(p.picPos, d.PicPos);
    EXPECT_EQ(p.picSize, d.PicSize);
    EXPECT_EQ(p.picSizeHor, d.PicSizeHor);
    EXPECT_EQ(p.picSizeVer, d.PicSizeVer);
    EXPECT_EQ(p.picSizeRef, d.PicSizeRef);
    EXPECT_EQ(p.masked, d.Masked);
    EXPECT_EQ(p.opacity, d.Opacity);
    EXPECT_EQ(p.showInStyle, d.ShowInStyle);
    EXPECT_EQ(p.showOutStyle, d.ShowOutStyle);
    EXPECT_EQ(p.showSpeed, d.ShowSpeed);
    EXPECT_EQ(p.isPicFloat, d.IsPicFloat);
    EXPECT_EQ(p.floatSpeed, d.FloatSpeed);
    EXPECT_EQ(p.isClsBeforeNext, d.IsClsBeforeNext);
    EXPECT_EQ(p.picInterval, d.PicInterval);
    EXPECT_EQ(p.shaped, d.Shaped);
    EXPECT_EQ(p.repeatTimes, d.RepeatTimes);
    EXPECT_EQ(p.isSuspendBgMusic, d.IsSuspendBgMusic);
    EXPECT_EQ(p.isFlashMouse, d.IsFlashMouse);
}

TEST(SettingsAgreement, ValuesOutOfRangeMeanTheSameToTheDesignerAndTheSaver) {
    const std::string lines[] = {
        "ShowInStyle=79", "ShowInStyle=-2", "ShowOutStyle=500", "ShowSpeed=0", "ShowSpeed=99999",
        "FloatSpeed=-4",  "FloatSpeed=51",  "Opacity=900",      "Opacity=-5",  "PicInterval=1000",
        "PicInterval=-1", "CapPos=99",      "PicPos=42",        "PicSize=3",   "PicSizeRef=-1",
    };
    // One bad key per pass, with its line in the message to name the culprit. All ten fields are
    // compared each time, so a bad value that disturbs another field on one side shows up too.
    for (const auto& line : lines) {
        // The bad key must follow the [Pic1] header, since an INI key belongs to the last section
        // opened before it.
        const std::string text = kHead + "[Pic1]\r\nPicFileName=/p/a.jpg\r\n" + line + "\r\n";
        const auto doc = designerView(text);
        const auto& d = *doc.Medias[0].Data;
        const TPicData p = readPicData(IniFile::parse(text), 1);
        EXPECT_EQ(p.showInStyle, d.ShowInStyle) << line;
        EXPECT_EQ(p.showOutStyle, d.ShowOutStyle) << line;
        EXPECT_EQ(p.showSpeed, d.ShowSpeed) << line;
        EXPECT_EQ(p.floatSpeed, d.FloatSpeed) << line;
        EXPECT_EQ(p.opacity, d.Opacity) << line;
        EXPECT_EQ(p.picInterval, d.PicInterval) << line;
        EXPECT_EQ(p.capPos, d.CapPos) << line;
        EXPECT_EQ(p.picPos, d.PicPos) << line;
        EXPECT_EQ(p.picSize, d.PicSize) << line;
        EXPECT_EQ(p.picSizeRef, d.PicSizeRef) << line;
    }
    // Every background style past the picture is the desktop, to both.
    for (const char* style : {"BgStyle=4", "BgStyle=9", "BgStyle=-1"}) {
        // The style stands before [Pic1] so that it falls into [Background].
        const std::string text = kHead + "[Background]\r\n" + style + "\r\n[Pic1]\r\nPicFileName=/p/a.jpg\r\n";
        // A fresh cfg for each style, so that a result left by the previous pass cannot hide a
        // field the reader did not set.
        TSSConfig cfg;
        readPlayerSettings(IniFile::parse(text), cfg);
        EXPECT_EQ(cfg.bgStyle, designerView(text).Config.BgStyle) << style;
    }
}

// A project that leaves IsUsePreview out: the builder stores the preview
// picture, and the saver finds it switched on and shows it.
TEST(SettingsAgreement, ASaverBuiltWithoutIsUsePreviewShowsThePreviewItCarries) {
    test::TempDir dir;
    {
        // Each stream is a temporary that closes at the end of its statement, so the content is on
        // disk before the builder reads it. The picture is plain text, which the build has to
        // accept.
        std::ofstream(dir / "a.jpg", std::ios::binary) << "not decoded here";
        std::ofstream(dir / "x.qvp", std::ios::binary) << kHead << "[Pic1]\r\nPicFileName=a.jpg\r\n";
        std::ofstream(dir / "Template.res", std::ios::binary) << "program";
    }
    package::BuildRequest rq;
    rq.projectPath = dir / "x.qvp";
    rq.outputPath = dir / "x.scr";
    rq.templatePath = dir / "Template.res";
    rq.tempDir = dir.path();
    // The two default pictures differ in size, 3 by 3 against 2 by 5, so the size alone tells
    // later which of them was stored as the preview.
    rq.defaultPreview = gfx::Bitmap(3, 3, 0xFF405060u);
    rq.defaultSplash = gfx::Bitmap(2, 5, 0xFF708090u);
    const auto built = package::buildScreenSaver(rq);
    ASSERT_TRUE(built.ok()) << built.error();

    PackageFileAccess saver(dir / "x.scr", dir.path(), {});
    const auto iniPath = saver.extractIni();
    ASSERT_TRUE(iniPath);
    const auto ini = IniFile::load(*iniPath);
    ASSERT_TRUE(ini.ok());
    TSSConfig cfg;
    readPreviewSettings(*ini, cfg);
    EXPECT_TRUE(cfg.isUsePreview);
    // The switch being on does not show that a picture was stored; the block must be present
    // before it can be extracted.
    ASSERT_TRUE(cfg.desktopPreviewBlock.present());
    const auto preview = saver.extractPicture(cfg.desktopPreviewFile, cfg.desktopPreviewBlock);
    ASSERT_TRUE(preview);
    // 3 by 3 is the request's default preview; the splash in its place would give 2 by 5.
    EXPECT_EQ(preview->width(), 3);
    EXPECT_EQ(preview->height(), 3);
}

}  // namespace
}  // namespace qv::tmpl
