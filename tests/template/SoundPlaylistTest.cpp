/*
 * Drives the sound playlist through whole sessions without real audio. Starting it makes the
 * playlist extract a sound from the fake package into the temporary directory and hand that file
 * to the fake device. From then on a test moves the playlist by advancing the fake clock, ending
 * the current play and delivering the notification, after which the playlist picks the next sound,
 * repeats or closes. Since the fakes are shared by reference, a test can change package content or
 * device state between steps and read the results straight from them.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "template/SoundPlaylist.h"

namespace qv::tmpl {
namespace {

using namespace testing;

// Member order matters: the package needs the directory's path, and the playlist is handed the
// device, package, host and random source, so it is built last and destroyed first. The fixed seed
// keeps random choices the same from run to run.
struct PlaylistRig {
    TempDir dir;
    FakePackage package{dir.path()};
    FakeHost host;
    FakeSound device;
    Random random{12345};
    SoundPlaylist playlist{device, package, host, random};

    explicit PlaylistRig(int sounds, PlaylistOptions options) {
        std::vector<TSndData> list;
        for (int i = 0; i < sounds; ++i) {
            // Sound 1 sits at position 100, sound 2 at 200 and so on; tests use these keys to
            // replace a sound's content.
            const std::int32_t pos = 100 * (i + 1);
            package.files[pos] = "sound" + std::to_string(i + 1);
            list.push_back({".mp3", "", {pos, 10}});
        }
        playlist.setSounds(list);
        playlist.setOptions(options);
    }
    // The index of the sound now playing, from the file's content.
    int playingSound() const {
        // Gives -1 before the first play, and also when the last played file is gone or empty.
        if (device.played.empty()) return -1;
        std::ifstream in(device.played.back());
        std::string s;
        in >> s;
        // Parsing starts at the first digit, so both "sound2" and "badsound2" give 2.
        return s.empty() ? -1 : std::stoi(s.substr(s.find_first_of("0123456789")));
    }
    // Lets the current sound play for a while, reach its end and deliver
    // the notification.
    void finish(std::int64_t playedMs = 3000) {
        // The clock moves before the device ends, so the playlist sees a play of playedMs when it
        // handles the notification.
        host.now += playedMs;
        if (device.finish()) playlist.onNotify();
    }
};

TEST(SoundPlaylist, PlayAllInOrderWrapsAround) {
    // As the tests use them, the four flags mean play all, random order, loop and mute.
    PlaylistRig rig(3, {true, false, true, false});
    rig.playlist.start();
    std::vector<int> order{rig.playingSound()};
    // The start plus four finishes makes five plays, enough to pass the end of a list of three and
    // begin it again.
    for (int i = 0; i < 4; ++i) {
        rig.finish();
        order.push_back(rig.playingSound());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2}));
    // Each sound was extracted once; later plays reuse its file.
    for (auto& [pos, n] : rig.package.extractions) EXPECT_EQ(n, 1) << pos;
    rig.playlist.cleanup();
    EXPECT_TRUE(rig.dir.entries().empty());
}

TEST(SoundPlaylist, RandomOrderPlaysEverySoundOncePerCycle) {
    PlaylistRig rig(3, {true, true, true, false});
    rig.playlist.start();
    std::vector<int> cycle{rig.playingSound()};
    for (int i = 0; i < 2; ++i) {
        rig.finish();
        cycle.push_back(rig.playingSound());
    }
    // The order depends on the seed, so only the set is compared; a sound played twice in the
    // cycle would still show, as in 1, 1, 3.
    std::sort(cycle.begin(), cycle.end());
    EXPECT_EQ(cycle, (std::vector<int>{1, 2, 3}));
}

TEST(SoundPlaylist, OneSoundLoopedOrPlayedOnce) {
    PlaylistRig looped(3, {false, false, true, false});
    looped.playlist.start();
    // Which of the three is picked is left open; later plays need only repeat it.
    const int chosen = looped.playingSound();
    for (int i = 0; i < 3; ++i) looped.finish();
    EXPECT_EQ(looped.device.played.size(), 4u);
    EXPECT_EQ(looped.playingSound(), chosen);
    EXPECT_EQ(looped.device.state, SoundMode::Playing);

    PlaylistRig once(3, {false, false, false, false});
    once.playlist.start();
    once.finish();
    EXPECT_EQ(once.device.played.size(), 1u);
    EXPECT_EQ(once.device.state, SoundMode::NotReady);  // closed: nothing more plays
}

TEST(SoundPlaylist, MutedOrEmptyDisablesThePlayer) {
    PlaylistRig muted(2, {true, false, true, true});
    muted.playlist.start();
    EXPECT_FALSE(muted.device.enabled);
    EXPECT_TRUE(muted.device.played.empty());
    // Muting is decided before any extraction, so no temporary file is made either.
    EXPECT_TRUE(muted.package.extractions.empty());

    PlaylistRig none(0, {});
    none.playlist.start();
    EXPECT_FALSE(none.device.enabled);
}

TEST(SoundPlaylist, MoviesPauseAndPicturesResume) {
    PlaylistRig rig(1, {});
    rig.playlist.start();
    // The argument decides: with false the music plays on under the movie.
    rig.playlist.suspendForMovie(false);
    EXPECT_EQ(rig.device.state, SoundMode::Playing);
    rig.playlist.suspendForMovie(true);
    EXPECT_EQ(rig.device.state, SoundMode::Paused);
    rig.playlist.resumeForPicture();
    EXPECT_EQ(rig.device.state, SoundMode::Playing);
    EXPECT_EQ(rig.device.played.size(), 1u);  // resumed, not restarted
}

// No finish() is called here, so the device still reports Playing when the notification arrives
// and onNotify() has to wait, which moves the fake clock.
TEST(SoundPlaylist, NotificationWaitsForTheStoppedModeAtMostASecond) {
    PlaylistRig rig(2, {});
    rig.playlist.start();
    // Still playing after the notification: the wait gives up after 1000 ms
    // and nothing changes.
    rig.playlist.onNotify();
    EXPECT_GE(rig.host.now, 1000);
    EXPECT_LT(rig.host.now, 1100);
    EXPECT_EQ(rig.playingSound(), 1);
    EXPECT_TRUE(rig.device.notifyArmed);

    // Stops while waiting: the next sound follows.
    rig.device.stopAfterPolls = 3;
    // Restarts the count so that the hook below measures this wait and not the one before it.
    rig.device.polls = 0;
    rig.host.onProcessEvents = [&] {
        if (rig.device.polls >= 2) rig.device.state = SoundMode::Stopped;
    };
    rig.playlist.onNotify();
    EXPECT_EQ(rig.playingSound(), 2);
}

TEST(SoundPlaylist, AStopRequestedDuringTheWaitIsHonouredAfterIt) {
    PlaylistRig rig(2, {});
    // The hook raises the stop flag from inside the wait, while onNotify() is still on the call
    // stack. The saver must be stopped after the wait has ended, and once only, however often the
    // hook ran.
    bool stop = false;
    int stops = 0;
    rig.playlist.stopRequested = [&] { return stop; };
    rig.playlist.stopSaver = [&] { ++stops; };
    rig.playlist.start();
    rig.host.onProcessEvents = [&] {
        EXPECT_TRUE(rig.playlist.inNotification());
        stop = true;
    };
    rig.playlist.onNotify();
    EXPECT_FALSE(rig.playlist.inNotification());
    EXPECT_EQ(stops, 1);

    // A notification after the stop request only closes and cleans up.
    rig.playlist.onNotify();
    EXPECT_EQ(rig.device.state, SoundMode::NotReady);
    EXPECT_TRUE(rig.dir.entries().empty());
}

// Three very short plays in a row disable the playlist. Two are tolerated, and a longer one starts
// the count again.
TEST(SoundPlaylist, PlaysThatEndAtOnceSilenceTheBackground) {
    PlaylistRig rig(2, {});
    rig.playlist.start();
    rig.finish(10);
    rig.finish(10);
    EXPECT_FALSE(rig.playlist.disabled());
    rig.finish(2000);  // a real play in between resets the count
    rig.finish(10);
    rig.finish(10);
    // One play from the start and one after each of the five finishes so far. The next short play
    // is the third in a row, so no seventh follows.
    EXPECT_EQ(rig.device.played.size(), 6u);
    rig.finish(10);
    EXPECT_TRUE(rig.playlist.disabled());
    EXPECT_EQ(rig.device.state, SoundMode::NotReady);
    EXPECT_EQ(rig.device.played.size(), 6u);
    rig.playlist.onNotify();  // nothing more happens
    EXPECT_EQ(rig.device.played.size(), 6u);
}

TEST(SoundPlaylist, ASoundThatFailsToExtractLeavesTheBackgroundSilent) {
    PlaylistRig rig(1, {});
    rig.package.files.clear();
    // A marker value: if it survives, the playlist never assigned a file to the device.
    rig.device.file = "untouched";
    rig.playlist.start();
    EXPECT_TRUE(rig.device.played.empty());
    EXPECT_TRUE(rig.playlist.sounds()[0].tempFile.empty());
    // The player was not even given a file: making one can take seconds.
    EXPECT_EQ(rig.device.file, "untouched");
}

TEST(SoundPlaylist, AnUndecodableSoundIsSkippedAndTheListGoesOn) {
    struct Case {
        int bad;  // 1-based
        std::vector<int> order;
    };
    for (const Case& c : {Case{2, {1, 3, 1, 3}}, Case{1, {2, 3, 2, 3}}, Case{3, {1, 2, 1, 2}}}) {
        SCOPED_TRACE(c.bad);
        PlaylistRig rig(3, {true, false, true, false});
        // Content beginning with "bad" stands for a sound that cannot be decoded. With bad = 2 the
        // entry at 200 is replaced, and the plays go 1, 3, 1, 3.
        rig.package.files[100 * c.bad] = "badsound" + std::to_string(c.bad);
        rig.playlist.start();
        std::vector<int> order{rig.playingSound()};
        for (int i = 0; i < 3; ++i) {
            rig.finish();
            order.push_back(rig.playingSound());
        }
        EXPECT_EQ(order, c.order);
        // Skipped sounds do not count towards the short plays that disable the playlist.
        EXPECT_FALSE(rig.playlist.disabled());
    }
    // With nothing playable the list gives up instead of spinning.
    PlaylistRig none(2, {true, false, true, false});
    none.package.files = {{100, "bad1"}, {200, "bad2"}};
    // Looping is on, so this call returns only if the search for a playable sound is bounded.
    none.playlist.start();
    EXPECT_TRUE(none.device.played.empty());
}

}  // namespace
}  // namespace qv::tmpl
