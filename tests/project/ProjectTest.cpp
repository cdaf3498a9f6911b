/*
 * Checks the project document from its creation to its stored form: the values a new one starts
 * with, the exact text a save writes, and what a load accepts, replaces by defaults, refuses or
 * stops at. The ProjectFiles tests share a temporary folder, a recording prompt and a document;
 * they save or hand-write a file, load it, then compare fields, file bytes and the recorded
 * messages. New-project values and the values for keys missing from a file are two different sets,
 * and several tests depend on the difference. The rest covers the known-projects list in the
 * settings file, the bundled sample and a folder of regression inputs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../support/TempDir.h"
#include "project/ProjectFile.h"

using namespace qv;
using namespace qv::project;
using namespace qv::engine;

namespace {

// What the loader puts between a folder and a name: the system's separator.
const std::string kSeparator(1, static_cast<char>(qv::fs::path::preferred_separator));
// A path as written with "/" on every system, for comparing with one.
std::string generic(const std::string& path) { return qv::fs::path(path).generic_string(); }

// Reads in binary so that CR LF pairs reach the byte comparisons unchanged on every system. A file
// that cannot be opened gives an empty string, the same as an empty file.
std::string readAll(const qv::fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode keeps the "\r\n" of the literals as written, and opening truncates, so a test can
// reuse one name for many cases. The temporary stream closes at the end of the statement, before a
// loader opens the file.
void writeAll(const qv::fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Googletest builds a new instance for each test, so neither messages nor known projects carry
// over. The folder is declared first because the constructor takes the paths in env from it.
struct ProjectFiles : ::testing::Test {
    test::TempDir dir;
    ProjectEnv env;
    RecordingPrompt prompt;
    TProjectDocument doc;

    // programDir ends with "/" because names are appended to it as plain text, as in
    // env.programDir + "res/default/dftPreview.jpg". The settings file lies in the temporary
    // folder too, so projects registered by a save stay out of any real settings.
    ProjectFiles() {
        env.programDir = dir.path().string() + "/";
        env.settingsFile = dir.path() / "Designer.ini";
        doc.reset(env.programDir);
    }
    // Gives an absolute path and creates nothing. The name may contain folders, as "proj/r.qvp"
    // does, but a test that writes there itself must make them first.
    std::string file(const std::string& name) const { return (dir.path() / name).string(); }

    // A fresh document loaded from path for the change task.
    Result<ProjectLoadInfo> reload(TProjectDocument& into, const std::string& path) {
        // Tests load several files into one document, so it is emptied first; otherwise entries or
        // settings of an earlier load could pass for ones just read.
        into.reset(env.programDir);
        return loadProject(into, path, LoadTask::ChangePrj, env, prompt);
    }
};

}  // namespace

// ---- the model -------------------------------------------------------------

TEST(ProjectModel, NewProjectValues) {
    TProjectDocument doc;
    // With nothing in the lists, the checks that reset empties them and sets Modified would prove
    // little.
    doc.addMedia("/x/a.jpg", defaultCaptionFont());
    doc.addSound("/x/s.mp3");
    doc.reset("/prog/");
    const auto& c = doc.Config;
    EXPECT_EQ(generic(c.ProjectFile), "/prog/My Screen Savers/new project.qvp");
    EXPECT_EQ(c.BgStyle, bsGradient);
    EXPECT_EQ(c.BgGradientFromColor, 0x008B8B00u);
    EXPECT_EQ(c.BgGradientToColor, 0x00ED9564u);
    EXPECT_EQ(c.BgGradientDirection, bdUp);
    EXPECT_EQ(c.BgBgpStyle, bpGradient);
    EXPECT_EQ(c.BgPatternString, "User Define|0,0,0,1,1,1,1");
    EXPECT_EQ(c.YourURL, kMakerUrl);
    EXPECT_EQ(c.BannerURL, kMakerUrl);
    EXPECT_EQ(c.Author, "Brantlow Inc.");
    EXPECT_TRUE(c.IsUseBanner && c.IsUseSplash && c.IsSndPlayAll && c.IsSndLoopOne);
    EXPECT_TRUE(c.DesktopPreviewFile.empty());
    EXPECT_TRUE(doc.Medias.empty());
    EXPECT_TRUE(doc.Sounds.empty());
    EXPECT_TRUE(doc.Modified);  // emptying the lists is a change
}

TEST(ProjectModel, MediaKindFromExtension) {
    // The last extension decides, in any letter case, and it must match as a whole: "a.swf.jpg" is
    // a picture, "a.wmv2" is no video, and the dot in "dir.avi/pic" belongs to a folder. An
    // unknown or absent extension gives 0, the picture kind.
    const struct {
        const char* file;
        int style;
    } cases[] = {
        {"c:\\m\\clip.WMV", 1}, {"movie.SWF", 1}, {"a.avi", 1},       {"a.mpg", 1},  {"a.mpeg", 1},
        {"a.mpe", 1},           {"a.mov", 1},     {"a.asf", 1},       {"a.mp4", 1},  {"a.M4V", 1},
        {"a.webm", 1},          {"a.mkv", 1},     {"a.ogv", 1},       {"a.jpg", 0},  {"a.png", 0},
        {"noext", 0},           {"a.swf.jpg", 0}, {"dir.avi/pic", 0}, {"a.wmv2", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(mediaStyleFromFile(c.file), c.style) << c.file;
    EXPECT_TRUE(isFlashFile("x/Movie.Swf"));
    EXPECT_FALSE(isFlashFile("x.avi"));
}

TEST(ProjectModel, NewMediaValues) {
    TProjectDocument doc;
    auto font = defaultCaptionFont();
    font.name = "Chosen";
    // The path is split after its last separator, so Folder keeps the slash and Folder plus Name
    // gives the path again. The caption is the name without its extension.
    const auto& d = doc.addMedia("/pics/Summer Day.jpeg", font);
    EXPECT_EQ(doc.Medias[0].Name, "Summer Day.jpeg");
    EXPECT_EQ(doc.Medias[0].Folder, "/pics/");
    EXPECT_EQ(d.Caption, "Summer Day");
    EXPECT_EQ(d.CapFont.name, "Chosen");
    EXPECT_EQ(d.CapPos, cpTopCenter);
    EXPECT_EQ(d.PicInterval, 10);
    EXPECT_FALSE(d.IsPicFloat);
    EXPECT_EQ(d.MediaStyle, 0);
    const auto f = defaultCaptionFont();
    EXPECT_EQ(f.name, "Arial");
    // Height and size state the same thing: 20 points at 96 pixels per inch are 20 * 96 / 72 =
    // 26.67, rounded to 27 and stored as a negative number.
    EXPECT_EQ(f.height, -27);
    EXPECT_EQ(f.size(), 20);
    EXPECT_EQ(f.color, 0x0000FFFFu);
    EXPECT_EQ(f.charset, 0);
    EXPECT_EQ(f.style, gfx::fsBold);
}

TEST(ProjectModel, CountsFollowTheMediaKinds) {
    TProjectDocument doc;
    // A mask counts only with both the flag and a file name, so of the two masked pictures just
    // this one is counted. Shapes additionally need a video: c.SWF counts, while d.png has flag
    // and file and still does not.
    auto& masked = doc.addMedia("/p/a.jpg", defaultCaptionFont());
    masked.Masked = true;
    masked.MaskedIndex = 3;
    masked.MaskedFileName = "/prog/res/mask/Mask2.jpg";
    auto& maskedNoFile = doc.addMedia("/p/b.jpg", defaultCaptionFont());
    maskedNoFile.Masked = true;
    auto& shaped = doc.addMedia("/p/c.SWF", defaultCaptionFont());
    shaped.Shaped = true;
    shaped.ShapedFileName = "/prog/res/shape/Shape1.bmp";
    auto& shapedPicture = doc.addMedia("/p/d.png", defaultCaptionFont());  // shapes are for videos only
    shapedPicture.Shaped = true;
    shapedPicture.ShapedFileName = "/s.bmp";
    doc.addSound("/s/one.mp3");
    const auto c = doc.counts();
    // PicCount covers videos as well as pictures, so all four entries are in it.
    EXPECT_EQ(c.PicCount, 4);
    EXPECT_EQ(c.MskCount, 1);
    EXPECT_EQ(c.ShpCount, 1);
    EXPECT_EQ(c.SndCount, 1);
    EXPECT_TRUE(c.IsIncludeFlash);
}

// ---- saving ----------------------------------------------------------------

TEST_F(ProjectFiles, SavesTheExactFileLayout) {
    // An empty description must leave out the [AppDsp] section, while the readme text below, which
    // has no final line break, must still come out as two complete lines.
    doc.Config.AppDsp = "";
    doc.Config.SettingsReadmeFile = "Line one\r\nLine two";
    auto& pic = doc.addMedia("/pics/a.jpg", defaultCaptionFont());
    // The first entry loses its caption and so gets no [Pic1Caption]; the second keeps the caption
    // made from its name, "b", and gets [Pic2Caption].
    pic.Caption = "";
    // Checks the rounding to 15 significant digits: 100.7653045654296875 becomes 100.765304565430,
    // and the trailing zero is dropped, giving 100.76530456543.
    pic.PicSizeHor = static_cast<float>(100.7653045654296875);
    auto& clip = doc.addMedia("/pics/b.avi", defaultCaptionFont());
    clip.VideoOW = 320;
    clip.VideoOH = 240;
    doc.addSound("/music/song.mp3");
    const auto path = file("p.qvp");
    auto saved = saveProject(doc, path, env, prompt);
    ASSERT_TRUE(saved.ok()) << saved.error();
    // Both media sections hold the same default font. Style 8 is the stored number for bold alone,
    // not the value of the style bits in memory.
    const std::string font =
        "CapFont_Charset=0\r\nCapFont_Color=0000FFFF\r\nCapFont_Height=-27\r\nCapFont_Name=Arial\r\n"
        "CapFont_Pitch=0\r\nCapFont_PixelsPerInch=96\r\nCapFont_Size=20\r\nCapFont_Style=8\r\n";
    // Order of sections and keys is part of the check. The two media sections part ways after
    // IsClsBeforeNext: the picture has mask, opacity, effect, floating and interval keys, the
    // video has shape, repeat and video size keys. A new field must be added here at the place
    // where the writer puts it.
    const std::string expected =
        "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nAuthor=Brantlow Inc.\r\nPicCount=2\r\nMskCount=0\r\n"
        "ShpCount=0\r\nSndCount=1\r\n\r\n"
        "[Background]\r\nBgStyle=1\r\nBgSolidColor=00000000\r\nBgGradientFromColor=008B8B00\r\n"
        "BgGradientToColor=00ED9564\r\nBgGradientDirection=0\r\nBgPatternString=User Define|0,0,0,1,1,1,1\r\n"
        "BgUserPatternString=User Define|0,0,0,1,1,1,1\r\nBgPicture=\r\nBgPictureMode=0\r\nBgBgpStyle=2\r\n"
        "BgBgpFixHor=0\r\nBgBgpFixVer=0\r\n\r\n"
        "[Settings]\r\nIsUseGeneral=1\r\nIsUseBanner=1\r\nIsUsePreview=1\r\nIsUseSplash=1\r\nIsPicRamOrder=0\r\n"
        "IsSndPlayAll=1\r\nIsSndRamOrder=0\r\nIsSndLoopOne=1\r\nIsSndMute=0\r\nYourURL=https://quorvel.example/\r\n"
        "BannerFile=\r\nBannerTips=Click banner to visit Brantlow Inc. for more infomation.\r\n"
        "BannerURL=https://quorvel.example/\r\nDesktopPreviewFile=\r\nSplashFile=\r\nIsIncludeFlash=0\r\n\r\n"
        "[SettingsReadmeFile]\r\nLine one\r\nLine two\r\n\r\n"
        "[Pic1]\r\nMediaStyle=0\r\nPicFileName=/pics/a.jpg\r\nCapPos=3\r\nCapPosHor=0\r\nCapPosVer=0\r\n" +
        font +
        "PicSize=0\r\nPicSizeHor=100.76530456543\r\nPicSizeVer=100\r\nPicSizeRef=1\r\nPicPos=2\r\nPicPosHor=0\r\n"
        "PicPosVer=0\r\nIsClsBeforeNext=1\r\nMasked=0\r\nMaskedIndex=0\r\nMaskedFileName=\r\nOpacity=255\r\n"
        "ShowInStyle=-1\r\nShowOutStyle=-1\r\nShowSpeed=1\r\nIsPicFloat=0\r\nFloatSpeed=1\r\nPicInterval=10\r\n\r\n"
        "[Pic2]\r\nMediaStyle=1\r\nPicFileName=/pics/b.avi\r\nCapPos=3\r\nCapPosHor=0\r\nCapPosVer=0\r\n" +
        font +
        "PicSize=0\r\nPicSizeHor=100\r\nPicSizeVer=100\r\nPicSizeRef=1\r\nPicPos=2\r\nPicPosHor=0\r\n"
        "PicPosVer=0\r\nIsClsBeforeNext=1\r\nShaped=0\r\nShapedIndex=0\r\nShapedFileName=\r\nRepeatTimes=1\r\n"
        "IsSuspendBgMusic=1\r\nIsFlashMouse=0\r\nVideoOW=320\r\nVideoOH=240\r\n\r\n"
        "[Pic2Caption]\r\nb\r\n\r\n"
        "[Snd]\r\nSndFileName1=/music/song.mp3\r\n\r\n";
    EXPECT_EQ(readAll(path), expected);
    EXPECT_FALSE(doc.Modified);
}

TEST_F(ProjectFiles, EveryFieldSurvivesSaveLoadAndSaveByteForByte) {
    // The values are set away from those of a new project. Since reload resets its document before
    // loading, a field that the loader failed to read would keep its reset value and differ from
    // this one.
    auto& c = doc.Config;
    c.Author = "Someone Else";
    // The text ends with a line break because the reader puts one after each line it returns.
    // Without it the saved text would be the same, but the reloaded field would be longer and the
    // comparison would fail. The same holds for the readme text and the picture's caption.
    c.AppDsp = "Two lines\r\nof description\r\n";
    c.BgStyle = bsPattern;
    c.BgSolidColor = 0x00123456;
    c.BgGradientFromColor = 0x00ABCDEF;
    c.BgGradientToColor = 0x00FEDCBA;
    c.BgGradientDirection = bdVertOut;
    c.BgPatternString = "1-Angles|38,38,38,176,209,34,16";
    c.BgUserPatternString = "User Define|1,2,3,4,5,6,7";
    // Paths are absolute because a relative one would come back joined to the project folder. The
    // files themselves are never created; loading does not need them.
    c.BgPicture = file("bg.jpg");
    c.BgPictureMode = bmSmartTiled;
    c.BgBgpStyle = bpPattern;
    c.BgBgpFixHor = c.BgBgpFixVer = true;
    c.IsUseGeneral = c.IsUseBanner = c.IsUsePreview = c.IsUseSplash = false;
    c.YourURL = "https://example.org/me";
    c.SettingsReadmeFile = "Read me\r\n";
    c.BannerFile = file("banner.png");
    c.BannerTips = "Tip";
    c.BannerURL = "https://example.org/banner";
    c.DesktopPreviewFile = file("preview.jpg");
    c.SplashFile = file("splash.jpg");
    c.IsPicRamOrder = c.IsSndRamOrder = c.IsSndMute = true;
    c.IsSndPlayAll = c.IsSndLoopOne = false;

    gfx::Font font;
    font.name = "Liberation Serif";
    font.charset = 238;
    font.color = 0x00102030;
    // Reading a font derives the height from the size, so the height must be one that a whole size
    // produces: 24 * 96 / 72 is exactly 32. A height of -34 would not survive, as size 25 gives 33
    // and size 26 gives 35.
    font.height = -32;
    font.pitch = 2;
    font.pixelsPerInch = 96;
    font.style = gfx::fsItalic | gfx::fsUnderline;
    auto& pic = doc.addMedia(file("a.png"), font);
    pic.Caption = "Hello\r\nWorld\r\n";
    pic.CapPos = cpUser;
    pic.CapPosHor = 12.5f;
    pic.CapPosVer = -3.25f;
    pic.PicPos = poUser;
    pic.PicPosHor = 33.3f;
    // So small a number is written in scientific form, which covers the exponent in both writer
    // and reader. Fifteen digits are more than a float needs, so the same float comes back.
    pic.PicPosVer = 1e-7f;
    pic.PicSize = psUser;
    pic.PicSizeHor = 250.75f;
    pic.PicSizeVer = 499.5f;
    pic.PicSizeRef = psrOriginal;
    pic.IsClsBeforeNext = false;
    pic.Masked = true;
    pic.MaskedIndex = 4;
    pic.MaskedFileName = file("res/mask/Mask3.jpg");
    pic.Opacity = 128;
    // The highest effect number the loader accepts; 79 would come back as -1. The interval of 999
    // below is an upper limit in the same way, since 1000 is replaced by 5.
    pic.ShowInStyle = 78;
    pic.ShowOutStyle = 0;
    pic.ShowSpeed = 50;
    pic.IsPicFloat = true;
    pic.FloatSpeed = 7;
    pic.PicInterval = 999;
    auto& clip = doc.addMedia(file("movie.swf"), font);
    clip.Caption = "";
    clip.Shaped = true;
    clip.ShapedIndex = 1;
    clip.ShapedFileName = file("shape.bmp");
    clip.RepeatTimes = 3;
    clip.IsSuspendBgMusic = false;
    clip.IsFlashMouse = true;
    clip.VideoOW = 640;
    clip.VideoOH = 480;
    // Fields of the other kind are not stored: give them their reload values.
    clip.IsPicFloat = true;
    clip.PicInterval = 5;
    doc.addSound(file("one.mp3"));
    doc.addSound(file("two.wav"));

    const auto first = file("first.qvp");
    ASSERT_TRUE(saveProject(doc, first, env, prompt).ok());
    EXPECT_TRUE(doc.Config.IsIncludeFlash);  // computed and stored back

    TProjectDocument back;
    auto loaded = reload(back, first);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded->outcome, LoadOutcome::Loaded);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(back.Modified);
    // The project's own path is not stored in the file; a load sets it to the path that was
    // opened. It is made equal here so that the rest of Config can be compared as a whole.
    back.Config.ProjectFile = doc.Config.ProjectFile;
    EXPECT_EQ(back.Config, doc.Config);
    ASSERT_EQ(back.Medias.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Data is dereferenced to compare the contents; the two documents hold separate objects,
        // so comparing the pointers would fail.
        EXPECT_EQ(*back.Medias[i].Data, *doc.Medias[i].Data) << i;
        EXPECT_EQ(back.Medias[i].Name, doc.Medias[i].Name);
        EXPECT_EQ(back.Medias[i].Folder, doc.Medias[i].Folder);
    }
    EXPECT_EQ(back.Sounds, doc.Sounds);

    const auto second = file("second.qvp");
    ASSERT_TRUE(saveProject(back, second, env, prompt).ok());
    // The field comparison cannot see differences in key order or number format; saving the
    // reloaded document and comparing bytes does.
    EXPECT_EQ(readAll(second), readAll(first));
}

TEST_F(ProjectFiles, VideoTimingIsNotStoredSoItReloadsWithTheMissingKeyValues) {
    auto& clip = doc.addMedia("/v/clip.WMV", defaultCaptionFont());
    EXPECT_EQ(clip.MediaStyle, 1);
    EXPECT_EQ(clip.PicInterval, 10);
    EXPECT_FALSE(clip.IsPicFloat);
    ASSERT_TRUE(saveProject(doc, file("v.qvp"), env, prompt).ok());
    TProjectDocument back;
    ASSERT_TRUE(reload(back, file("v.qvp")).ok());
    // A new video starts with an interval of 10 and no floating, but the writer leaves both keys
    // out for videos. The loader then fills in its values for missing keys, 5 and true, so these
    // two fields change on a reload.
    EXPECT_EQ(back.Medias.at(0).Data->PicInterval, 5);
    EXPECT_TRUE(back.Medias.at(0).Data->IsPicFloat);
}

TEST_F(ProjectFiles, EmptyTextsWriteNoSectionsAndCutLinesAreReported) {
    doc.Config.AppDsp = "";
    doc.Config.SettingsReadmeFile = "";
    // The path has 1 + 300 + 8 = 309 characters; with "PicFileName=" in front the line has 321,
    // beyond the 255 that a line may hold.
    const std::string longPath = "/" + std::string(300, 'd') + "/pic.jpg";
    doc.addMedia(longPath, defaultCaptionFont()).Caption = "";
    auto saved = saveProject(doc, file("p.qvp"), env, prompt);
    ASSERT_TRUE(saved.ok());
    const auto text = readAll(file("p.qvp"));
    for (const char* section : {"[AppDsp]", "[SettingsReadmeFile]", "[Pic1Caption]", "[Snd]"})
        EXPECT_EQ(text.find(section), std::string::npos) << section;
    ASSERT_EQ(saved->cuts.size(), 1u);
    EXPECT_EQ(saved->cuts[0].section, "Pic1");
    EXPECT_EQ(saved->cuts[0].key, "PicFileName");
    TProjectDocument back;
    ASSERT_TRUE(reload(back, file("p.qvp")).ok());
    // The key and its "=" use 12 of the 255 characters, so the first 243 of the path survive. The
    // save still succeeds; the cut is known only from the returned list.
    EXPECT_EQ(back.Medias.at(0).Data->PicFileName, longPath.substr(0, 255 - 12));
}

TEST_F(ProjectFiles, SaveRegistersTheProjectOnceWhateverTheCase) {
    const auto path = file("My Screen Savers/Mine.qvp");  // the folder is made when missing
    ASSERT_TRUE(saveProject(doc, path, env, prompt).ok());
    ASSERT_TRUE(saveProject(doc, path, env, prompt).ok());
    auto upper = path;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char in a path can have.
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(registerProject(env.settingsFile, upper).ok());
    // The spelling registered first stays. Neither the second save nor the upper-case path adds an
    // entry or replaces the text.
    EXPECT_EQ(*listProjects(env.settingsFile), std::vector<std::string>{path});
    EXPECT_EQ(readAll(env.settingsFile), "[Projects]\r\nPrjCount=1\r\nProject1=" + path + "\r\n\r\n");
}

TEST_F(ProjectFiles, FailedSaveKeepsTheOldFileModifiedAndTheList) {
    const auto path = file("keep.qvp");
    writeAll(path, "old contents");
    // The project folder path is taken by a file, so nothing can be written.
    writeAll(file("blocker"), "");
    // Set by hand so that the check below can tell a save that left the flag alone from one that
    // cleared it before failing.
    doc.Modified = true;
    auto saved = saveProject(doc, file("blocker") + "/p.qvp", env, prompt);
    EXPECT_FALSE(saved.ok());
    EXPECT_TRUE(doc.Modified);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].kind, MessageKind::Error);
    // A project may enter the known list only after its file has been written; otherwise the list
    // would name a file that does not exist.
    EXPECT_TRUE(listProjects(env.settingsFile)->empty());
    EXPECT_EQ(readAll(path), "old contents");
}

// ---- loading ---------------------------------------------------------------

TEST_F(ProjectFiles, RejectsOtherFilesAndVersions) {
    // The program name must match exactly, including case and trailing spaces, and is checked
    // before the version. The version is compared as text, so "2.00" is refused although it is the
    // same number.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "This file isn't a \"Quorvel Builder\" project file!"},
        {"[AppInfo]\r\nApp=quorvel builder\r\nVer=2.0\r\n", "This file isn't a \"Quorvel Builder\" project file!"},
        {"[AppInfo]\r\nApp=Quorvel Builder \r\nVer=2.0\r\n", "This file isn't a \"Quorvel Builder\" project file!"},
        {"[AppInfo]\r\nApp=Quorvel Builder\r\n", "This file isn't a version 2.0 file!"},
        {"[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.00\r\nAuthor=X\r\n", "This file isn't a version 2.0 file!"},
    };
    for (const auto& t : cases) {
        writeAll(file("r.qvp"), t.text);
        for (auto task : {LoadTask::ChangePrj, LoadTask::DeletePrj}) {
            prompt.messages.clear();
            doc.reset(env.programDir);
            // Set so that the false expected below must come from loadProject itself.
            doc.Modified = true;
            auto r = loadProject(doc, file("r.qvp"), task, env, prompt);
            // A refused file is a successful result with the outcome Rejected, not an error.
            // Callers that test only ok() would take it for a loaded project.
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(r->outcome, LoadOutcome::Rejected);
            EXPECT_EQ(prompt.texts(), std::vector<std::string>{t.message}) << t.text;
            EXPECT_EQ(r->Author, "");
            // Nothing of a refused file may reach the document, not even the author that the last
            // case contains.
            EXPECT_EQ(doc.Config, newProjectConfig(env.programDir));
            EXPECT_FALSE(doc.Modified);
        }
    }
    // A missing file reads as an empty one.
    auto r = loadProject(doc, file("none.qvp"), LoadTask::ChangePrj, env, prompt);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->outcome, LoadOutcome::Rejected);
}

TEST_F(ProjectFiles, MissingKeysTakeTheirLoadDefaults) {
    writeAll(file("m.qvp"),
             "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=2\r\n"
             "[Pic2]\r\nMediaStyle=1\r\nPicFileName=/v/clip.avi\r\nCapPos=99\r\nPicSizeHor=12,5\r\nOpacity=x\r\n"
             "ShowInStyle=79\r\nShowOutStyle=-2\r\nShowSpeed=0\r\nFloatSpeed=51\r\nMaskedIndex=11\r\n"
             "ShapedIndex=-1\r\nPicInterval=1000\r\nRepeatTimes=-5\r\n");
    auto r = reload(doc, file("m.qvp"));
    ASSERT_TRUE(r.ok());
    const auto& c = doc.Config;
    EXPECT_EQ(c.ProjectFile, file("m.qvp"));
    EXPECT_EQ(c.Author, "Brantlow Inc.");
    EXPECT_EQ(c.AppDsp, "");
    // These are the values for missing keys, which differ from those of a new project: there this
    // colour is 008B8B00, the banner is on and the background pattern style is a gradient.
    EXPECT_EQ(c.BgGradientFromColor, 0x00FF0000u);
    EXPECT_EQ(c.BgGradientToColor, 0x00FFFF00u);
    EXPECT_EQ(c.BgBgpStyle, bpNone);
    EXPECT_FALSE(c.IsUseBanner);
    EXPECT_EQ(c.SettingsReadmeFile, "");
    // A missing key gives the default picture in the program folder, whereas a new project has an
    // empty preview path.
    EXPECT_EQ(generic(c.DesktopPreviewFile), generic(env.programDir + "res/default/dftPreview.jpg"));
    EXPECT_EQ(generic(c.SplashFile), generic(env.programDir + "res/default/dftSplash.jpg"));
    ASSERT_EQ(doc.Medias.size(), 2u);
    // A missing section gives an entry with every default and no file.
    EXPECT_EQ(*doc.Medias[0].Data, missingKeyMediaData(env.captionFont));
    EXPECT_EQ(doc.Medias[0].Name, "");
    const auto& v = *doc.Medias[1].Data;
    EXPECT_EQ(doc.Medias[1].Name, "clip.avi");
    EXPECT_EQ(doc.Medias[1].Folder, "/v/");
    EXPECT_EQ(v.CapPos, cpTopLeft);  // ordinal beyond the enumeration
    EXPECT_EQ(v.PicSizeHor, 12.5f);  // a comma is accepted
    // "x" is not a number, so the default is taken without an error. Colours are stricter: an
    // unreadable one stops the load.
    EXPECT_EQ(v.Opacity, 255);
    // Values beyond their ranges (effect and mask tables, speeds, interval)
    // take the defaults; other numbers are kept as read.
    EXPECT_EQ(v.ShowInStyle, -1);
    EXPECT_EQ(v.ShowOutStyle, -1);
    EXPECT_EQ(v.ShowSpeed, 1);
    EXPECT_EQ(v.FloatSpeed, 1);
    EXPECT_EQ(v.MaskedIndex, 0);
    EXPECT_EQ(v.ShapedIndex, 0);
    EXPECT_EQ(v.PicInterval, 5);
    EXPECT_EQ(v.RepeatTimes, -5);
    EXPECT_TRUE(v.IsPicFloat);
    EXPECT_EQ(v.CapFont, defaultCaptionFont());
    EXPECT_FALSE(doc.Modified);
}

TEST_F(ProjectFiles, BadColourOrPatternStopsTheLoadKeepingWhatWasRead) {
    const std::string head =
        "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nAuthor=A\r\nPicCount=1\r\nSndCount=1\r\n";
    const std::string media = "[Pic1]\r\nPicFileName=/p/a.jpg\r\n[Snd]\r\nSndFileName1=/s/a.mp3\r\n";
    // The loader reads the background in its own order, not the file's: solid colour, gradient,
    // then pattern. The expected gradient colour shows how far it came. In the first case the bad
    // solid colour stops it, so the reset value 008B8B00 remains although the file has a valid
    // gradient line earlier; in the second the gradient is read before the pattern fails; in the
    // others the key is missing and gives 00FF0000.
    const struct {
        std::string background;
        // Empty means that the load must succeed. Seven numbers are needed after the bar, so six
        // fail at index 6. A pattern without a bar and an eighth field are both accepted.
        std::string error;
        TColor from;
        std::size_t medias;
    } cases[] = {
        {"BgStyle=0\r\nBgGradientFromColor=0000FF00\r\nBgSolidColor=zz\r\n", "'zz' is not a valid integer value",
         0x008B8B00, 0},
        {"BgGradientFromColor=0000FF00\r\nBgPatternString=User Define|0,0,0,1,1,1\r\n",
         "List index out of bounds (6)", 0x0000FF00, 0},
        {"BgPatternString=P|0,0,41,1,1,1,1\r\n", "List index out of bounds (41)", 0x00FF0000, 0},
        {"BgPatternString=P|0,x,0,1,1,1,1\r\n", "'x' is not a valid integer value", 0x00FF0000, 0},
        {"BgPatternString=no bar at all\r\n", "", 0x00FF0000, 1},
        {"BgPatternString=P|0,0,0,1,1,1,1,extra\r\n", "", 0x00FF0000, 1},
    };
    for (const auto& t : cases) {
        writeAll(file("c.qvp"), head + "[Background]\r\n" + t.background + media);
        prompt.messages.clear();
        auto r = reload(doc, file("c.qvp"));
        EXPECT_EQ(r.ok(), t.error.empty()) << t.background;
        if (!t.error.empty()) {
            EXPECT_EQ(r.error(), t.error);
            EXPECT_EQ(prompt.texts(), std::vector<std::string>{t.error});
            EXPECT_EQ(doc.Config.Author, "A");  // read before the failure
        }
        EXPECT_EQ(doc.Config.BgGradientFromColor, t.from) << t.background;
        EXPECT_EQ(doc.Medias.size(), t.medias);
        // One expected number serves both lists, because a failure in the background comes before
        // either is read and each file names one picture and one sound.
        EXPECT_EQ(doc.Sounds.size(), t.medias);
        // Holds after a failed load too: what was read so far does not count as a change by the
        // user.
        EXPECT_FALSE(doc.Modified);
    }
    // A bad font colour stops inside the media list: the entry stays.
    writeAll(file("f.qvp"), head + "PicCount=2\r\n[Pic1]\r\nPicFileName=/p/a.jpg\r\nCapFont_Color=red\r\n");
    auto r = reload(doc, file("f.qvp"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(doc.Medias.size(), 1u);
}

TEST_F(ProjectFiles, DistributeAndDeleteReadOnlyAuthorAndDescription) {
    writeAll(file("d.qvp"),
             "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=1\r\n[AppDsp]\r\nabout\r\n"
             "[Background]\r\nBgSolidColor=bad\r\n[Pic1]\r\nPicFileName=/p/a.jpg\r\n");
    for (auto task : {LoadTask::DistributePrj, LoadTask::DeletePrj}) {
        doc.reset(env.programDir);
        auto r = loadProject(doc, file("d.qvp"), task, env, prompt);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r->Author, "");  // no author key: empty, not the change default
        EXPECT_EQ(r->AppDsp, "about\r\n");
        // The output is the project's path with its extension replaced by .scr, and it is given
        // for distributing only.
        EXPECT_EQ(r->OutputFile, task == LoadTask::DistributePrj ? file("d.scr") : "");
        EXPECT_TRUE(doc.Medias.empty());
        EXPECT_FALSE(doc.Modified);
    }
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(loadTaskFromName("DistributePrj"), LoadTask::DistributePrj);
    EXPECT_EQ(loadTaskFromName("CreatePrj"), std::nullopt);
}

TEST_F(ProjectFiles, RelativeReferencesAreTakenFromTheProjectFolder) {
    qv::fs::create_directories(dir.path() / "proj");
    writeAll(file("proj/r.qvp"),
             "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=1\r\nSndCount=1\r\n"
             "[Background]\r\nBgPicture=bg/back.jpg\r\n"
             "[Pic1]\r\nPicFileName=pics/../a.jpg\r\nMaskedFileName=/abs/m.jpg\r\n"
             "[Snd]\r\nSndFileName1=tone.wav\r\n");
    ASSERT_TRUE(reload(doc, file("proj/r.qvp")).ok());
    const auto base = (dir.path() / "proj").generic_string() + "/";
    EXPECT_EQ(generic(doc.Config.BgPicture), base + "bg/back.jpg");
    // The joined path is normalised, so "pics/.." disappears. Folder is derived from the result
    // and is therefore the project folder itself.
    EXPECT_EQ(generic(doc.Medias.at(0).Data->PicFileName), base + "a.jpg");
    EXPECT_EQ(generic(doc.Medias.at(0).Folder), base);
    EXPECT_EQ(doc.Medias.at(0).Data->MaskedFileName, "/abs/m.jpg");
    EXPECT_EQ(generic(doc.Sounds.at(0).path()), base + "tone.wav");
    // Drive and network paths count as absolute whatever system the test runs on; otherwise a
    // project written on Windows would get its paths joined to the project folder elsewhere.
    EXPECT_TRUE(isAbsolutePath("C:\\x") && isAbsolutePath("\\\\server\\x") && !isAbsolutePath("x\\y"));
}

TEST_F(ProjectFiles, CountsReachTheHighestEntryPresentKeepingGaps) {
    // Forged counts stop at the highest entry the file holds; every entry up
    // to it is kept, a gap with the defaults, and a resave writes them all.
    writeAll(file("big.qvp"),
             "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=2147483647\r\nSndCount=0x7FFFFFFF\r\n"
             "[Pic1]\r\nPicFileName=/a.jpg\r\n[Pic3Caption]\r\nthird\r\n"
             "[Snd]\r\nSndFileName1=/a.wav\r\n");
    ASSERT_TRUE(reload(doc, file("big.qvp")).ok());
    // A caption section alone makes an entry present: [Pic3Caption] raises the number to 3, and
    // the absent second picture fills the gap.
    EXPECT_EQ(doc.Medias.size(), 3u);
    EXPECT_EQ(doc.Sounds.size(), 1u);
    // An entry far out does not make the loader make that many.
    writeAll(file("far.qvp"),
             "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=2000000000\r\n"
             "[Pic2000000000]\r\nPicFileName=/a.jpg\r\n");
    ASSERT_TRUE(reload(doc, file("far.qvp")).ok());
    // The entry numbered 2000000000 does exist, so the highest entry present is no bound here and
    // the fixed limit takes over.
    EXPECT_EQ(doc.Medias.size(), static_cast<std::size_t>(kMaxIndexedEntries));

    writeAll(file("gaps.qvp"),
             "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=3\r\nSndCount=3\r\n"
             "[Pic1]\r\nPicFileName=/a.jpg\r\n[Pic3]\r\nPicFileName=/c.jpg\r\nPicInterval=9\r\n"
             "[Snd]\r\nSndFileName1=/a.wav\r\nSndFileName3=/c.wav\r\nSndFileName12=/beyond.wav\r\n");
    ASSERT_TRUE(reload(doc, file("gaps.qvp")).ok());
    ASSERT_EQ(doc.Medias.size(), 3u);
    EXPECT_EQ(doc.Medias[2].Data->PicFileName, "/c.jpg");
    EXPECT_EQ(doc.Medias[2].Data->PicInterval, 9);
    // The count limits the list from the other side: SndFileName12 exists but lies beyond
    // SndCount=3 and is not read. The missing second sound keeps its place, so the third is still
    // at index 2.
    ASSERT_EQ(doc.Sounds.size(), 3u);
    EXPECT_EQ(doc.Sounds[2].path(), "/c.wav");

    // The gaps must be written as entries of their own; if they were skipped, the third picture
    // and sound would move up to number 2.
    ASSERT_TRUE(saveProject(doc, file("resaved.qvp"), env, prompt).ok());
    TProjectDocument back;
    ASSERT_TRUE(reload(back, file("resaved.qvp")).ok());
    ASSERT_EQ(back.Medias.size(), 3u);
    EXPECT_EQ(back.Medias[2].Data->PicFileName, "/c.jpg");
    ASSERT_EQ(back.Sounds.size(), 3u);
    EXPECT_EQ(back.Sounds[2].path(), "/c.wav");
}

TEST_F(ProjectFiles, LoadLetsMessagesRunAndShowsTheHourglass) {
    doc.addMedia("/p/a.jpg", defaultCaptionFont());
    doc.addMedia("/p/b.jpg", defaultCaptionFont());
    doc.addSound("/s/a.mp3");
    ASSERT_TRUE(saveProject(doc, file("h.qvp"), env, prompt).ok());
    int pumped = 0;
    std::vector<bool> busy;
    // Both hooks are set after the save, so they record the load alone.
    env.processMessages = [&] { ++pumped; };
    env.setBusy = [&](bool on) { busy.push_back(on); };
    ASSERT_TRUE(reload(doc, file("h.qvp")).ok());
    // Two pictures and one sound make three calls, which keeps the window responsive during a long
    // list.
    EXPECT_EQ(pumped, 3);
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

// ---- known projects --------------------------------------------------------

TEST(KnownProjects, ListSkipsGapsAndUnlistCompacts) {
    // Four kinds of line must not be listed: the placeholder None, the missing Project3, Project6
    // beyond the count of 5, and Project05, whose key is not the name of any number from 1 to 5.
    auto settings = IniFile::parse(
        "[Projects]\r\nPrjCount=5\r\nProject1=C:\\a.qvp\r\nProject2=None\r\nProject4=C:\\b.qvp\r\n"
        "Project5=c:\\A.qvp\r\nProject6=C:\\beyond.qvp\r\nProject05=C:\\padded.qvp\r\n[Other]\r\nKeep=1\r\n");
    EXPECT_EQ(listProjects(settings), (std::vector<std::string>{"C:\\a.qvp", "C:\\b.qvp", "c:\\A.qvp"}));
    // Registering ignores case and finds C:\b.qvp, so it returns false and adds nothing.
    EXPECT_FALSE(registerProject(settings, "c:\\B.QVP"));
    unlistProject(settings, "C:\\a.qvp");  // exact comparison: the other spelling stays
    // The section is rebuilt rather than edited: it moves behind [Other], its numbers run from 1
    // without gaps, and the stray Project6 and Project05 lines are gone.
    EXPECT_EQ(
        settings.serialize(),
        "[Other]\r\nKeep=1\r\n\r\n[Projects]\r\nPrjCount=2\r\nProject1=C:\\b.qvp\r\nProject2=c:\\A.qvp\r\n\r\n");
    EXPECT_TRUE(registerProject(settings, "D:\\new.qvp"));
    EXPECT_EQ(listProjects(settings).back(), "D:\\new.qvp");
    EXPECT_EQ(settings.readInteger("Projects", "PrjCount", 0), 3);

    IniFile empty;
    EXPECT_TRUE(listProjects(empty).empty());
    unlistProject(empty, "x");
    // Removing from a list that does not exist still writes the section, with a count of 0.
    EXPECT_EQ(empty.serialize(), "[Projects]\r\nPrjCount=0\r\n\r\n");
}

// ---- the bundled sample ----------------------------------------------------

TEST(SampleProject, LoadsWithEveryFileInPlace) {
    TProjectDocument doc;
    RecordingPrompt prompt;
    ProjectEnv env;
    // This folder is unrelated to the sample's, so a default path taken from it for a missing key
    // would not be stripped below and would show up in the comparison.
    env.programDir = "/prog/";
    doc.reset(env.programDir);
    const std::string path = QV_SOURCE_DIR "/res/sample/sample.qvp";
    auto r = loadProject(doc, path, LoadTask::ChangePrj, env, prompt);
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->outcome, LoadOutcome::Loaded);
    EXPECT_EQ(doc.Medias.size(), 4u);
    EXPECT_EQ(doc.Sounds.size(), 1u);
    for (const auto& m : doc.Medias) {
        EXPECT_TRUE(qv::fs::is_regular_file(m.Data->PicFileName)) << m.Data->PicFileName;
        EXPECT_LT(qv::fs::file_size(m.Data->PicFileName), 60u * 1024);
    }
    EXPECT_TRUE(qv::fs::is_regular_file(doc.Sounds[0].path()));
    // Apart from the file references, the sample is exactly what the writer
    // produces.
    auto expected = projectToIni(doc).serialize();
    // The loader has turned the sample's relative references into absolute ones under this folder.
    // The prefix must end with the same separator the loader uses, or it would not be found in the
    // text.
    const auto base = qv::fs::path(path).parent_path().lexically_normal().string() + kSeparator;
    // Each pass removes one occurrence and shortens the text, so the loop ends once no reference
    // starts with the folder any more.
    for (std::size_t p; (p = expected.find(base)) != std::string::npos;) expected.erase(p, base.size());
    EXPECT_EQ(readAll(path), expected);
}

// ---- inputs the fuzzers once broke -----------------------------------------

// Whatever the loader accepts is written and read back to the same text.
TEST(FuzzRegressions, LoadedProjectsSurviveSaveAndLoad) {
    int files = 0;
    for (const auto& entry : qv::fs::directory_iterator(QV_SOURCE_DIR "/tests/project/regressions")) {
        if (entry.path().extension() != ".qvp") continue;
        ++files;
        RecordingPrompt prompt;
        ProjectEnv env;
        env.programDir = "/prog/";
        const std::string path = "/projects/p.qvp";
        TProjectDocument doc;
        doc.reset(env.programDir);
        // The contents come from the regression file, while the path only serves as the project's
        // location; nothing needs to exist there.
        auto r = loadProject(doc, IniFile::parse(readAll(entry.path())), path, LoadTask::ChangePrj, env, prompt);
        // Inputs that are refused or fail with an error are fine here; the test makes demands only
        // on what the loader accepts.
        if (!r || r->outcome != LoadOutcome::Loaded) continue;
        const auto first = projectToIni(doc).serialize();
        TProjectDocument again;
        again.reset(env.programDir);
        r = loadProject(again, IniFile::parse(first), path, LoadTask::ChangePrj, env, prompt);
        ASSERT_TRUE(r.ok()) << entry.path() << ": " << r.error();
        // The first written text is the reference, not the input, since a load fills in missing
        // keys and replaces bad values. From then on, loading and writing must change nothing.
        EXPECT_EQ(projectToIni(again).serialize(), first) << entry.path();
    }
    // Without this, a folder holding no .qvp file would let the test pass without checking
    // anything.
    EXPECT_GT(files, 0);
}
