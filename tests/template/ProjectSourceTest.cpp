// The Designer's project preview plays the user's own files through the
// runtime's player: they are lent, never deleted, moved or written, whatever
// ends the preview.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "Fakes.h"
#include "template/ProjectSource.h"
#include "template/SlideshowPlayer.h"

namespace qv::tmpl {
namespace {

using namespace testing;

std::string contents(const qv::fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A project of a picture with a mask, a shaped clip and two sounds, every
// file in the user's folder; the player on fakes, as the preview runs it.
struct PreviewRig {
    TempDir dir;
    qv::fs::path user = dir.path() / "my media";
    qv::fs::path temp = dir.path() / "tmp";
    std::map<std::string, std::string> before;  // file name -> contents
    project::TProjectDocument doc;
    FakeControl control;
    FakeTimer timer;
    FakeHost host;
    FakeSound sound;
    Random random{3};
    std::unique_ptr<ProjectSource> source;
    std::unique_ptr<SlideshowPlayer> player;

    std::string file(const std::string& name, const std::string& bytes) {
        std::ofstream(user / name, std::ios::binary) << bytes;
        before[name] = bytes;
        return (user / name).string();
    }

    PreviewRig() {
        qv::fs::create_directories(user);
        qv::fs::create_directories(temp);
        doc.Config.IsUseSplash = true;  // no splash file: the default one
        doc.Config.IsSndPlayAll = true;
        project::TPicData& pic = doc.addMedia(file("photo.jpg", "picture 7"), {});
        pic.Masked = true;
        pic.MaskedIndex = 10;
        pic.MaskedFileName = file("mask.jpg", "picture 3");
        pic.PicInterval = 1;
        project::TPicData& clip = doc.addMedia(file("clip.avi", "movie bytes"), {});
        clip.MediaStyle = 1;
        clip.Shaped = true;
        clip.ShapedFileName = file("shape.bmp", "picture 5");
        doc.addSound(file("one.mp3", "sound one"));
        doc.addSound(file("two.mp3", "sound two"));
        // "picture N" decodes to an N x N picture; anything else fails.
        auto decode = [](const qv::fs::path& p) -> Result<gfx::Bitmap> {
            const std::string s = contents(p);
            if (s.rfind("picture ", 0) != 0) return Error{"not a picture"};
            const int n = std::stoi(s.substr(8));
            return gfx::Bitmap(n, n);
        };
        source = std::make_unique<ProjectSource>(doc, temp, decode, gfx::Bitmap(40, 20));
        AppConfig preview;
        preview.howToExit = heMouseClick | heEscKey;
        preview.isShowCursor = true;
        player = std::make_unique<SlideshowPlayer>(PlayerDeps{
            control, timer, *source, host, sound, nullptr, random, dir.path() / "none.ini", "S", {}, preview});
    }

    void expectFilesUntouched() {
        std::map<std::string, std::string> now;
        for (auto& e : qv::fs::directory_iterator(user)) now[e.path().filename().string()] = contents(e.path());
        EXPECT_EQ(now, before);
        EXPECT_TRUE(qv::fs::is_empty(temp));
    }
};

TEST(ProjectPreview, PlaysTheSplashThenTheProjectsOwnFiles) {
    PreviewRig rig;
    rig.player->formShow();
    ASSERT_EQ(rig.player->media().size(), 2u);
    EXPECT_EQ(rig.player->nextIndex(), -1);
    EXPECT_TRUE(rig.host.cursorVisible());
    EXPECT_EQ(rig.sound.played, std::vector<std::string>{(rig.user / "one.mp3").string()});

    rig.player->timScrTimer();  // the default splash
    EXPECT_EQ(rig.control.picture.size(), (gfx::Size{40, 20}));
    rig.player->trpScrViewShowInComplete();
    rig.player->timScrTimer();  // the picture, from its own path, with its mask
    EXPECT_EQ(rig.control.picture.size(), (gfx::Size{7, 7}));
    EXPECT_EQ(rig.control.count("Mask"), 1);
    rig.player->trpScrViewShowInComplete();
    rig.player->timScrTimer();  // the clip waits for the picture's show-out
    rig.player->trpScrViewShowOutComplete();
    EXPECT_EQ(rig.control.count("Load(.avi,&)"), 1);

    // Moving the mouse never ends the preview, a key other than Esc neither.
    rig.player->onInput({InputEvent::MouseMove, {10, 10}, 0});
    rig.player->onInput({InputEvent::MouseMove, {300, 200}, 0});
    rig.player->onInput({InputEvent::KeyDown, {}, 0x41});
    EXPECT_EQ(rig.host.closeCalls, 0);
    rig.player->onInput({InputEvent::LeftButtonDown, {}, 0});
    EXPECT_EQ(rig.host.closeCalls, 1);
    rig.player->formClose();
    rig.player.reset();
    rig.expectFilesUntouched();
}

TEST(ProjectPreview, EscEndsItAndTheFilesStayWhateverEndsIt) {
    // Ended at once, in the middle of the clip, and by destruction alone.
    for (const int ticks : {0, 3, 4}) {
        PreviewRig rig;
        rig.player->formShow();
        for (int i = 0; i < ticks; ++i) {
            rig.player->timScrTimer();
            rig.player->trpScrViewShowInComplete();
            rig.player->trpScrViewShowOutComplete();
        }
        if (ticks != 4) {
            rig.player->onInput({InputEvent::KeyDown, {}, kVkEscape});
            EXPECT_EQ(rig.host.closeCalls, 1) << ticks;
            rig.player->formClose();
        }
        rig.player.reset();
        rig.expectFilesUntouched();
    }
}

TEST(ProjectPreview, MissingFilesAreSkippedAndTheSettingsNameEveryFile) {
    PreviewRig rig;
    const project::IniFile ini = previewIni(rig.doc);
    EXPECT_EQ(ini.readString("Settings", "SplashFile", ""), "&");
    EXPECT_EQ(ini.readString("Pic2", "ShapedFileName", ""), (rig.user / "shape.bmp").string());
    EXPECT_EQ(ini.readInteger("Snd", "FileSize2", 0), 1);
    // A mask that is no file (the "None" choice) is not asked for.
    rig.doc.Medias[0].Data->MaskedIndex = 0;
    EXPECT_EQ(previewIni(rig.doc).readInteger("Pic1", "MaskedFileSize", 0), 0);

    EXPECT_FALSE(rig.source->extractFile((rig.user / "gone.avi").string(), {0, 1}));
    EXPECT_FALSE(rig.source->extractPicture((rig.user / "clip.avi").string(), {0, 1}));
    EXPECT_EQ(rig.source->extractFile((rig.user / "clip.avi").string(), {0, 1}), (rig.user / "clip.avi").string());
}

}  // namespace
}  // namespace qv::tmpl
