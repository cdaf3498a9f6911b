/*
 * Gives the chooser two fake players and checks which one ends up with a file, which settings and
 * events pass through, and what is answered when nothing is open. Each test names a file, opens
 * the chooser and then reads the fields and call lists of the fakes, through raw pointers to
 * players the chooser owns. The last test closes the chooser from inside a player's own Open, so
 * the close arrives before that open has finished.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "media/ChoosingPlayer.h"

using namespace qv;
using namespace qv::engine::testing;
using media::TMPModes;
using media::TMPNotifyValues;
using media::TMPTimeFormats;

namespace {

// The size test comes first because size() - 4 is unsigned and would wrap for shorter names. It
// also makes a bare ".wav" no WAV file, and the comparison is case-sensitive.
bool isWav(const std::string& f) { return f.size() > 4 && f.substr(f.size() - 4) == ".wav"; }

// A video player offered everything but WAV files, then a sound player.
struct Chain {
    media::ChoosingPlayer chooser;
    // Borrowed pointers: add takes over the unique_ptrs, so these are good only as long as the
    // chooser keeps its players.
    FakePlayer* video;
    FakePlayer* sound;
    Chain() {
        auto v = std::make_unique<FakePlayer>();
        auto s = std::make_unique<FakePlayer>();
        // Taken before the moves below, which leave v and s null.
        video = v.get();
        sound = s.get();
        // Different lengths let a test tell from the chooser's Length() which player is answering.
        video->length = 250;
        sound->length = 1000;
        // The order of the add calls is the order of trial. The sound player has no filter, so it
        // is the fallback for whatever the video player is not offered or cannot open.
        chooser.add(std::move(v), [](const std::string& f) { return !isWav(f); });
        chooser.add(std::move(s));
    }
};

}  // namespace

TEST(ChoosingPlayer, OpensWithTheFirstPlayerThatTakesTheFile) {
    struct Case {
        const char* file;
        bool videoOpens;
        bool expectVideo;
    } cases[] = {
        {"clip.mp4", true, true},
        {"tone.wav", true, false},    // not offered to the video player
        {"voice.m4a", false, false},  // no picture in it: the sound player takes over
    };
    for (const auto& c : cases) {
        // A new chain for each case, so no calls or open state carry over from the last one.
        Chain chain;
        chain.video->openable = c.videoOpens;
        chain.chooser.SetFileName(c.file);
        ASSERT_TRUE(chain.chooser.Open()) << c.file;
        FakePlayer* chosen = c.expectVideo ? chain.video : chain.sound;
        FakePlayer* other = c.expectVideo ? chain.sound : chain.video;
        EXPECT_EQ(chosen->file, c.file);
        ASSERT_TRUE(chain.chooser.Play());
        EXPECT_EQ(chain.chooser.Mode(), TMPModes::mpPlaying) << c.file;
        EXPECT_EQ(chain.chooser.Length(), chosen->length) << c.file;
        EXPECT_EQ(chosen->calls.back(), "play") << c.file;
        // A player that was tried and refused may have "open" in its list, so only a trailing
        // "play" counts against it. The empty() test guards back(), which is undefined on an empty
        // vector.
        EXPECT_TRUE(other->calls.empty() || other->calls.back() != "play") << c.file;
        EXPECT_EQ(chain.chooser.DisplayRect(), chosen->display) << c.file;
    }
}

// The video player refuses the file, so the settings have to outlast the first attempt and still
// reach the second player.
TEST(ChoosingPlayer, SettingsMadeBeforeOpenGoWithTheFile) {
    Chain chain;
    chain.video->openable = false;
    chain.chooser.SetTimeFormat(TMPTimeFormats::tfFrames);
    chain.chooser.SetNotify(true);
    chain.chooser.SetFileName("voice.m4a");
    ASSERT_TRUE(chain.chooser.Open());
    EXPECT_EQ(chain.sound->format, TMPTimeFormats::tfFrames);
    EXPECT_TRUE(chain.sound->notify);
    EXPECT_FALSE(chain.video->notify);  // the player that failed keeps no armed notice
    // Set after Open, they reach the open player.
    chain.chooser.SetNotify(true);
    // The fake holds a start position until Play uses it up, so it can still be read here.
    chain.chooser.SetStartPosition(40);
    EXPECT_EQ(chain.sound->start, 40);
}

TEST(ChoosingPlayer, PassesOnTheOpenPlayersEvents) {
    Chain chain;
    std::vector<TMPNotifyValues> notices;
    int frames = 0;
    chain.chooser.OnNotify = [&](TMPNotifyValues v) { notices.push_back(v); };
    chain.chooser.OnFrame = [&] { ++frames; };
    chain.chooser.SetFileName("clip.mp4");
    ASSERT_TRUE(chain.chooser.Open());
    chain.video->frame = gfx::Bitmap(4, 3);
    // Raised on the fake itself, as a player would do it. The test depends on Open having
    // connected these callbacks to the chooser's own.
    chain.video->OnFrame();
    chain.video->OnNotify(TMPNotifyValues::nvSuccessful);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(notices, std::vector<TMPNotifyValues>{TMPNotifyValues::nvSuccessful});
    // Comparing addresses shows that Frame() hands out the open player's bitmap itself and not a
    // copy.
    EXPECT_EQ(&chain.chooser.Frame(), &chain.video->frame);
}

TEST(ChoosingPlayer, BehavesAsAClosedPlayerWhenNothingIsOpen) {
    Chain chain;
    chain.video->openable = chain.sound->openable = false;
    chain.chooser.SetFileName("broken.avi");
    EXPECT_FALSE(chain.chooser.Open());
    chain.chooser.SetFileName("");
    EXPECT_FALSE(chain.chooser.Open());
    EXPECT_FALSE(chain.chooser.Play());
    EXPECT_FALSE(chain.chooser.Close());
    EXPECT_EQ(chain.chooser.Mode(), TMPModes::mpNotReady);
    EXPECT_TRUE(chain.chooser.Frame().empty());
    EXPECT_EQ(chain.chooser.Length(), 0);

    // Closing ends the open player, and a second close fails.
    chain.video->openable = chain.sound->openable = true;
    chain.chooser.SetFileName("tone.wav");
    ASSERT_TRUE(chain.chooser.Open());
    EXPECT_TRUE(chain.chooser.Close());
    // The fake's own flag shows that the close reached the player, not just that the chooser
    // forgot it.
    EXPECT_FALSE(chain.sound->open);
    EXPECT_FALSE(chain.chooser.Close());
    // A new file closes the player of the last one first.
    chain.chooser.SetFileName("tone.wav");
    ASSERT_TRUE(chain.chooser.Open());
    chain.chooser.SetFileName("clip.mp4");
    ASSERT_TRUE(chain.chooser.Open());
    EXPECT_FALSE(chain.sound->open);
    EXPECT_TRUE(chain.video->open);
}

// A player that runs the program's messages while it opens, during which the
// host closes the player (the user ends the saver while a clip opens).
class ClosedWhileOpening : public FakePlayer {
public:
    explicit ClosedWhileOpening(media::MediaPlayer& host) : host_(host) {}
    Status Open() override {
        // This nested Close must succeed although no player has finished opening yet. The base
        // Open then succeeds as usual, so its result does not tell the chooser about the close.
        EXPECT_TRUE(host_.Close());
        return FakePlayer::Open();
    }

private:
    media::MediaPlayer& host_;
};

TEST(ChoosingPlayer, CloseWhileAFileOpensLeavesNothingOpen) {
    media::ChoosingPlayer chooser;
    // The chooser has to exist first, since the player keeps a reference to it.
    auto slow = std::make_unique<ClosedWhileOpening>(chooser);
    auto sound = std::make_unique<FakePlayer>();
    ClosedWhileOpening* video = slow.get();
    FakePlayer* other = sound.get();
    chooser.add(std::move(slow));
    chooser.add(std::move(sound));
    chooser.SetFileName("clip.mp4");
    EXPECT_FALSE(chooser.Open());
    // The base Open sets this flag after the nested Close has returned, so false here means the
    // chooser closed the player once more afterwards.
    EXPECT_FALSE(video->open);
    EXPECT_TRUE(other->calls.empty());  // the close ended the whole open
    EXPECT_FALSE(chooser.Play());
    EXPECT_EQ(chooser.Mode(), TMPModes::mpNotReady);
}
