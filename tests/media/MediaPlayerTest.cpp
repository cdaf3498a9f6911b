// The Qt media player with real clips on a machine that may have no sound
// card: opening, playing to the end with a notification, frames at the
// display rectangle's size, and the keep-the-place rules of stop and rewind.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "QtTestSupport.h"
#include "media/LocalMedia.h"
#include "media/qt/QtMediaPlayer.h"

using namespace qv;
using namespace qv::media;
using qvtest::clipDir;
using qvtest::waitFor;

namespace {
// Qt's media classes need an application object. SetUp runs before the test body, so it exists
// before a player is built.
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
    p.SetTimeFormat(TMPTimeFormats::tfFrames);
    // Length now counts frames rather than time; one frame of slack allows for rounding of the
    // clip's duration.
    EXPECT_NEAR(static_cast<double>(p.Length()), 10.0, 1.0);

    // Half the natural size in each direction, so the 80 x 60 check on Frame() below cannot pass
    // with frames delivered unscaled.
    p.SetDisplayRect({0, 0, 80, 60});
    int frames = 0;
    p.OnFrame = [&] { ++frames; };
    std::vector<TMPNotifyValues> notices;
    p.OnNotify = [&](TMPNotifyValues v) { notices.push_back(v); };
    // Requested before Play, so that even a very short play cannot finish before the request is in
    // place.
    p.SetNotify(true);
    ASSERT_TRUE(p.Play().ok());
    EXPECT_EQ(p.Mode(), TMPModes::mpPlaying);
    ASSERT_TRUE(waitFor([&] { return !notices.empty(); }, 8000));
    // Comparing the whole vector also checks that exactly one notice has arrived, not merely that
    // one of them was successful.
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
    // Without this the wait below would be satisfied at once by the first play's notice.
    notices.clear();
    p.SetNotify(true);
    ASSERT_TRUE(p.Play().ok());
    ASSERT_TRUE(waitFor([&] { return !notices.empty(); }, 8000));
    EXPECT_EQ(notices, std::vector<TMPNotifyValues>{TMPNotifyValues::nvSuccessful});
    EXPECT_EQ(p.Position(), p.Length());
    ASSERT_TRUE(p.Close().ok());
    EXPECT_FALSE(p.Close().ok());  // closing a closed player fails
}

TEST_F(MediaPlayerTest, SoundPlaysWithoutASoundCard) {
    QV_REQUIRE_CLIPS();
    qt::QtMediaPlayer p;
    p.SetFileName((clipDir() / "tone.wav").string());
    ASSERT_TRUE(p.Open().ok());
    EXPECT_TRUE(p.DisplayRect().isEmpty());
    bool done = false;
    // A notice of another kind leaves done false, so the wait runs out and the test fails.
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
    // Playback must have moved well past the start, or a Stop that jumped back to zero could not
    // be told from one that kept its place.
    ASSERT_TRUE(waitFor([&] { return p.Position() > 200; }, 5000));
    ASSERT_TRUE(p.Pause().ok());
    EXPECT_EQ(p.Mode(), TMPModes::mpPaused);
    ASSERT_TRUE(p.Pause().ok());
    EXPECT_EQ(p.Mode(), TMPModes::mpPlaying);
    ASSERT_TRUE(p.Stop().ok());
    EXPECT_EQ(p.Mode(), TMPModes::mpStopped);
    // The notice asked for before Play is still pending here: the pause and the resume sent
    // nothing, and Stop turns it into a single nvAborted.
    EXPECT_EQ(notices, std::vector<TMPNotifyValues>{TMPNotifyValues::nvAborted});
    const auto kept = p.Position();
    EXPECT_GT(kept, 100);
    // The predicate is never true, so this just lets time pass; a position that still moves after
    // Stop would show in the next check.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(p.Position(), kept);

    // A start position decides where the next play begins.
    p.SetStartPosition(p.Length() / 2);
    ASSERT_TRUE(p.Play().ok());
    ASSERT_TRUE(waitFor([&] { return p.Position() > 0; }, 3000));
    // The 50 units of slack let the seek land slightly early. At a length of 2000, positions from
    // 950 up would pass.
    EXPECT_GE(p.Position(), p.Length() / 2 - 50);
}

TEST_F(MediaPlayerTest, OpenFailures) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto junk = dir / "qv_player_junk.mp4";
    std::ofstream(junk) << "this is not a video";
    // An empty name, a missing file and a file with no media in it. Each gets a fresh player, so
    // mpNotReady cannot be left over from the failure before.
    for (const std::string& name : {std::string(), (dir / "qv_no_such_clip.mp4").string(), junk.string()}) {
        SCOPED_TRACE(name);
        qt::QtMediaPlayer p;
        p.SetFileName(name);
        EXPECT_FALSE(p.Open().ok());
        EXPECT_FALSE(p.Play().ok());
        EXPECT_EQ(p.Mode(), TMPModes::mpNotReady);
    }
    std::filesystem::remove(junk);
}

namespace {
// A listener on the loopback that counts the connections it is offered, for
// as long as it lives.
class CountingListener {
public:
    CountingListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The port in the address is zero, so the system picks a free one and getsockname reads it
        // back. On a failure here port_ stays 0 and no thread starts.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                // Waiting in steps of 20 ms lets the loop see stop_ soon after it is set; a
                // blocking accept could hold up the join forever when nobody connects.
                if (::poll(&p, 1, 20) > 0) {
                    const int c = ::accept(fd_, nullptr, nullptr);
                    if (c >= 0) {
                        ++accepted_;
                        ::close(c);
                    }
                }
            }
        });
    }
    ~CountingListener() {
        // The order matters: the thread must be gone before fd_ is closed, or it could poll a
        // closed or reused descriptor. It is not joinable if the constructor returned early.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    int accepted() const { return accepted_; }

private:
    int fd_ = -1;
    int port_ = 0;
    // Written by one thread and read by another, hence atomic. fd_ and port_ are set before the
    // thread starts and stay unchanged afterwards.
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};
}  // namespace

TEST(LocalMedia, TextHeadsAreTextAndMediaHeadsAreNot) {
    using Bytes = std::vector<std::uint8_t>;
    // A literal turned into a string_view ends at its first zero byte, so the heads that contain
    // zeros are listed byte by byte instead.
    auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
    struct Case {
        const char* what;
        Bytes head;
        bool isText;
    } cases[] = {
        {"HLS", text("#EXTM3U\n#EXTINF:2,\nhttp://example.invalid/a.ts\n"), true},
        {"DASH", text("\xEF\xBB\xBF<?xml version='1.0'?><MPD xmlns='urn:mpeg:dash:schema:mpd:2011'>"), true},
        {"SDP", text("v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\nm=video 5004 RTP/AVP 96\r\n"), true},
        {"UTF-8 names", text("#EXTM3U\n# caf\xC3\xA9 \xE2\x82\xAC\n"), true},
        {"MP4", {0, 0, 0, 0x20, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm'}, false},
        {"MP3 frames", {0xFF, 0xFB, 0x90, 0x64, 0x00, 0x0F, 0xF0, 0x00}, false},
        {"MP3 with a tag", {'I', 'D', '3', 0x03, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x76}, false},
        {"Ogg", {'O', 'g', 'g', 'S', 0x00, 0x02, 0x00, 0x00}, false},
        {"Latin-1 bytes", {'a', 'b', 0xE9, 'c', 'd', 'e'}, false},
        {"too short to say", text("ab"), false},
    };
    // In the Latin-1 row, 0xE9 would open a three-byte UTF-8 sequence, but the 'c' after it is no
    // continuation byte, so the head does not count as text.
    for (const Case& c : cases) EXPECT_EQ(opensAsText(c.head), c.isText) << c.what;
}

TEST_F(MediaPlayerTest, PlaylistsInsteadOfMediaNeverReachTheNetwork) {
    CountingListener server;
    // A listener that failed to start would also report no connections, and the final check would
    // then prove nothing.
    ASSERT_NE(server.port(), 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    const std::string hls = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + base +
                            "seg0.ts\n#EXTINF:2.0,\n" + base + "seg1.ts\n#EXT-X-ENDLIST\n";
    const std::string dash =
        "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
        "mediaPresentationDuration=\"PT4S\" minBufferTime=\"PT1S\" profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">"
        "<BaseURL>" +
        base +
        "</BaseURL><Period><AdaptationSet mimeType=\"video/mp4\"><Representation id=\"1\" "
        "bandwidth=\"100000\" width=\"160\" height=\"120\" codecs=\"avc1.42c00d\"><BaseURL>v.mp4</BaseURL>"
        "</Representation></AdaptationSet></Period></MPD>\n";
    const auto dir = std::filesystem::temp_directory_path() /
                     ("qv_playlists_" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(dir);
    // The same playlists appear under media names and under their own, so the refusal cannot rest
    // on the file extension alone.
    for (const auto& [name, content] : {std::pair{"list.mp4", hls},
                                        {"list.mp3", hls},
                                        {"list.m3u8", hls},
                                        {"manifest.mp4", dash},
                                        {"manifest.mpd", dash}}) {
        SCOPED_TRACE(name);
        std::ofstream(dir / name) << content;
        qt::QtMediaPlayer p;
        p.SetFileName((dir / name).string());
        EXPECT_FALSE(p.Open().ok());
        EXPECT_FALSE(p.Play().ok());
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(server.accepted(), 0);
}

TEST_F(MediaPlayerTest, ClipsWithFramesOverTheLimitDoNotOpen) {
    QV_REQUIRE_CLIPS();
    // A few kilobytes of 8192 x 4320 video; 4096 x 2160 still opens.
    const auto dir = clipDir();
    for (const auto& [size, opens] : {std::pair{"8192x4320", false}, {"4096x2160", true}}) {
        SCOPED_TRACE(size);
        const auto file = dir / (std::string("huge_") + size + ".mp4");
        // Five frames a second for 0.4 seconds gives two frames, enough to open. The -y option
        // overwrites a clip left by an earlier run.
        const std::string cmd = std::string("ffmpeg -v error -y -f lavfi -i color=c=blue:s=") + size +
                                ":r=5:d=0.4 -c:v libx264 -preset ultrafast -pix_fmt yuv420p '" + file.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        qt::QtMediaPlayer p;
        p.SetFileName(file.string());
        const Status opened = p.Open();
        EXPECT_EQ(opened.ok(), opens) << (opened.ok() ? std::string() : opened.error());
    }
}
