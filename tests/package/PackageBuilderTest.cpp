// Building a screen saver from a saved project and reading it back.
#include <gtest/gtest.h>

#include <sstream>

#include "TestUtil.h"
#include "gfx/BmpIO.h"
#include "package/BlockCodec.h"
#include "package/ExtractBlock.h"
#include "package/PackageBuilder.h"
#include "package/PackageContents.h"
#include "project/IniFile.h"

namespace qv::package {
namespace {

using namespace test;
using project::IniFile;

// dir holds the template, the project, its media and the finished savers, while temp is handed to
// the build as its temporary folder. templ and project are derived from dir, so dir must be
// declared before them. prompt and progress collect what the builds report, and they keep growing
// when one test builds several times.
struct BuilderFixture : ::testing::Test {
    ScratchDir dir, temp;
    fs::path templ = dir / "Template.res";
    fs::path project = dir / "My.qvp";
    Bytes templBytes = sampleBytes(6000, 1);
    RecordingPrompt prompt;
    std::vector<std::pair<int, int>> progress;

    BuilderFixture() { writeAll(templ, templBytes); }

    // A file of the project with known contents.
    Bytes media(const std::string& name, std::size_t n, unsigned seed) {
        // The parity of the seed picks the third argument of sampleBytes, so a project using both
        // odd and even seeds covers both settings.
        Bytes b = sampleBytes(n, seed, seed % 2 == 0);
        writeAll(dir / name, b);
        return b;
    }
    void writeProject(const std::string& text) {
        std::string crlf;
        // Turns every "\n" into "\r\n", so "a\nb" is written as "a\r\nb". Project texts must be
        // given with bare "\n", or the carriage return would be doubled.
        for (char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        writeText(project, crlf);
    }
    BuildRequest request(const std::string& out = "out.scr") {
        BuildRequest rq;
        rq.projectPath = project;
        rq.outputPath = dir / out;
        rq.templatePath = templ;
        rq.tempDir = temp.path();
        // The three default pictures differ in size and colour, so a decoded block tells which of
        // them was stored.
        rq.defaultBanner = gfx::Bitmap(4, 2, 0xFF102030u);
        rq.defaultPreview = gfx::Bitmap(3, 3, 0xFF405060u);
        rq.defaultSplash = gfx::Bitmap(2, 5, 0xFF708090u);
        return rq;
    }
    BuildResult build(const BuildRequest& rq) {
        BuildCallbacks cb;
        cb.prompt = &prompt;
        // The callbacks point into the fixture, which outlives the call; a test reads prompt and
        // progress after build returns.
        cb.progress = [&](int max, int pos) { progress.emplace_back(max, pos); };
        return buildScreenSaver(rq, cb);
    }
    // Files other than the ones a test made: leftovers of a build.
    std::vector<std::string> leftoverTemps() const {
        // Anything in temp counts as a leftover. dir also holds the test's own files and the
        // output, so there only names starting with "tmp" count.
        std::vector<std::string> t = temp.entries();
        for (const auto& e : dir.entries())
            if (e.rfind("tmp", 0) == 0) t.push_back(e);
        return t;
    }
};

// The package INI of a finished saver.
IniFile packageIni(const fs::path& saver) {
    // Follows the route a reader of the saver takes: the trailer locates the INI block, the block
    // is inflated, and its bytes are parsed as text.
    auto trailer = readTrailer(saver);
    EXPECT_TRUE(trailer.ok());
    auto reader = PackageReader::open(saver);
    auto bytes = reader->readBlock(trailer->iniRef());
    EXPECT_TRUE(bytes.ok());
    return IniFile::parse(std::string(bytes->begin(), bytes->end()));
}

BlockRef refOf(const IniFile& ini, const std::string& sec, const std::string& pos, const std::string& size) {
    // The existence check separates a key that was never written from one that holds the "no
    // block" reference. The fallback of -7 is negative, so it cannot pass for a real position or
    // size.
    EXPECT_TRUE(ini.keyExists(sec, pos)) << sec << ' ' << pos;
    return {ini.readInteger(sec, pos, -7), ini.readInteger(sec, size, -7)};
}

Bytes blockBytes(const fs::path& saver, BlockRef r) {
    auto reader = PackageReader::open(saver);
    auto b = reader->readBlock(r);
    EXPECT_TRUE(b.ok()) << r.FilePos;
    // A failed read yields empty bytes after the report, so the caller's comparison can still run
    // and fail in its own right.
    return b.ok() ? *b : Bytes{};
}

TEST_F(BuilderFixture, FullProjectRoundTripsEveryFile) {
    const Bytes bg = media("bg.jpg", 9000, 2);
    const Bytes preview = media("preview.png", 3000, 3);
    const Bytes pic = media("photo.JPG", 40000, 4);
    const Bytes mask = media("mask.jpg", 2000, 5);
    const Bytes clip = media("clip.avi", 70000, 6);
    const Bytes shape = media("shape.bmp", 1500, 7);
    const Bytes raw = media("noext", 800, 8);
    const Bytes s1 = media("one.mp3", 5000, 9), s2 = media("two.wav", 6000, 10);
    const Bytes ocx = media("swflash.res", 2500, 11);
    // The project mixes the cases that matter: a picture used by Pic1 and Pic3, a mask that is
    // named but switched off in Pic3, a missing file in Pic4, a file without extension in Pic5, a
    // banner switched on with no file named, and a splash switched off with a path that leads
    // nowhere.
    writeProject(
        "[AppInfo]\nApp=Quorvel Builder\nVer=2.0\nPicCount=5\nMskCount=1\nShpCount=1\nSndCount=2\n\n"
        "[AppDsp]\nA description\nof two lines\n\n"
        "[Background]\nBgStyle=3\nBgPicture=" +
        (dir / "bg.jpg").string() +
        "\n\n"
        "[Settings]\nIsUseBanner=1\nIsUsePreview=1\nIsUseSplash=0\nBannerFile=\nDesktopPreviewFile=" +
        (dir / "preview.png").string() +
        "\nSplashFile=/nowhere/splash.jpg\nIsIncludeFlash=1\n\n"
        "[Pic1]\nMediaStyle=0\nPicFileName=" +
        (dir / "photo.JPG").string() + "\nMasked=1\nMaskedFileName=" + (dir / "mask.jpg").string() +
        "\nOpacity=55\n\n"
        "[Pic1Caption]\nHello\n\n"
        "[Pic2]\nMediaStyle=1\nPicFileName=" +
        (dir / "clip.avi").string() + "\nShaped=1\nShapedFileName=" + (dir / "shape.bmp").string() +
        "\n\n"
        "[Pic3]\nMediaStyle=0\nPicFileName=" +
        (dir / "photo.JPG").string() + "\nMasked=0\nMaskedFileName=" + (dir / "mask.jpg").string() +
        "\n\n"
        "[Pic4]\nMediaStyle=0\nPicFileName=" +
        (dir / "missing.png").string() +
        "\n\n"
        "[Pic5]\nMediaStyle=0\nPicFileName=" +
        (dir / "noext").string() +
        "\n\n"
        "[Snd]\nSndFileName1=" +
        (dir / "one.mp3").string() + "\nSndFileName2=" + (dir / "two.wav").string() + "\n\n");
    // Kept for the comparison at the end: building rewrites file names into extensions, and that
    // must happen in the packaged INI, not in the user's project.
    const Bytes projectBefore = readAll(project);
    auto rq = request();
    // The first candidate does not exist, so the build has to go on to the second one.
    rq.flashControlCandidates = {dir / "absent.res", dir / "swflash.res"};
    auto res = build(rq);
    ASSERT_TRUE(res.ok()) << res.error();
    const fs::path saver = dir / "out.scr";
    const Bytes file = readAll(saver);

    // The program part is untouched and the trailer marks a standard saver.
    ASSERT_GT(file.size(), templBytes.size());
    EXPECT_TRUE(std::equal(templBytes.begin(), templBytes.end(), file.begin()));
    EXPECT_EQ(readTrailer(saver)->InstallKind, 0u);

    const IniFile ini = packageIni(saver);
    // One row per stored file: where the INI keeps its name, position and size, what extension
    // should remain of the name, and the original bytes. nameKey is null for the Flash control,
    // whose name is not checked.
    struct Stored {
        const char* sec;
        const char* nameKey;
        const char* pos;
        const char* size;
        const char* ext;
        const Bytes* bytes;
    };
    // Rows follow the order in which the blocks are expected in the saver. The checks on order
    // below rely on this, including the index of the Pic3 row.
    const Stored stored[] = {
        {"Background", "BgPicture", "BgPictureFilePos", "BgPictureFileSize", ".jpg", &bg},
        {"Settings", "DesktopPreviewFile", "DesktopPreviewFilePos", "DesktopPreviewFileSize", ".png", &preview},
        {"Pic1", "PicFileName", "FilePos", "FileSize", ".JPG", &pic},
        {"Pic1", "MaskedFileName", "MaskedFilePos", "MaskedFileSize", ".jpg", &mask},
        {"Pic2", "PicFileName", "FilePos", "FileSize", ".avi", &clip},
        {"Pic2", "ShapedFileName", "ShapedFilePos", "ShapedFileSize", ".bmp", &shape},
        {"Pic3", "PicFileName", "FilePos", "FileSize", ".JPG", &pic},
        {"Pic5", "PicFileName", "FilePos", "FileSize", "", &raw},
        {"Snd", "SndFileName1", "FilePos1", "FileSize1", ".mp3", &s1},
        {"Snd", "SndFileName2", "FilePos2", "FileSize2", ".wav", &s2},
        {"Settings", nullptr, "FlashOcxFilePos", "FlashOcxFileSize", nullptr, &ocx},
    };
    std::vector<std::int32_t> order;
    for (const auto& s : stored) {
        if (s.nameKey) {
            // The packaged INI keeps just the extension of each name, with its case: photo.JPG
            // becomes ".JPG" and noext becomes an empty string.
            EXPECT_EQ(ini.readString(s.sec, s.nameKey, "?"), s.ext) << s.sec << ' ' << s.nameKey;
        }
        const BlockRef r = refOf(ini, s.sec, s.pos, s.size);
        EXPECT_EQ(blockBytes(saver, r), *s.bytes) << s.sec << ' ' << s.pos;
        order.push_back(r.FilePos);
    }
    // Blocks in order of first appearance; the first starts right after the
    // program; one picture used twice is stored once.
    EXPECT_EQ(order.front(), static_cast<std::int32_t>(templBytes.size()));
    EXPECT_EQ(refOf(ini, "Pic1", "FilePos", "FileSize"), refOf(ini, "Pic3", "FilePos", "FileSize"));
    // Rows count from 0, so Pic3 is row 6. Its position equals that of Pic1, which lies before the
    // mask, clip and shape, and would break the ascending order tested next.
    order.erase(order.begin() + 6);  // Pic3 shares Pic1's block
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));

    // Default banner: a bitmap image with an empty extension, after the
    // background and before the preview.
    EXPECT_EQ(ini.readString("Settings", "BannerFile", "?"), "");
    const BlockRef banner = refOf(ini, "Settings", "BannerFilePos", "BannerFileSize");
    // After the erase, entries 0 and 1 are still the background and the preview.
    EXPECT_GT(banner.FilePos, order[0]);
    EXPECT_LT(banner.FilePos, order[1]);
    EXPECT_EQ(gfx::decodeBmp(blockBytes(saver, banner)).value(), rq.defaultBanner);

    // Unreadable file: extension kept, reference absent. Switched-off splash
    // and the unused mask of Pic3 are left as they were.
    EXPECT_EQ(ini.readString("Pic4", "PicFileName", "?"), ".png");
    // refOf also requires both keys to exist, so an unreadable file is recorded with an explicit
    // "no block" reference. A feature that is switched off gets no position key at all, as the
    // splash shows.
    EXPECT_EQ(refOf(ini, "Pic4", "FilePos", "FileSize"), kNoBlock);
    EXPECT_FALSE(ini.keyExists("Settings", "SplashFilePos"));
    EXPECT_EQ(ini.readString("Settings", "SplashFile", ""), "/nowhere/splash.jpg");
    EXPECT_FALSE(ini.keyExists("Pic3", "MaskedFilePos"));
    // Free text sections survive with their CRLF line ends, and the blank line that separates them
    // from the next section is not part of the text.
    EXPECT_EQ(ini.readText("AppDsp"), "A description\r\nof two lines\r\n");
    EXPECT_EQ(ini.readText("Pic1Caption"), "Hello\r\n");
    EXPECT_EQ(ini.readInteger("Pic1", "Opacity", 0), 55);

    // 7 distinct media files + the banner, 2 sounds, the control, the INI.
    EXPECT_EQ(res->mediaBlocks, 8);
    EXPECT_EQ(res->soundBlocks, 2);
    EXPECT_EQ(res->supportBlocks, 1);
    EXPECT_EQ(res->configBlocks, 1);
    // The total counts the whole saver, program part included, not just the added blocks.
    EXPECT_EQ(res->totalBytes, file.size());
    std::ostringstream expect;
    // Integer division rounds the size down to whole kilobytes; a file of 2,047 bytes would be
    // shown as 1 KB.
    expect << "Total size " << file.size() / 1024
           << " KB.\n8 media, 2 sound, 1 support and 1 config files were added.";
    EXPECT_EQ(res->text(), expect.str());

    // The listing the extract command uses: readable names, ".bmp" for the
    // in-memory banner, the unreadable Pic4 left out.
    std::vector<std::string> names;
    // Items are listed by use and not by block, so Pic3 appears although it shares the block of
    // Pic1. Pic5, stored without an extension, is listed as ".bmp" like the banner.
    for (const auto& item : storedItems(readPackageIni(saver).value())) names.push_back(storedItemFileName(item));
    EXPECT_EQ(names, (std::vector<std::string>{"Background.jpg", "Banner.bmp", "Preview.png", "Pic1.JPG",
                                               "Pic1-mask.jpg", "Pic2.avi", "Pic2-shape.bmp", "Pic3.JPG", "Pic5.bmp",
                                               "Snd1.mp3", "Snd2.wav", "FlashOcx.ocx"}));

    EXPECT_TRUE(prompt.texts().empty());  // the host shows the outcome
    ASSERT_FALSE(progress.empty());
    // Neighbouring positions may be equal but must not go back, so a progress bar fed from them
    // would not jump backwards.
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1].second, progress[i].second);
    EXPECT_EQ(readAll(project), projectBefore);
    EXPECT_TRUE(leftoverTemps().empty());
}

TEST_F(BuilderFixture, ExtractionGivesBackTheStoredFiles) {
    const Bytes pic = media("a.gif", 30000, 3);
    // Preview and splash are on by default; switching them off leaves the GIF as the sole media
    // file of the package.
    writeProject("[AppInfo]\nPicCount=1\n\n[Settings]\nIsUsePreview=0\nIsUseSplash=0\n\n[Pic1]\nPicFileName=" +
                 (dir / "a.gif").string() + "\n");
    ASSERT_TRUE(build(request()).ok());
    const fs::path saver = dir / "out.scr";
    BlockExtractor ex(saver, temp.path());
    const auto trailer = readTrailer(saver).value();
    std::string iniName, picName;
    std::optional<gfx::Bitmap> none;
    // The INI is stored as a block like any other, so the extractor can fetch it with nothing but
    // the trailer's reference. It then supplies the extension, position and size needed for the
    // picture.
    ASSERT_TRUE(ex.ExtractBlock(emFile, ".ini", trailer.IniFilePos, trailer.IniFileSize, iniName, none));
    auto ini = IniFile::load(iniName).value();
    fs::remove(iniName);
    ASSERT_TRUE(ex.ExtractBlock(emFile, ini.readString("Pic1", "PicFileName", ""),
                                ini.readInteger("Pic1", "FilePos", -1), ini.readInteger("Pic1", "FileSize", 0),
                                picName, none));
    EXPECT_EQ(fs::path(picName).extension(), ".gif");
    EXPECT_EQ(readAll(picName), pic);
}

// A file larger than one piece is read and compressed in pieces: the
// saver is the same whatever the number of threads, and gives the file back.
TEST_F(BuilderFixture, LargeFilesGoInPiecesTheSameOnAnyNumberOfThreads) {
    // Two full pieces plus 12,345 bytes make three pieces, the last of them partly filled. The
    // small picture after it shows that the position following a block made of pieces is right.
    const Bytes clip = media("clip.avi", 2 * kBlockPieceSize + 12345, 4);
    const Bytes pic = media("a.jpg", 30000, 5);
    writeProject(
        "[AppInfo]\nPicCount=2\n\n[Settings]\nIsUsePreview=0\nIsUseSplash=0\n\n[Pic1]\nMediaStyle=1\n"
        "PicFileName=clip.avi\n\n[Pic2]\nPicFileName=a.jpg\n");
    // Both savers are built from the same project and differ in thread count and output name
    // alone, so their bytes can be compared directly.
    for (unsigned threads : {1u, 4u}) {
        auto rq = request("out" + std::to_string(threads) + ".scr");
        rq.threads = threads;
        const auto built = build(rq);
        ASSERT_TRUE(built.ok()) << built.error();
    }
    EXPECT_EQ(readAll(dir / "out1.scr"), readAll(dir / "out4.scr"));
    // The two files were just compared, so reading back one of them is enough.
    const IniFile ini = packageIni(dir / "out4.scr");
    auto reader = PackageReader::open(dir / "out4.scr");
    EXPECT_EQ(reader->readBlock(refOf(ini, "Pic1", "FilePos", "FileSize")).value(), clip);
    EXPECT_EQ(reader->readBlock(refOf(ini, "Pic2", "FilePos", "FileSize")).value(), pic);
}

TEST_F(BuilderFixture, DefaultPicturesAndRelativePaths) {
    fs::create_directories(dir / "sub");
    const Bytes pic = media("sub/p.png", 1000, 2);
    // The path is relative and resolves against the project's folder. The sound deliberately names
    // the picture's path, and the banner, preview and splash files are not mentioned, which leaves
    // them to their defaults.
    writeProject(
        "[AppInfo]\nPicCount=1\nSndCount=1\n\n[Settings]\nIsUseSplash=1\n\n"
        "[Pic1]\nPicFileName=sub/p.png\n\n[Snd]\nSndFileName1=sub/p.png\n");
    auto res = build(request());
    ASSERT_TRUE(res.ok()) << res.error();
    const fs::path saver = dir / "out.scr";
    const IniFile ini = packageIni(saver);
    EXPECT_EQ(blockBytes(saver, refOf(ini, "Pic1", "FilePos", "FileSize")), pic);
    // A sound naming the same path shares the media's block.
    EXPECT_EQ(refOf(ini, "Snd", "FilePos1", "FileSize1"), refOf(ini, "Pic1", "FilePos", "FileSize"));
    // Sharing adds no block, so the sound does not appear in the sound count.
    EXPECT_EQ(res->soundBlocks, 0);
    // Banner off by default; preview and splash on by default, from memory.
    EXPECT_FALSE(ini.keyExists("Settings", "BannerFilePos"));
    EXPECT_EQ(gfx::decodeBmp(
                  blockBytes(saver, refOf(ini, "Settings", "DesktopPreviewFilePos", "DesktopPreviewFileSize")))
                  .value(),
              request().defaultPreview);
    EXPECT_EQ(gfx::decodeBmp(blockBytes(saver, refOf(ini, "Settings", "SplashFilePos", "SplashFileSize"))).value(),
              request().defaultSplash);
    // The three are p.png, the default preview and the default splash.
    EXPECT_EQ(res->mediaBlocks, 3);
}

TEST_F(BuilderFixture, OutputNameTakesTheKindsExtension) {
    media("p.png", 100, 1);
    writeProject("[AppInfo]\nPicCount=1\n\n[Pic1]\nPicFileName=p.png\n");
    // Each row gives the requested name, the kind, the expected name and the number the trailer
    // should carry. A missing extension is added and a wrong one replaced, but just the last part
    // counts: "d.x.y" becomes "d.x.exe".
    const std::tuple<const char*, InstallKind, const char*, std::uint32_t> cases[] = {
        {"a", InstallKind::Standard, "a.scr", 0},
        {"b.txt", InstallKind::Standard, "b.scr", 0},
        {"c.scr", InstallKind::SelfInstalling, "c.exe", 1},
        {"d.x.y", InstallKind::SelfInstalling, "d.x.exe", 1},
    };
    for (auto [given, kind, expect, word] : cases) {
        auto rq = request(given);
        rq.kind = kind;
        auto res = build(rq);
        ASSERT_TRUE(res.ok()) << given;
        EXPECT_EQ(res->outputPath, dir / expect);
        EXPECT_EQ(readTrailer(dir / expect)->InstallKind, word) << given;
        // Nothing may be left under the requested name when the build settled on another one:
        // asking for c.scr as a self-installing saver must produce c.exe and no c.scr.
        EXPECT_FALSE(fs::exists(dir / given) && std::string(given) != expect) << given;
    }
}

TEST_F(BuilderFixture, ProjectWithoutMediaYieldsTheBareProgram) {
    // The background exists and the banner and Flash control are switched on, yet none of them
    // counts here: with no pictures and no sounds the output is the template byte for byte,
    // without blocks or trailer.
    media("bg.jpg", 100, 1);
    // The saver must stay runnable: it takes the template's permission bits.
    qv::fs::permissions(templ, qv::fs::perms(0755));
    writeProject(
        "[AppInfo]\nPicCount=0\nSndCount=0\n\n[Background]\nBgStyle=3\nBgPicture=bg.jpg\n\n"
        "[Settings]\nIsUseBanner=1\nIsIncludeFlash=1\n");
    auto res = build(request());
    ASSERT_TRUE(res.ok()) << res.error();
    EXPECT_EQ(readAll(dir / "out.scr"), templBytes);
#ifndef _WIN32  // Windows runs a program by its name, not by a permission bit
    EXPECT_EQ(qv::fs::status(dir / "out.scr").permissions(), qv::fs::perms(0755));
#endif
    EXPECT_FALSE(res->packaged);
    // The size in the text is 0 KB even though the output holds the 6,000 bytes of the template.
    EXPECT_EQ(res->text(), "Total size 0 KB.\n0 media, 0 sound, 0 support and 0 config files were added.");
    EXPECT_TRUE(leftoverTemps().empty());
}

TEST_F(BuilderFixture, MissingFlashControlIsReportedAndTheBuildGoesOn) {
    media("m.swf", 100, 1);
    writeProject(
        "[AppInfo]\nPicCount=1\n\n[Settings]\nIsIncludeFlash=1\n\n[Pic1]\nMediaStyle=1\nPicFileName=m.swf\n");
    auto rq = request();
    // Neither candidate exists. The user is told once, the build still succeeds, and the INI
    // records the control with the "no block" reference.
    rq.flashControlCandidates = {dir / "res/swflash.res", dir / "system/swflash.ocx"};
    auto res = build(rq);
    ASSERT_TRUE(res.ok());
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{kFlashLostMessage});
    const IniFile ini = packageIni(dir / "out.scr");
    EXPECT_EQ(refOf(ini, "Settings", "FlashOcxFilePos", "FlashOcxFileSize"), kNoBlock);
    EXPECT_EQ(res->supportBlocks, 0);
}

TEST_F(BuilderFixture, FailedOrRefusedBuildKeepsTheOldOutputAndLeavesNothing) {
    media("p.png", 100, 1);
    writeProject("[AppInfo]\nPicCount=1\n\n[Pic1]\nPicFileName=p.png\n");
    const fs::path out = dir / "out.scr";
    // The old output has known contents, so the test can tell after several failed builds that it
    // was not touched.
    writeText(out, "previous saver");

    // Refused overwrite.
    prompt.defaultAnswer = false;
    EXPECT_EQ(build(request()).failure, BuildFailure::Refused);
    EXPECT_EQ(prompt.questions, std::vector<std::string>{kOverwriteQuestion});
    // The question is asked with No preselected, so a hasty confirmation does not overwrite an
    // existing saver.
    EXPECT_EQ(prompt.questionDefaults, std::vector<DefaultButton>{DefaultButton::No});
    // Template missing: told apart, nothing asked or written.
    auto rq = request();
    rq.templatePath = dir / "res/Template.res";
    // From here on the overwrite would be accepted, so the failures that follow cannot be caused
    // by the answer.
    prompt.defaultAnswer = true;
    const auto missing = build(rq);
    EXPECT_EQ(missing.failure, BuildFailure::TemplateMissing);
    EXPECT_EQ(missing.error(), kTemplateLostMessage);
    EXPECT_EQ(templateLostMessage(templateFileFor(dir.path(), BuildTarget::Windows)),
              "The file ''TemplateWin.res'' had lost, please check it.");
    // Still the single question from the refused build: the template is looked for before the user
    // is asked about overwriting.
    EXPECT_EQ(prompt.questions.size(), 1u);
    EXPECT_TRUE(prompt.texts().empty());
    // Project file missing: a failure even though the overwrite was accepted.
    rq = request();
    rq.projectPath = dir / "gone.qvp";
    const auto failed = build(rq);
    EXPECT_EQ(failed.failure, BuildFailure::Failed);
    // The message has to name the file that could not be read, so the user knows what to look for.
    EXPECT_NE(failed.error().find("gone.qvp"), std::string::npos);
    // These are the bytes of "previous saver". The old output must survive a build that fails
    // after the overwrite was accepted, so it may be replaced only once the new saver is complete.
    EXPECT_EQ(readAll(out), Bytes({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's', ' ', 's', 'a', 'v', 'e', 'r'}));
    // Output folder missing.
    EXPECT_EQ(build(request("no/such/dir/x.scr")).failure, BuildFailure::Failed);
    EXPECT_TRUE(leftoverTemps().empty());

    // Accepted overwrite replaces it.
    ASSERT_TRUE(build(request()).ok());
    // The old text had no valid trailer, so a readable one shows that the new saver took its
    // place.
    EXPECT_TRUE(readTrailer(out).ok());
    EXPECT_TRUE(leftoverTemps().empty());
}

}  // namespace
}  // namespace qv::package
