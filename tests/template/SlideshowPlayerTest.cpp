#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "Fakes.h"
#include "template/SlideshowPlayer.h"

namespace qv::tmpl {
namespace {

using namespace testing;

// A media entry of the package INI written by the tests.
struct Media {
    int style = 0;  // 0 picture, 1 movie
    std::string ext = ".jpg";
    std::int32_t pos = -1;  // -1: no block
    // Written last in the entry, so it may also open a section of its own, such as [Pic1Caption].
    std::string extra;      // further key lines
};

// A package whose chosen blocks take until the run cancels its extractions
// (or, should that never come, a minute). The result still arrives after
// the cancel, as from a decoder that cannot stop halfway.
class SlowPackage : public FakePackage {
public:
    using FakePackage::FakePackage;
    // File positions of the blocks that wait. It is read without the lock, so fill it before the
    // player starts a worker.
    std::set<std::int32_t> slow;
    // Never set back, so once a run has cancelled, later slow extractions return without waiting.
    std::atomic<bool> cancelled{false};
    // Tells a real cancel from a wait that ran out: without it, a missing cancel would show merely
    // as a slow test.
    std::atomic<bool> timedOut{false};

    std::atomic<int> filesBegun{0};

    std::optional<std::string> extractFile(const std::string& ext, BlockRef ref) override {
        ++filesBegun;
        wait(ref);
        return FakePackage::extractFile(ext, ref);
    }
    std::optional<gfx::Bitmap> extractPicture(const std::string& ext, BlockRef ref) override {
        {
            std::lock_guard lock(m_);
            ++picturesBegun_[ref.FilePos];
        }
        wait(ref);
        return FakePackage::extractPicture(ext, ref);
    }
    // Picture extractions begun for a block, from any thread.
    int picturesBegun(std::int32_t pos) {
        std::lock_guard lock(m_);
        return picturesBegun_[pos];
    }
    // Waits up to a few seconds for the first extraction of a block to begin.
    bool pictureBegins(std::int32_t pos) {
        for (int i = 0; i < 500 && picturesBegun(pos) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return picturesBegun(pos) > 0;
    }
    void cancelExtractions() override {
        std::lock_guard lock(m_);
        cancelled = true;
        cv_.notify_all();
    }

private:
    void wait(BlockRef ref) {
        if (!slow.count(ref.FilePos)) return;
        std::unique_lock lock(m_);
        // The condition is tested before sleeping, so a cancel that came earlier ends the wait at
        // once. wait_for returns the condition's last value, which is false just when the minute
        // has passed.
        timedOut = !cv_.wait_for(lock, std::chrono::minutes(1), [&] { return cancelled.load(); });
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::map<std::int32_t, int> picturesBegun_;
};

struct PlayerRig {
    TempDir dir;
    SlowPackage package{dir.path()};
    bool onWorker = false;
    FakeControl control;
    FakeTimer timer;
    FakeHost host;
    FakeSound sound;
    FakePassword password;
    Random random{7};
    std::string mode = "S";
    std::unique_ptr<SlideshowPlayer> player;
    // No splash, and no desktop preview picture for the preview mode.
    std::string settings = "IsUseSplash=0\r\nIsUsePreview=0\r\n";
    std::string background;
    std::vector<Media> media;
    int sounds = 0;
    std::string soundContent = "sound";  // "bad...": no player decodes it

    qv::fs::path configFile() const { return dir.path() / "saver.ini"; }

    // Overwrites the whole file. Call it before start(), so that the player finds it.
    void writeConfig(const std::string& lines) {
        std::ofstream(configFile(), std::ios::binary) << "[AppConfig]\r\n" << lines;
    }

    // Builds the INI, stores picture and movie blocks, and starts the player.
    void start() {
        std::ostringstream ini;
        ini << "[AppInfo]\r\nPicCount=" << media.size() << "\r\nSndCount=" << sounds << "\r\n";
        ini << "[Settings]\r\n" << settings << "[Background]\r\n" << background;
        for (std::size_t i = 0; i < media.size(); ++i) {
            const Media& m = media[i];
            ini << "[Pic" << i + 1 << "]\r\nMediaStyle=" << m.style << "\r\nPicFileName=" << m.ext
                << "\r\nFilePos=" << m.pos << "\r\nFileSize=" << (m.pos == -1 ? 0 : 10) << "\r\n"
                << m.extra;
            if (m.pos != -1) {
                if (m.style == 0)
                    package.pictures[m.pos] = gfx::Bitmap(4 + static_cast<int>(i), 4);
                else
                    package.files[m.pos] = "movie";
            }
        }
        if (sounds) {
            ini << "[Snd]\r\n";
            for (int s = 1; s <= sounds; ++s) {
                ini << "SndFileName" << s << "=.mp3\r\nFilePos" << s << "=" << 9000 + s << "\r\nFileSize" << s
                    << "=5\r\n";
                package.files[9000 + s] = soundContent;
            }
        }
        package.ini = ini.str();
        PlayerDeps deps{control,   timer,  package,      host, sound,
                        &password, random, configFile(), mode, gfx::Bitmap(40, 20)};
        deps.extractOnWorker = onWorker;
        player = std::make_unique<SlideshowPlayer>(std::move(deps));
        player->formShow();
    }

    // Width of the picture now given to the control tells which media it is.
    int shownMedia() const { return control.picture.width() - 4; }
    // Fires whether or not the fake timer is on, so a test has to check timer.on itself where that
    // matters.
    void tick() { player->timScrTimer(); }
    // The fake control does not finish transitions by itself; until this is called the player
    // stays in its show-in with the timer off.
    void completeShowIn() { player->trpScrViewShowInComplete(); }
    void close() { player->formClose(); }
    // Files left in the temporary folder, the configuration file aside.
    std::vector<std::string> tempFiles() const {
        // The configuration file is the test's own and lies in the same folder as the extracted
        // files, so it would spoil the checks for leftovers.
        auto f = dir.entries();
        f.erase(std::remove(f.begin(), f.end(), "saver.ini"), f.end());
        return f;
    }
    void move(int x, int y) { player->onInput({InputEvent::MouseMove, {x, y}, 0}); }
    void key(int vk) { player->onInput({InputEvent::KeyDown, {}, vk}); }
    void click() { player->onInput({InputEvent::LeftButtonDown, {}, 0}); }
};

// Both entries have position -1, so the list is empty after loading. A saver closes then, while a
// preview stays open with a still picture.
TEST(SlideshowPlayer, APackageWithoutStoredMediaEndsAtOnce) {
    PlayerRig rig;
    rig.media = {{0, ".jpg", -1}, {1, ".avi", -1}};
    rig.start();
    EXPECT_TRUE(rig.player->media().empty());
    EXPECT_EQ(rig.host.closeCalls, 1);
    EXPECT_FALSE(rig.timer.on);
    EXPECT_TRUE(rig.tempFiles().empty());  // the INI's temporary file is gone
}

TEST(SlideshowPlayer, AMissingIniIsReportedAndClosesTheForm) {
    PlayerRig bad;
    bad.player = std::make_unique<SlideshowPlayer>(PlayerDeps{
        bad.control, bad.timer, bad.package, bad.host, bad.sound, nullptr, bad.random, bad.configFile(), "S", {}});
    bad.player->formShow();
    // Told without a message box: nobody may be there to close it.
    EXPECT_EQ(bad.host.problems, std::vector<std::string>{"Extract config file error!"});
    EXPECT_TRUE(bad.host.messages.empty());
    EXPECT_EQ(bad.host.closeCalls, 1);
    EXPECT_TRUE(bad.player->failed());
}

TEST(SlideshowPlayer, ListOrderShowsPicturesInTurnWithTheirTimes) {
    PlayerRig rig;
    rig.media = {{0, ".jpg", 100, "PicInterval=2\r\n"}, {0, ".png", 200, "PicInterval=0\r\nIsPicFloat=0\r\n"}};
    rig.start();
    EXPECT_TRUE(rig.player->backgroundApplied());
    EXPECT_EQ(rig.control.bgStyle, engine::bsGradient);
    EXPECT_EQ(rig.timer.ms, 50);
    EXPECT_TRUE(rig.timer.on);
    EXPECT_FALSE(rig.host.cursorVisible());

    rig.tick();
    EXPECT_EQ(rig.shownMedia(), 0);
    EXPECT_FALSE(rig.timer.on);  // until the show-in completes
    EXPECT_EQ(rig.timer.ms, 2000);
    EXPECT_EQ(rig.control.count("Show(1)"), 1);
    EXPECT_EQ(rig.control.count("Show(2)"), 0);  // nothing to take out yet
    EXPECT_EQ(rig.control.count("StartFloat"), 1);
    rig.control.onShow = [&](int mode) {
        if (mode == 1) rig.player->trpScrViewShowInBegin();
    };
    rig.completeShowIn();
    EXPECT_TRUE(rig.timer.on);

    rig.tick();
    EXPECT_EQ(rig.shownMedia(), 1);
    EXPECT_EQ(rig.control.count("Show(2)"), 1);  // the first picture went out
    EXPECT_EQ(rig.control.count("StartFloat"), 1);
    EXPECT_EQ(rig.timer.ms, 50);             // an interval of 0 or less
    EXPECT_EQ(rig.control.showInStyle, -1);  // the item's transition, set at show-in begin
    rig.completeShowIn();
    rig.tick();
    EXPECT_EQ(rig.shownMedia(), 0);  // wrapped around
}

TEST(SlideshowPlayer, PictureWithoutClearingStaysAsOutline) {
    PlayerRig rig;
    rig.media = {{0, ".jpg", 100}, {0, ".jpg", 200, "IsClsBeforeNext=0\r\n"}, {0, ".jpg", 300}};
    rig.start();
    rig.tick();
    rig.completeShowIn();
    // The second picture asks for no clearing, so the first is kept as an outline and the
    // control's current picture is cleared without a show-out.
    rig.tick();
    EXPECT_EQ(rig.control.count("AddOutline"), 1);
    EXPECT_EQ(rig.control.count("Clear(1,0)"), 1);
    EXPECT_EQ(rig.control.count("Show(2)"), 0);
    rig.completeShowIn();
    // The third picture has the default, clearing before it, so the kept outline must go as well
    // as the second picture.
    rig.tick();
    // The outline is cleared before the next show-out.
    const auto& log = rig.control.log;
    auto clear = std::find(log.begin(), log.end(), "Clear(0,1)");
    // Checked before the position is used: without the entry, the distance below would mean
    // nothing.
    ASSERT_NE(clear, log.end());
    EXPECT_LT(clear - log.begin(), std::find(log.begin(), log.end(), "Show(2)") - log.begin());
}

TEST(SlideshowPlayer, RandomOrderShowsEveryItemOncePerCycle) {
    PlayerRig rig;
    rig.settings += "IsPicRamOrder=1\r\n";
    rig.media = {{0, ".jpg", 100}, {0, ".jpg", 200}, {0, ".jpg", 300}};
    rig.start();
    for (int cycle = 0; cycle < 4; ++cycle) {
        // A new set for each cycle: three ticks that give three different items prove there was no
        // repeat within it, while the order may differ between cycles.
        std::set<int> seen;
        for (int i = 0; i < 3; ++i) {
            rig.tick();
            seen.insert(rig.shownMedia());
            rig.completeShowIn();
        }
        EXPECT_EQ(seen.size(), 3u) << "cycle " << cycle;
    }
}

TEST(SlideshowPlayer, SplashLeadsOnBlackThenIsClearedForTheProjectBackground) {
    PlayerRig rig;
    rig.settings = "IsUseSplash=1\r\nSplashFile=.jpg\r\nSplashFilePos=50\r\nSplashFileSize=9\r\n";
    rig.background = "BgStyle=0\r\nBgSolidColor=000000FF\r\n";
    // A width of 99 cannot be mistaken for a media item, whose widths here start at 4.
    rig.package.pictures[50] = gfx::Bitmap(99, 9);
    rig.media = {{0, ".jpg", 100}};
    rig.start();
    // -1 stands for the splash, which precedes item 0. The project's background waits until the
    // splash is gone.
    EXPECT_EQ(rig.player->nextIndex(), -1);
    EXPECT_FALSE(rig.player->backgroundApplied());
    EXPECT_EQ(rig.control.bgSolidColor, 1u);  // plain black (0 is stored as 1)

    rig.tick();
    EXPECT_EQ(rig.control.picture.width(), 99);
    EXPECT_EQ(rig.control.count("StartFloat"), 0);
    EXPECT_EQ(rig.timer.ms, 5000);
    rig.completeShowIn();

    // This one tick does three things in turn: it clears the splash, applies the project's
    // background and shows the first item.
    rig.tick();
    EXPECT_TRUE(rig.player->backgroundApplied());
    EXPECT_EQ(rig.control.bgSolidColor, 0x000000FFu);
    EXPECT_EQ(rig.control.count("Clear(1,0)"), 1);
    EXPECT_EQ(rig.control.count("Show(2)"), 0);  // cleared, not taken out
    EXPECT_EQ(rig.shownMedia(), 0);
}

// The splash is switched on but has no block. It is dropped at loading, so the background need not
// wait for it either.
TEST(SlideshowPlayer, SplashWithoutBlockStartsWithTheFirstItem) {
    PlayerRig rig;
    rig.settings = "IsUseSplash=1\r\n";
    rig.media = {{0, ".jpg", 100}};
    rig.start();
    EXPECT_EQ(rig.player->nextIndex(), 0);
    EXPECT_TRUE(rig.player->backgroundApplied());
}

// The INI names a block at 70 that the package does not hold, so the extraction fails and the
// style falls back from picture to solid.
TEST(SlideshowPlayer, BackgroundPictureThatFailsGivesPlainBlack) {
    PlayerRig rig;
    rig.background = "BgStyle=3\r\nBgPicture=.jpg\r\nBgPictureFilePos=70\r\nBgPictureFileSize=5\r\n";
    rig.media = {{0, ".jpg", 100}};
    rig.start();
    EXPECT_EQ(rig.control.bgStyle, engine::bsSolid);
    EXPECT_EQ(rig.control.bgSolidColor, 1u);

    PlayerRig ok;
    // The added key still belongs to [Background], because start() writes the first [Pic] section
    // right after this string.
    ok.background = rig.background + "BgPictureMode=3\r\n";
    ok.package.pictures[70] = gfx::Bitmap(3, 3);
    ok.media = {{0, ".jpg", 100}};
    ok.start();
    EXPECT_EQ(ok.control.bgStyle, engine::bsPicture);
    EXPECT_EQ(ok.control.count("BgBgpFix"), 1);  // smart tiled
}

// The project background reaches the control as one update, whatever its
// style, so that the screen-sized background is rendered once.
TEST(SlideshowPlayer, TheBackgroundIsAppliedInOneUpdate) {
    const struct {
        const char* background;
        engine::TBgStyle style;
    } cases[] = {
        {"BgStyle=0\r\nBgSolidColor=000000FF\r\n", engine::bsSolid},
        {"BgStyle=1\r\n", engine::bsGradient},
        {"BgStyle=2\r\n", engine::bsPattern},
        {"BgStyle=3\r\nBgPicture=.jpg\r\nBgPictureFilePos=70\r\nBgPictureFileSize=5\r\n", engine::bsPicture},
        {"BgStyle=4\r\n", engine::bsScreen},
    };
    for (const auto& tc : cases) {
        PlayerRig rig;
        rig.background = tc.background;
        // Stored for every row, though the picture style is the one that refers to it; the others
        // must not be disturbed by it.
        rig.package.pictures[70] = gfx::Bitmap(3, 3);
        rig.media = {{0, ".jpg", 100}};
        rig.start();
        ASSERT_TRUE(rig.player->backgroundApplied()) << tc.background;
        EXPECT_EQ(rig.control.bgStyle, tc.style) << tc.background;
        EXPECT_EQ(rig.control.backgroundChangesOutsideUpdates, 0) << tc.background;
        // Depth 0 at the end shows that each update begun was also ended; an open one would hold
        // back later drawing.
        EXPECT_EQ(rig.control.updateDepth, 0) << tc.background;
    }
}

// The longest path through the player: picture, show-out, movie with two plays, picture again, and
// the movie a second time from its extracted file.
TEST(SlideshowPlayer, MoviePlaysItsRepeatsThenTheShowGoesOn) {
    PlayerRig rig;
    rig.sounds = 1;
    rig.media = {{0, ".jpg", 100, "PicInterval=3\r\n"},
                 {1, ".avi", 200, "RepeatTimes=2\r\nPicSize=1\r\nPicPos=3\r\n"}};
    rig.start();
    rig.tick();
    rig.completeShowIn();
    rig.tick();  // the movie: the picture goes out first
    EXPECT_TRUE(rig.player->videoWaiting());
    EXPECT_EQ(rig.control.count("Load(.avi,)"), 0);
    // The movie is announced to the control at once, but loading waits for the show-out, since the
    // old picture is still on its way out.
    EXPECT_EQ(rig.control.count("Prepare(0)"), 1);
    rig.player->trpScrViewShowOutComplete();
    EXPECT_EQ(rig.control.count("Load(.avi,)"), 1);
    // Loaded with its own layout ("full window"), not the picture's.
    EXPECT_EQ(rig.control.loadedLayout, std::make_pair(engine::psFullWindow, engine::poTopCenter));
    EXPECT_EQ(rig.control.count("Play"), 1);
    EXPECT_EQ(rig.sound.state, SoundMode::Paused);  // the movie pauses the music
    EXPECT_FALSE(rig.timer.on);

    // Progress without the end flag changes nothing. The first end uses up one of the two repeats
    // and rewinds; the second starts the timer for the next item.
    rig.player->trpScrViewPlayVideoProgress(0, false, 50);
    rig.player->trpScrViewPlayVideoProgress(0, true, 100);
    EXPECT_EQ(rig.control.count("Rewind"), 1);
    EXPECT_FALSE(rig.timer.on);
    rig.player->trpScrViewPlayVideoProgress(0, true, 100);
    EXPECT_TRUE(rig.timer.on);
    EXPECT_EQ(rig.timer.ms, 3000);  // the interval it last had

    rig.tick();  // back to the picture: movie stopped, music resumed
    EXPECT_EQ(rig.control.count("StopMedia"), 1);
    EXPECT_EQ(rig.sound.state, SoundMode::Playing);
    rig.completeShowIn();
    rig.tick();
    rig.player->trpScrViewShowOutComplete();
    // The movie's file stays in the temporary folder between showings, which is why closing has to
    // delete it.
    EXPECT_EQ(rig.package.extractions[200], 1);  // extracted once, reused
    EXPECT_EQ(rig.control.count("Load(.avi,)"), 2);

    EXPECT_FALSE(rig.tempFiles().empty());
    rig.close();
    EXPECT_TRUE(rig.tempFiles().empty());  // movie and sound files removed
}

TEST(SlideshowPlayer, EndlessMovieNeverAdvances) {
    PlayerRig rig;
    rig.media = {{1, ".mpg", 100, "RepeatTimes=0\r\n"}, {0, ".jpg", 200}};
    rig.start();
    // The movie is the first item, so there is no picture to take out and it starts within the
    // tick.
    rig.tick();
    for (int i = 0; i < 5; ++i) rig.player->trpScrViewPlayVideoProgress(0, true, 100);
    // One play from the tick and one after each of the five ends. With RepeatTimes=0 the count
    // never runs out, so the timer stays off.
    EXPECT_EQ(rig.control.count("Play"), 6);
    EXPECT_FALSE(rig.timer.on);
}

TEST(SlideshowPlayer, AMovieThatCannotPlayIsSkippedLikeAnError) {
    PlayerRig rig;
    rig.media = {{1, ".swf", 100}, {1, ".avi", 200}, {0, ".jpg", 300}};
    rig.control.loadResult = false;  // no Flash player
    rig.start();
    rig.package.files.erase(200);  // this one does not extract
    rig.tick();
    EXPECT_EQ(rig.control.count("Prepare(1)"), 1);
    EXPECT_TRUE(rig.timer.on);
    EXPECT_EQ(rig.timer.ms, 50);
    rig.tick();
    EXPECT_EQ(rig.control.count("StopMedia"), 1);
    EXPECT_TRUE(rig.timer.on);
    EXPECT_EQ(rig.timer.ms, 50);
    rig.tick();
    EXPECT_EQ(rig.shownMedia(), 2);
}

// Entry 3 is left out at loading, so the list is A, B, D. Six ticks visit A, B, D, A, B, D, and B
// fails both times, which leaves four showings.
TEST(SlideshowPlayer, CorruptAndMissingPicturesAreSkippedWithTheirCaptions) {
    PlayerRig rig;
    rig.media = {{0, ".jpg", 100, "[Pic1Caption]\r\nA\r\n"},
                 {0, ".jpg", 200, "[Pic2Caption]\r\nB\r\n"},  // corrupt
                 {0, ".jpg", -1, "[Pic3Caption]\r\nC\r\n"},   // missing
                 {0, ".jpg", 400, "[Pic4Caption]\r\nD\r\n"}};
    rig.start();
    rig.package.pictures.erase(200);  // extracts, but does not decode
    std::vector<std::pair<int, std::string>> shown;
    rig.control.onShow = [&](int mode) {
        // The caption is recorded together with the picture, so a caption left over from a skipped
        // item would show up as a wrong pair.
        if (mode == 1) shown.emplace_back(rig.shownMedia(), rig.control.caption.at(0));
    };
    for (int i = 0; i < 6; ++i) {
        rig.tick();
        // A skipped item leaves the timer on and has no show-in to complete; a shown one has it
        // off until then.
        if (!rig.timer.on) rig.completeShowIn();
        ASSERT_TRUE(rig.timer.on);
    }
    const std::vector<std::pair<int, std::string>> expected = {{0, "A"}, {3, "D"}, {0, "A"}, {3, "D"}};
    EXPECT_EQ(shown, expected);
    // Each picture that came in went out once before the next; the corrupt
    // one took nothing out and was decoded only once.
    EXPECT_EQ(rig.control.count("Show(2)"), 3);
    // B had two turns but one extraction, so the failure is remembered and not tried again.
    EXPECT_EQ(rig.package.extractions[200], 1);
}

TEST(SlideshowPlayer, ShapedMovieLoadsWithItsShape) {
    PlayerRig rig;
    rig.media = {{1, ".avi", 100, "Shaped=1\r\nShapedFileName=.bmp\r\nShapedFilePos=400\r\nShapedFileSize=4\r\n"}};
    rig.package.pictures[400] = gfx::Bitmap(2, 2);
    rig.start();
    rig.tick();
    EXPECT_EQ(rig.control.count("Shape"), 1);
    // The second part of the logged call marks that the shape was handed over; the movies without
    // a shape log "Load(.avi,)".
    EXPECT_EQ(rig.control.count("Load(.avi,&)"), 1);
}

// Each move is measured from the anchor on each axis and not from the last position. From (100,
// 100) the moves to (102, 98) and (98, 102) differ by 2 and are ignored; (100, 103) differs by 3
// and ends the run.
TEST(SlideshowPlayer, MouseMoveNeedsThreePixelsFromTheAnchor) {
    PlayerRig rig;
    rig.media = {{0, ".jpg", 100}};
    rig.start();
    rig.move(0, 0);  // (0, 0) counts as no anchor
    rig.move(100, 100);
    rig.move(102, 98);
    rig.move(98, 102);
    EXPECT_EQ(rig.host.closeCalls, 0);
    rig.move(100, 103);
    EXPECT_EQ(rig.host.closeCalls, 1);
    EXPECT_FALSE(rig.timer.on);
    rig.move(500, 500);  // an exit is triggered only once
    EXPECT_EQ(rig.host.closeCalls, 1);
}

TEST(SlideshowPlayer, HowToExitChoosesTheInputThatEnds) {
    struct Case {
        int how;
        std::function<void(PlayerRig&)> input;
        bool ends;
    };
    const auto moveFar = [](PlayerRig& r) { r.move(10, 10), r.move(40, 40); };
    const auto anyKey = [](PlayerRig& r) { r.key(65); };
    const auto esc = [](PlayerRig& r) { r.key(kVkEscape); };
    const auto click = [](PlayerRig& r) { r.click(); };
    const std::vector<Case> cases = {
        {8, moveFar, false}, {8, click, false},   {8, anyKey, false}, {8, esc, true},
        {0, esc, false},     {0, moveFar, false}, {1, moveFar, true}, {2, click, true},
        {4, anyKey, true},   {4, esc, true},      {3, anyKey, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        PlayerRig rig;
        rig.writeConfig("HowToExit=" + std::to_string(cases[i].how) + "\r\n");
        rig.media = {{0, ".jpg", 100}};
        rig.start();
        cases[i].input(rig);
        EXPECT_EQ(rig.host.closeCalls, cases[i].ends ? 1 : 0) << "case " << i;
    }
}

// Asking may bring the cursor back for the dialog, so a refusal has to hide it again and let the
// show continue.
TEST(SlideshowPlayer, RefusedPasswordKeepsTheShowAndHidesTheCursorAgain) {
    PlayerRig rig;
    rig.password.answer = false;
    rig.media = {{0, ".jpg", 100}};
    rig.start();
    rig.move(10, 10);
    rig.move(20, 20);
    EXPECT_EQ(rig.password.verifies, 1);
    EXPECT_EQ(rig.host.closeCalls, 0);
    EXPECT_FALSE(rig.host.cursorVisible());
    // The anchor was reset: the next move only sets it again.
    rig.password.answer = true;
    // This is 180 pixels from the last move and would end the run if the old anchor were still in
    // place. The move to 205 is then 5 away from the new one.
    rig.move(200, 200);
    EXPECT_EQ(rig.host.closeCalls, 0);
    rig.move(205, 200);
    EXPECT_EQ(rig.host.closeCalls, 1);
}

TEST(SlideshowPlayer, ExitWhileBusyBecomesAStopRequest) {
    PlayerRig rig;
    rig.media = {{0, ".jpg", 100}, {0, ".jpg", 200}};
    rig.start();
    // Closing while the control draws would take its data away in the middle of the work, so the
    // exit is turned into a request and carried out by the next tick.
    rig.control.drawing = true;  // the control is building its caption
    rig.key(65);
    EXPECT_EQ(rig.host.closeCalls, 0);
    EXPECT_TRUE(rig.player->stopRequested());
    EXPECT_EQ(rig.control.count("AbandonCaption"), 1);  // not waited for
    rig.control.drawing = false;
    rig.tick();  // the timer honours the request
    EXPECT_EQ(rig.host.closeCalls, 1);
    EXPECT_TRUE(rig.host.cursorVisible());

    // Input while loading (pumped between media sections) is deferred too:
    // loading stops at its next step and ends the saver, whatever the rest
    // of the package holds, and starts nothing.
    for (const int at : {1, 2}) {
        PlayerRig loading;
        loading.media = {{0, ".jpg", 100}, {0, ".jpg", 200}, {0, ".jpg", 300}};
        loading.sounds = 1;
        // With 4 a key ends the run, so the one key press below is enough.
        loading.writeConfig("HowToExit=4\r\n");
        int pumps = 0;
        loading.host.onProcessEvents = [&] {
            // Sends the key at the first or second pump of events during loading, that is, while
            // start() has not yet returned.
            if (++pumps == at) loading.player->onInput({InputEvent::KeyDown, {}, 65});
        };
        loading.start();
        // Equal counts mean that events were not pumped again after the key, so loading stopped at
        // that very step.
        EXPECT_EQ(pumps, at) << "loading went on after the stop request";
        EXPECT_EQ(loading.host.closeCalls, 1);
        EXPECT_FALSE(loading.timer.on);
        EXPECT_TRUE(loading.sound.played.empty());
        EXPECT_TRUE(loading.tempFiles().empty());
    }
}

TEST(SlideshowPlayer, InputOrACloseEndsTheRunWhileAnExtractionIsOnTheWorker) {
    // A picture or a movie whose block takes long: the events go on while it
    // is extracted, input there ends the run, the extraction is cancelled,
    // and what it still delivers is dropped.
    struct Case {
        int style;
        bool closeInstead;  // the form closes (a signal) instead of input
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{0, true}, Case{1, true}}) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << (c.closeInstead ? ", closed" : ", input"));
        PlayerRig rig;
        rig.onWorker = true;
        rig.media = {{c.style, c.style ? ".avi" : ".jpg", 100}};
        // Set before start(), since the worker may begin on the picture right away.
        rig.package.slow = {100};
        rig.start();
        ASSERT_TRUE(rig.timer.on);
        int pumps = 0;
        // Runs inside tick(), which keeps handling events while it waits for the worker. The
        // player is thus re-entered from its own call.
        rig.host.onProcessEvents = [&] {
            ++pumps;
            if (c.closeInstead && pumps == 1) rig.close();
            // Two moves, to x = 105 and x = 110: the first sets the anchor and the second lies 5
            // pixels from it, enough to end the run.
            if (!c.closeInstead && pumps <= 2) rig.move(100 + 5 * pumps, 100);
        };
        rig.tick();
        EXPECT_TRUE(rig.package.cancelled);
        EXPECT_FALSE(rig.package.timedOut);
        EXPECT_GE(pumps, c.closeInstead ? 1 : 2);
        // Closing calls formClose() directly and not through the host, so closeCalls and the stop
        // request tell nothing in that case.
        if (!c.closeInstead) {
            EXPECT_TRUE(rig.player->stopRequested());
            EXPECT_EQ(rig.host.closeCalls, 1);
        }
        EXPECT_FALSE(rig.timer.on);
        // The extraction did deliver a picture after the cancel. Width 0 shows that it never
        // reached the control.
        EXPECT_EQ(rig.control.picture.width(), 0);
        EXPECT_EQ(rig.control.count("Play"), 0);
        // In the closing cases this is the second close, so closing twice has to be harmless.
        rig.close();
        EXPECT_TRUE(rig.tempFiles().empty());
    }
}

TEST(SlideshowPlayer, ACloseWhileTheSoundsAreTriedEndsTheTries) {
    // Sounds that no player decodes are tried one after another; a close
    // (a signal) that arrives while one is extracted ends the tries there,
    // instead of going through every other sound of a long list first.
    PlayerRig rig;
    rig.onWorker = true;
    rig.media = {{0, ".jpg", 100}};
    rig.sounds = 20;
    rig.soundContent = "bad";
    rig.settings += "IsSndPlayAll=1\r\nIsSndLoopOne=0\r\n";
    for (int s = 1; s <= rig.sounds; ++s) rig.package.slow.insert(9000 + s);
    bool closed = false;
    rig.host.onProcessEvents = [&] {
        if (rig.package.filesBegun > 0 && !closed) {
            closed = true;
            rig.close();
        }
    };
    rig.start();
    EXPECT_TRUE(closed);
    EXPECT_EQ(rig.package.filesBegun, 1);
    EXPECT_TRUE(rig.sound.played.empty());
    EXPECT_TRUE(rig.tempFiles().empty());
}

TEST(SlideshowPlayer, TheFirstPictureIsExtractedWhileTheTimerRunsDownAndTakenByTheFirstTick) {
    // In list and in random order: the picture the first tick will show is
    // begun on the worker before that tick, and the tick takes that result
    // instead of extracting it again. Later showings extract afresh.
    for (const bool random : {false, true}) {
        SCOPED_TRACE(random ? "random order" : "list order");
        PlayerRig rig;
        rig.onWorker = true;
        if (random) rig.settings += "IsPicRamOrder=1\r\n";
        rig.media = {{0, ".jpg", 100}, {0, ".jpg", 200}};
        rig.start();
        ASSERT_TRUE(rig.timer.on);
        // In random order the first picture may be either one. If 100 has not begun within the
        // waiting time it must be 200, which the next line confirms.
        const int first = rig.package.pictureBegins(100) ? 100 : 200;
        ASSERT_TRUE(rig.package.pictureBegins(first));
        // One picture is fetched ahead and not the whole list, so the total is 1 before the first
        // tick.
        EXPECT_EQ(rig.package.picturesBegun(100) + rig.package.picturesBegun(200), 1);
        rig.tick();
        // Position 100 is item 0 and position 200 is item 1: 200 / 100 - 1 = 1.
        EXPECT_EQ(rig.shownMedia(), first / 100 - 1);
        EXPECT_EQ(rig.package.picturesBegun(first), 1);
        rig.completeShowIn();
        rig.tick();
        rig.completeShowIn();
        rig.tick();
        // Three showings and three extractions: the one made ahead, taken by the first tick, and a
        // new one for each of the two later ticks.
        EXPECT_EQ(rig.package.picturesBegun(100) + rig.package.picturesBegun(200), 3);
    }
}

TEST(SlideshowPlayer, AFirstPictureNeverShownIsCancelledWhenThePlayerGoes) {
    // Ended before the first tick, while the prefetch still waits on a slow
    // block: the player's end cancels it and waits for the worker.
    PlayerRig rig;
    rig.onWorker = true;
    rig.media = {{0, ".jpg", 100}};
    rig.package.slow = {100};
    rig.start();
    // Makes sure the worker is inside the extraction. Closing earlier could pass the test without
    // anything to cancel.
    ASSERT_TRUE(rig.package.pictureBegins(100));
    rig.close();
    // The worker uses the package, so the player may not be gone before the worker has ended. The
    // package itself outlives this reset.
    rig.player.reset();
    EXPECT_TRUE(rig.package.cancelled);
    EXPECT_FALSE(rig.package.timedOut);
    EXPECT_TRUE(rig.tempFiles().empty());
}

TEST(SlideshowPlayer, StopRequestedDuringShowInIsHonouredOnCompletion) {
    PlayerRig rig;
    rig.media = {{0, ".jpg", 100}};
    // The control stays busy from the Show call until the test resets the flag, as during a
    // transition, so the click cannot close at once.
    rig.control.onShow = [&](int) { rig.control.drawing = true; };
    rig.start();
    rig.tick();
    rig.click();
    EXPECT_TRUE(rig.player->stopRequested());
    rig.control.drawing = false;
    // The end of the show-in is the first event after the click, and the request is carried out
    // here and not at the tick that would follow.
    rig.completeShowIn();
    EXPECT_EQ(rig.host.closeCalls, 1);
}

TEST(SlideshowPlayer, PreviewSkipsMoviesAndPlaysNoSound) {
    PlayerRig rig;
    rig.mode = "P";
    rig.sounds = 2;
    // Asks for a hidden cursor, which the preview must ignore: its cursor is the one the user
    // works with in the settings dialog.
    rig.writeConfig("IsShowCursor=0\r\n");
    rig.media = {{1, ".avi", 100}, {0, ".jpg", 200}};
    rig.start();
    // The movie has a block, so it is the preview mode and not missing data that keeps it out of
    // the list.
    ASSERT_EQ(rig.player->media().size(), 1u);
    EXPECT_TRUE(rig.sound.played.empty());
    EXPECT_TRUE(rig.host.cursorVisible());  // never hidden in the preview
    EXPECT_FALSE(rig.host.saverRunning);
}

TEST(SlideshowPlayer, PreviewStillPictures) {
    // The builder stores the preview picture unless IsUsePreview is 0, a
    // package without the key included; the preview shows what is stored.
    for (const std::string use : {"IsUsePreview=1\r\n", "", "IsUsePreview=0\r\n"}) {
        PlayerRig still;
        still.mode = "P";
        still.settings = use + "DesktopPreviewFile=\r\nDesktopPreviewFilePos=60\r\nDesktopPreviewFileSize=8\r\n";
        still.package.pictures[60] = gfx::Bitmap(11, 11);
        still.media = {{0, ".jpg", 100}};
        still.start();
        const bool shown = use != "IsUsePreview=0\r\n";
        EXPECT_EQ(still.player->desktopPreviewShown(), shown) << use;
        EXPECT_EQ(still.control.bgPicture.width(), shown ? 11 : 0) << use;
        EXPECT_EQ(still.timer.on, !shown) << use;  // otherwise the slideshow runs
        if (shown) {
            EXPECT_EQ(still.control.bgMode, engine::bmStretched);
            EXPECT_TRUE(still.tempFiles().empty());
        }
    }

    PlayerRig empty;
    empty.mode = "P";
    empty.media = {{1, ".avi", 100}};
    empty.start();
    EXPECT_EQ(empty.control.bgPicture.width(), 40);  // the built-in picture
    EXPECT_EQ(empty.control.bgStyle, engine::bsPicture);
    EXPECT_FALSE(empty.timer.on);
    EXPECT_EQ(empty.host.closeCalls, 0);
    EXPECT_TRUE(empty.tempFiles().empty());
}

// The package says sound on and the local file says muted; the user's own setting wins, and the
// sounds are not even begun.
TEST(SlideshowPlayer, MutedByTheLocalConfiguration) {
    PlayerRig rig;
    rig.sounds = 1;
    rig.settings += "IsSndMute=0\r\n";
    rig.writeConfig("IsSndMute=1\r\nIsShowCursor=1\r\n");
    rig.media = {{0, ".jpg", 100}};
    rig.start();
    EXPECT_TRUE(rig.sound.played.empty());
    EXPECT_FALSE(rig.sound.enabled);
    EXPECT_TRUE(rig.host.cursorVisible());
    EXPECT_TRUE(rig.host.saverRunning);
    rig.close();
    // The host's flag is raised by start() and must be lowered on closing, or the system would go
    // on believing that a saver runs.
    EXPECT_FALSE(rig.host.saverRunning);
}

TEST(SlideshowPlayer, CaptionsAndMasksReachTheControl) {
    PlayerRig rig;
    rig.media = {{0, ".jpg", 100,
                  "Masked=1\r\nOpacity=128\r\nMaskedFileName=.jpg\r\nMaskedFilePos=500\r\nMaskedFileSize=5\r\n"
                  "[Pic1Caption]\r\nHello\r\nWorld\r\n"},
                 {0, ".jpg", 200}};
    rig.package.pictures[500] = gfx::Bitmap(1, 1);
    rig.start();
    rig.tick();
    EXPECT_TRUE(rig.control.capVisible);
    EXPECT_EQ(rig.control.caption, (std::vector<std::string>{"Hello", "World"}));
    EXPECT_TRUE(rig.control.picMasked);
    EXPECT_EQ(rig.control.count("Mask"), 1);
    rig.completeShowIn();
    // The second item has neither caption nor mask. The control is reused, so both must be
    // switched off explicitly or they would stay from the first.
    rig.tick();
    EXPECT_FALSE(rig.control.capVisible);
    EXPECT_FALSE(rig.control.picMasked);
}

// Timer, control and input events can still arrive after the form has closed, when the media files
// are already deleted.
TEST(SlideshowPlayer, EventsAfterClosingAreIgnored) {
    PlayerRig rig;
    rig.media = {{0, ".jpg", 100}};
    rig.start();
    rig.close();
    // Closing may log calls of its own, so the size is taken after it and compared once the late
    // events have been sent.
    const auto logSize = rig.control.log.size();
    rig.tick();
    rig.completeShowIn();
    rig.player->trpScrViewPlayVideoProgress(0, true, 100);
    rig.key(27);
    EXPECT_EQ(rig.control.log.size(), logSize);
    EXPECT_FALSE(rig.timer.on);
}

}  // namespace
}  // namespace qv::tmpl
