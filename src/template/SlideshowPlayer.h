#pragma once
// The screen saver proper: loads the settings and the media list from the
// package, applies the background, shows an optional splash, then shows the
// media one after another on the transition control while the background
// sounds play, and ends on the configured input. Everything runs on the GUI
// thread; timing comes from the slide timer and the control's events, which
// the host forwards to the handlers below.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/FileSystem.h"
#include "gfx/Geometry.h"
#include "gfx/MathUtil.h"
#include "template/OrderPool.h"
#include "template/RuntimeSettings.h"
#include "template/SoundPlaylist.h"
#include "template/WorkerSource.h"

namespace qv::tmpl {

class MediaSource;
class PasswordProvider;
class RuntimeHost;
class SlideControl;
class SlideTimer;

// An input message seen by the application-wide hook.
struct InputEvent {
    enum Kind { MouseMove, LeftButtonDown, KeyDown, Other };
    Kind kind = Other;
    gfx::Point pos;  // cursor position, screen coordinates
    int key = 0;     // virtual key code
};
inline constexpr int kVkEscape = 27;
// A mouse move ends the saver once it is this far from the anchor.
inline constexpr int kMouseMoveThreshold = 3;

struct PlayerDeps {
    SlideControl& control;
    SlideTimer& timer;
    MediaSource& source;
    RuntimeHost& host;
    SoundDevice& sound;
    PasswordProvider* password = nullptr;  // none: no password is used
    Random& random;
    fs::path configFile;        // the local configuration file
    std::string modeString;     // "S" saver, "P" preview
    gfx::Bitmap builtInSplash;  // shown by a preview without pictures
    // When set, the exit, sound and cursor choices instead of those of the
    // local configuration file (the Designer's project preview has its own).
    std::optional<AppConfig> appConfig;
    // Extractions run on a worker thread while the host's events go on, so
    // that input ends the run at once whatever the package holds. The source
    // must then allow extractions from other threads.
    bool extractOnWorker = false;
};

class SlideshowPlayer {
public:
    explicit SlideshowPlayer(PlayerDeps deps);
    ~SlideshowPlayer();
    SlideshowPlayer(const SlideshowPlayer&) = delete;
    SlideshowPlayer& operator=(const SlideshowPlayer&) = delete;

    // Handlers of the form.
    void formShow();
    void formClose();
    void timScrTimer();
    void trpScrViewShowInBegin();
    void trpScrViewShowInComplete();
    void trpScrViewShowOutComplete();
    void trpScrViewPlayVideoProgress(int src, bool complete, int percent);
    void mdaScrNotify() { playlist_.onNotify(); }
    // The application-wide hook: every input message before dispatch.
    void onInput(const InputEvent& event);

    // State, for the host and for tests.
    const TSSConfig& config() const { return cfg_; }
    const std::vector<TPicData>& media() const { return media_; }
    const TPicData* current() const { return current_; }
    int nextIndex() const { return next_; }
    bool stopRequested() const { return stopRequested_; }
    bool closed() const { return closed_; }
    // The package could not be read: the run ended without showing anything.
    bool failed() const { return failed_; }
    bool desktopPreviewShown() const { return desktopPreviewShown_; }
    bool backgroundApplied() const { return bgApplied_; }
    bool videoWaiting() const { return videoWaiting_; }
    const SoundPlaylist& playlist() const { return playlist_; }
    bool isPreview() const { return preview_; }

    // Nothing of the run may be busy for the form to close at once.
    bool idle() const;
    // The run is to end: a stop was requested or the form has closed.
    bool ending() const { return stopRequested_ || closed_; }

private:
    void load();
    void applyBackground();
    // The background's properties from the settings; pic is the extracted
    // background picture, if any.
    void setBackground(std::optional<gfx::Bitmap> pic);
    void plainBlack();
    int firstIndex();
    void prefetchFirst();
    int advance(int index);
    void showCurrent();
    void showPicture(TPicData& item);
    void skipBrokenPicture(TPicData& item);
    void showMovie(TPicData& item);
    void startMovie(TPicData& item);
    void movieAfterShowOut();
    void applyCaption(const TPicData& item);
    void stopSaver();
    void deleteMediaTempFiles();
    std::optional<gfx::Bitmap> extractPicture(const std::string& ext, BlockRef ref);
    std::optional<std::string> extractFile(const std::string& ext, BlockRef ref);

    SlideControl& control_;
    SlideTimer& timer_;
    std::unique_ptr<WorkerSource> worker_;
    MediaSource& source_;  // the worker or the source given
    RuntimeHost& host_;
    PasswordProvider* password_;
    Random& random_;
    fs::path configFile_;
    std::string modeString_;
    gfx::Bitmap builtInSplash_;
    std::optional<AppConfig> appConfig_;
    bool preview_ = false;
    bool saver_ = false;

    TSSConfig cfg_;
    std::vector<TPicData> media_;
    SoundPlaylist playlist_;
    OrderPool picPool_;
    std::optional<TPicData> splash_;
    TPicData* current_ = nullptr;
    TPicData* previous_ = nullptr;
    int next_ = 0;
    int repeatCounter_ = 0;
    int extractBusy_ = 0;
    gfx::Point anchor_;

    bool loading_ = false;
    bool inTimer_ = false;
    bool showing_ = false;
    bool bgApplied_ = false;
    bool videoWaiting_ = false;
    bool movieStartDeferred_ = false;
    bool exitTriggered_ = false;
    bool stopRequested_ = false;
    bool desktopPreviewShown_ = false;
    bool hookInstalled_ = false;
    bool closed_ = false;
    bool failed_ = false;
    bool closeAsked_ = false;  // a host may close the form later than asked
};

}  // namespace qv::tmpl
