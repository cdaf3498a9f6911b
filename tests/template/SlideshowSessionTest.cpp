// The slideshow window's portable logic against a fake platform window: which
// raw input ends the show and which the show keeps, the cursor counter, the
// watch on a foreign window, the built-in splash and the teardown.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "../engine_media/Fakes.h"
#include "Fakes.h"
#include "engine/TrPic.h"
#include "engine/TrPicHost.h"
#include "template/SlideshowPlayer.h"
#include "template/SlideshowSession.h"

namespace qv::tmpl::testing {
namespace {

class FakeWindow : public SlideshowWindow {
public:
    SlideshowSession* session = nullptr;
    bool cursorVisible = true;
    bool watching = false;
    int closes = 0;
    ParentState parent;
    std::vector<gfx::Size> fits;
    std::vector<std::string> messages;

    void processEvents() override {}
    void setCursorVisible(bool visible) override { cursorVisible = visible; }
    // As a platform does: closing the window runs the session's close handling.
    void closeWindow() override {
        ++closes;
        session->windowClosing();
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void watchInput(bool on) override { watching = on; }
    ParentState parentState() override { return parent; }
    void fitToParent(gfx::Size size) override { fits.push_back(size); }
};

struct SessionRig {
    TempDir dir;
    engine::THeadlessTrPicHost host{{640, 480}};
    engine::TTrPic trp{host};
    engine::testing::FakeMediaService media;
    engine::testing::FakeTextService text;
    FakeTimer timer;
    FakeWindow window;
    std::unique_ptr<SlideshowSession> session;

    // A package of `pictures` pictures; the exit choices are given.
    void start(const std::string& mode, AppConfig app, int pictures = 1) {
        auto package = std::make_unique<FakePackage>(dir.path());
        std::ostringstream ini;
        // No splash, and no desktop preview picture for the preview mode.
        ini << "[AppInfo]\r\nPicCount=" << pictures << "\r\n[Settings]\r\nIsUseSplash=0\r\nIsUsePreview=0\r\n";
        for (int i = 1; i <= pictures; ++i) {
            ini << "[Pic" << i << "]\r\nPicFileName=.bmp\r\nFilePos=" << 100 * i << "\r\nFileSize=10\r\n";
            package->pictures[100 * i] = gfx::Bitmap(8, 8);
        }
        package->ini = ini.str();
        session = std::make_unique<SlideshowSession>(
            window, trp, timer, media, text, SessionSetup{std::move(package), dir.path() / "saver.ini", mode, app});
        window.session = session.get();
        session->start();
    }
    SlideshowPlayer& player() { return session->player(); }
};

RawInput move(int x, int y) { return {RawInput::MouseMove, {x, y}}; }
RawInput button(bool left) { return {RawInput::ButtonDown, {}, left}; }
RawInput key(int vk) { return {RawInput::KeyDown, {}, false, vk}; }

TEST(SlideshowSession, RawInputEndsTheShowAsTheExitChoicesSayAndKeysAreKept) {
    const RawInput kOther{RawInput::KeyOther};
    struct Case {
        const char* name;
        int howToExit;
        std::vector<RawInput> events;
        bool ends;
        bool lastKept;
    } cases[] = {
        {"a move of 3 pixels", heMouseMove, {move(100, 100), move(103, 100)}, true, false},
        {"a move of 2 pixels", heMouseMove, {move(100, 100), move(102, 101)}, false, false},
        {"a move with moves not chosen",
         heMouseClick | heAnyKey | heEscKey,
         {move(1, 1), move(50, 50)},
         false,
         false},
        {"a left click", heMouseClick, {button(true)}, true, false},
        {"another button", heMouseClick, {button(false)}, false, false},
        {"any key", heAnyKey, {key(0x41)}, true, true},
        {"a key other than Esc", heEscKey, {key(0x41)}, false, true},
        {"Esc", heEscKey, {key(kVkEscape)}, true, true},
        {"a key with keys not chosen", heMouseMove, {key(kVkEscape)}, false, true},
        {"the rest of a key stroke", 15, {kOther}, false, true},
        {"nothing chosen", 0, {move(0, 5), move(90, 90), button(true), key(kVkEscape)}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig;
        rig.start("S", {c.howToExit, true, false});
        ASSERT_TRUE(rig.window.watching);
        bool kept = false;
        for (const RawInput& e : c.events) kept = rig.session->input(e);
        EXPECT_EQ(rig.player().ending(), c.ends);
        EXPECT_EQ(kept, c.lastKept);
    }
}

TEST(SlideshowSession, AClosedWindowNoLongerWatchesOrKeepsInput) {
    SessionRig rig;
    rig.start("S", {15, true, false});
    rig.session->closeForm();
    EXPECT_EQ(rig.window.closes, 1);
    EXPECT_FALSE(rig.window.watching);
    EXPECT_TRUE(rig.player().closed());
    EXPECT_FALSE(rig.session->input(key(kVkEscape)));
    rig.session->closeForm();
    EXPECT_EQ(rig.window.closes, 1);
}

TEST(SlideshowSession, TheCursorCountDecidesWhatTheWindowShows) {
    struct Case {
        const char* mode;
        bool showCursor;
        bool visible;
    } cases[] = {{"S", false, false}, {"S", true, true}, {"P", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.showCursor ? " with the cursor" : ""));
        SessionRig rig;
        rig.start(c.mode, {15, true, c.showCursor});
        EXPECT_EQ(rig.window.cursorVisible, c.visible);
        EXPECT_EQ(rig.session->cursorVisible(), c.visible);
    }
    // Calls nest: a hidden cursor needs as many shows as it had hides.
    SessionRig rig;
    rig.start("S", {15, true, false});
    rig.session->showCursor(false);
    rig.session->showCursor(true);
    EXPECT_FALSE(rig.window.cursorVisible);
    rig.session->showCursor(true);
    EXPECT_TRUE(rig.window.cursorVisible);
}

TEST(SlideshowSession, TheWatchFollowsTheParentsSizeAndEndsWithIt) {
    SessionRig rig;
    rig.start("P", {15, true, false});
    rig.window.parent.size = {200, 150};
    rig.session->watchParent();
    rig.session->watchParent();
    rig.window.parent.size = {};  // not known just now: nothing changes
    rig.session->watchParent();
    rig.window.parent.size = {300, 150};
    rig.session->watchParent();
    EXPECT_EQ(rig.window.fits, (std::vector<gfx::Size>{{200, 150}, {300, 150}}));
    EXPECT_EQ(rig.window.closes, 0);

    rig.window.parent.gone = true;
    rig.session->watchParent();
    rig.session->watchParent();
    EXPECT_EQ(rig.window.closes, 1);
    EXPECT_TRUE(rig.player().closed());
}

TEST(SlideshowSession, OnlyAPreviewWithoutPicturesShowsTheBuiltInSplash) {
    {
        SessionRig rig;
        rig.start("P", {15, true, false}, 0);
        EXPECT_EQ(rig.trp.BgStyle(), engine::bsPicture);
        ASSERT_TRUE(rig.trp.BgPicture());
        EXPECT_EQ(rig.trp.BgPicture()->width(), 400);
        EXPECT_EQ(rig.trp.BgPicture()->height(), 200);
        // The name is written in white across it.
        EXPECT_EQ(rig.text.colours, std::vector<TColor>{0x00FFFFFF});
    }
    SessionRig rig;
    rig.start("S", {15, true, false}, 0);
    EXPECT_TRUE(rig.text.colours.empty());
    EXPECT_TRUE(rig.player().closed());
}

TEST(SlideshowSession, TeardownClosesThePlayerAndLetsTheControlGo) {
    SessionRig rig;
    rig.start("S", {15, true, false});
    EXPECT_TRUE(static_cast<bool>(rig.trp.OnShowInBegin));
    rig.session.reset();
    EXPECT_FALSE(rig.window.watching);
    EXPECT_FALSE(static_cast<bool>(rig.trp.OnShowInBegin));
    EXPECT_FALSE(static_cast<bool>(rig.trp.OnShowInComplete));
    EXPECT_FALSE(static_cast<bool>(rig.trp.OnShowOutComplete));
    EXPECT_FALSE(static_cast<bool>(rig.trp.OnPlayVideoProgress));
    EXPECT_FALSE(rig.timer.on);
}

}  // namespace
}  // namespace qv::tmpl::testing
