#pragma once
// The slideshow window's logic, whichever platform shows it: the player over
// the transition control, the slide timer, the background sound and the
// source, wired to the control's events and torn down in the right order;
// the cursor counter; which raw input ends the show and which keys the show
// keeps for itself; the watch on a foreign window the show is drawn into;
// the built-in splash; the start-up trace of the first picture and frame.
// A platform window implements SlideshowWindow (its window, its input hook,
// its cursor) and SlideTimer, owns the session and forwards its events to it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Bitmap.h"
#include "gfx/FileSystem.h"
#include "gfx/Geometry.h"
#include "gfx/MathUtil.h"
#include "template/RuntimeHost.h"
#include "template/RuntimeSettings.h"

namespace qv::engine {
class TTrPic;
}
namespace qv::media {
class TMediaService;
class TTextService;
}  // namespace qv::media

namespace qv::tmpl {

class MediaSource;
class MediaSoundDevice;
class SlideshowPlayer;
class TrPicSlideControl;

// An input event as the platform delivers it, before the exit rules.
struct RawInput {
    enum Kind {
        MouseMove,   // pos: the cursor in screen coordinates
        ButtonDown,  // leftButton: whether it was the left one
        KeyDown,     // key: the Windows virtual key (27 Esc)
        KeyOther,    // the rest of a key stroke: release, character, shortcut probe
        Other,
    };
    Kind kind = Other;
    gfx::Point pos;
    bool leftButton = false;
    int key = 0;
};

// The state of a foreign window the show is drawn into.
struct ParentState {
    bool gone = false;  // the window no longer exists
    gfx::Size size;     // its client size; empty when unknown
};

// What the platform's window does for the session.
class SlideshowWindow {
public:
    virtual ~SlideshowWindow() = default;
    // Lets pending window messages run.
    virtual void processEvents() = 0;
    virtual void setCursorVisible(bool visible) = 0;
    virtual void restoreCursor() {}
    // Closes the window; the platform's close handling then calls
    // SlideshowSession::windowClosing.
    virtual void closeWindow() = 0;
    // Tells the system whether a screen saver runs (saver mode only).
    virtual void setScreenSaverRunning(bool running) { (void)running; }
    // A message for the user, e.g. "Error in Pattern String.". A saver that
    // runs full screen or inside another window never opens a modal box (it
    // would sit over the show until Enter, and the input that should end the
    // show only dismisses it): by default it is reported as a problem.
    virtual void showMessage(const std::string& text) { reportProblem(text); }
    // One line on the standard error stream by default.
    virtual void reportProblem(const std::string& text);
    // Starts or stops showing every input event of the program to
    // SlideshowSession::input, before the window it is meant for.
    virtual void watchInput(bool on) = 0;
    // The foreign window drawn into, and filling it.
    virtual ParentState parentState() { return {}; }
    virtual void fitToParent(gfx::Size size) { (void)size; }
};

struct SessionSetup {
    std::unique_ptr<MediaSource> source;
    fs::path configFile;     // the local configuration file
    std::string modeString;  // "S" saver, "P" preview
    // When set, the exit, sound and cursor choices instead of those of the
    // local configuration file.
    std::optional<AppConfig> appConfig;
};

// How often the foreign window drawn into is looked at.
inline constexpr int kParentWatchMs = 500;

// A 400 x 200 picture shown by a preview that has no pictures to show.
gfx::Bitmap builtInSplashPicture(media::TTextService& text);

class SlideshowSession : public RuntimeHost {
public:
    // Sets the control up as the runtime starts it (services, the screen
    // view, captions drawn on a worker) and makes the player.
    SlideshowSession(SlideshowWindow& window, engine::TTrPic& trp, SlideTimer& timer, media::TMediaService& media,
                     media::TTextService& text, SessionSetup setup);
    // The player goes before the control it drives and the sound it plays;
    // the control's events are let go.
    ~SlideshowSession() override;
    SlideshowSession(const SlideshowSession&) = delete;
    SlideshowSession& operator=(const SlideshowSession&) = delete;

    SlideshowPlayer& player() { return *player_; }

    // FormShow, with the program's input watched from the start: loading
    // lets events run, and an exit asked for meanwhile stops it.
    void start();
    // The slide timer fired.
    void tick();
    // Every input event of the program; true when the show keeps it (keys
    // reach no window's own handling, Alt+F4 and menu keys included).
    bool input(const RawInput& event);
    // A frame reached the screen (for the start-up trace).
    void framePresented();
    // The kParentWatchMs watch on the window drawn into: the show ends
    // with it and follows its size.
    void watchParent();
    // The platform closes the window: input is no longer watched and the
    // player cleans up.
    void windowClosing();
    bool closing() const { return closing_; }
    bool cursorVisible() const { return cursorCount_ >= 0; }

    // RuntimeHost
    void processEvents() override { window_.processEvents(); }
    std::int64_t tickMs() override;
    void showCursor(bool show) override;
    void restoreCursor() override { window_.restoreCursor(); }
    void closeForm() override;
    void setScreenSaverRunning(bool running) override;
    void showMessage(const std::string& text) override { window_.showMessage(text); }
    void reportProblem(const std::string& text) override { window_.reportProblem(text); }

private:
    void watch(bool on);

    SlideshowWindow& window_;
    engine::TTrPic& trp_;
    std::string modeString_;
    std::unique_ptr<TrPicSlideControl> control_;
    std::unique_ptr<MediaSoundDevice> sound_;
    std::unique_ptr<MediaSource> source_;
    Random random_;
    std::unique_ptr<SlideshowPlayer> player_;
    int cursorCount_ = 0;
    bool watching_ = false;
    bool closing_ = false;
    bool parentGone_ = false;
    bool firstPictureShowing_ = false;
    gfx::Size parentSize_;
};

}  // namespace qv::tmpl
