// The Qt media player with real clips on a machine that may have no sound
// card: opening, playing to the end with a notification, frames at the
// display rectangle's size, and the keep-the-place rules of stop and rewind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "QtTestSupport.h"
#include "media/qt/QtMediaPlayer.h"

using namespace qv;
using namespace qv::media;
using qvtest::clipDir;
using qvtest::waitFor;

namespace {
// Qt's multimedia objects need a running application object, so it is ensured before each test
// body creates a player.
class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { qvtest::ensureQtApp(); }
};
}  // namespace

TEST_F(MediaPlayerTest, VideoPlaysToItsEndWithNotificationAndFrames) {
    QV_REQUIRE_CLIPS();
    qt::QtMediaPlayer p;
    p.SetFileName((clipDir() / "clip.mp4").string());
    ASSERT_TRUE(p.Open().ok());
    EXPECT_EQ(p.Mode(), TMPModes::mpOpen);
    EXPECT_EQ(p.DisplayRect(), (gfx::Rect{0, 0, 160, 120}));  // natural size of a fresh clip
    // The length is now counted in frames, about ten for this clip; one frame either way is
    // accepted.
    p.SetTimeFormat(TMPTimeFormats::tfFrames);
    EXPECT_NEAR(static_cast<double>(p.Length()), 10.0, 1.0);

    // The rectangle is set to half the natural size before playing, so the frame checked at the
    // end must be 80 by 60 and not 160 by 120.
    p.SetDisplayRect({0, 0, 80, 60});
    int frames = 0;
    p.OnFrame = [&] { ++frames; };
    std::vector<TMPNotifyValues> notices;
    p.OnNotify = [&](TMPNotifyValues v) { notices.push_back(v); };
    // The notice is asked for before Play. Further down it is asked for again before the replay
    // that has to report.
    p.SetNotify(true);
    ASSERT_TRUE(p.Play().ok());
    EXPECT_EQ(p.Mode(), TMPModes::mpPlaying);
    ASSERT_TRUE(waitFor([&] { return !notices.empty(); }, 8000));
    // Comparing the whole list also proves that exactly one notice has arrived by now.
    EXPECT_EQ(notices, std::vector<TMPNotifyValues>{TMPNotifyValues::nvSuccessful});
    EXPECT_EQ(p.Mode(), TMPModes::mpStopped);
    EXPECT_EQ(p.Position(), p.Length());
    EXPECT_GT(frames, 0);
    EXPECT_EQ(p.Frame().size(), (gfx::Size{80, 60}));

    // At the end a play completes at once; after a rewind it plays again.
    ASSERT_TRUE(p.Play().ok());
    EXPECT_EQ(p.Position(), p.Length());
    ASSERT_TRUE(p.Rewind().ok());
    EXPECT_EQ(p.Position(), 0);
    // Without this the notice of the first run would satisfy the wait below at once, before the
    // replay had ended.
    notices.clear();
    p.SetNotify(true);
    ASSERT_TRUE(p.Play().ok());
    ASSERT_TRUE(waitFor([&] { return !notices.empty(); }, 8000));
    EXPECT_EQ(notices, std::vector<TMPNotifyValues>{TMPNotifyValues::nvSuccessful});
    EXPECT_EQ(p.Position(), p.Length());
    ASSERT_TRUE(p.Close().ok());
    EXPECT_FALSE(p.Close().ok());  // closing a closed player fails
}

// A sound clip has no picture, so its display rectangle is empty, yet it must run to its end and
// report success like a video.
TEST_F(MediaPlayerTest, SoundPlaysWithoutASoundCard) {
    QV_REQUIRE_CLIPS();
    qt::QtMediaPlayer p;
    p.SetFileName((clipDir() / "tone.wav").string());
    ASSERT_TRUE(p.Open().ok());
    EXPECT_TRUE(p.DisplayRect().isEmpty());
    bool done = false;
    // Another notice value leaves done false, so an aborted play shows up as a wait that runs out.
    p.OnNotify = [&](TMPNotifyValues v) { done = v == TMPNotifyValues::nvSuccessful; };
    p.SetNotify(true);
    ASSERT_TRUE(p.Play().ok());
    ASSERT_TRUE(waitFor([&] { return done; }, 8000));
    EXPECT_EQ(p.Position(), p.Length());
}

TEST_F(MediaPlayerTest, PauseToggleStopKeepsPlaceAndAbortsNotice) {
    QV_REQUIRE_CLIPS();
    qt::QtMediaPlayer p;
    p.SetFileName((clipDir() / "tone.wav").string());
    ASSERT_TRUE(p.Open().ok());
    std::vector<TMPNotifyValues> notices;
    p.OnNotify = [&](TMPNotifyValues v) { notices.push_back(v); };
    p.SetNotify(true);
    ASSERT_TRUE(p.Play().ok());
    // Playing must be well under way before the pause, so that there is a place worth keeping; the
    // later check against 100 leaves some slack.
    ASSERT_TRUE(waitFor([&] { return p.Position() > 200; }, 5000));
    ASSERT_TRUE(p.Pause().ok());
    EXPECT_EQ(p.Mode(), TMPModes::mpPaused);
    ASSERT_TRUE(p.Pause().ok());
    EXPECT_EQ(p.Mode(), TMPModes::mpPlaying);
    ASSERT_TRUE(p.Stop().ok());
    EXPECT_EQ(p.Mode(), TMPModes::mpStopped);
    // The list is compared after two Pause calls and the Stop, so it also proves that pausing and
    // resuming sent no notice of their own.
    EXPECT_EQ(notices, std::vector<TMPNotifyValues>{TMPNotifyValues::nvAborted});
    const auto kept = p.Position();
    EXPECT_GT(kept, 100);
    // The condition is never true, so this just lets time pass while waitFor runs. A player still
    // moving after Stop would change its position meanwhile.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(p.Position(), kept);

    // A start position decides where the next play begins.
    p.SetStartPosition(p.Length() / 2);
    ASSERT_TRUE(p.Play().ok());
    ASSERT_TRUE(waitFor([&] { return p.Position() > 0; }, 3000));
    // The position may lie up to 50 before the requested start.
    EXPECT_GE(p.Position(), p.Length() / 2 - 50);
}

// Needs no clips: the three names are an empty one, a missing file and a file whose content is not
// a video.
TEST_F(MediaPlayerTest, OpenFailures) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto junk = dir / "qv_player_junk.mp4";
    std::ofstream(junk) << "this is not a video";
    for (const std::string& name : {std::string(), (dir / "qv_no_such_clip.mp4").string(), junk.string()}) {
        SCOPED_TRACE(name);
        // A new player for each name, so no state carries over from the failure before.
        qt::QtMediaPlayer p;
        p.SetFileName(name);
        EXPECT_FALSE(p.Open().ok());
        EXPECT_FALSE(p.Play().ok());
        // Checked after Play as well, so the refused Play must not have changed the mode.
        EXPECT_EQ(p.Mode(), TMPModes::mpNotReady);
    }
    std::filesystem::remove(junk);
}
