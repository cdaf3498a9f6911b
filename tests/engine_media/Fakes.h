/*
 * Stands in for the text, timer, player, Flash and host message services with plain objects that
 * log calls and answer from public members a test can set. The control asks FakeMediaService for
 * its objects and owns what it gets; the service keeps raw pointers so a test can reach the same
 * objects. Nothing advances by itself: the tick count moves in ProcessMessages, the timer handler
 * runs through fire, and a playing clip stays at its position until someone changes it.
 */
#pragma once
// Fake host services for the control's caption, movie and editing tests, and
// a control with its protected state opened.
#include <map>
#include <vector>

#include "engine/TrPic.h"
#include "media/MediaService.h"
#include "media/TextService.h"

namespace qv::engine::testing {

class MediaTestTrPic : public TTrPic {
public:
    using TTrPic::TTrPic;
    using TCustomTrPic::CaptionBitmap;
    using TCustomTrPic::EditRect;
    using TCustomTrPic::MediaBitmap;
    using TCustomTrPic::MediaRect;
    using TCustomTrPic::MediaProgressTick;
    using TCustomTrPic::Surface_;
};

// Every character is a 6 x 10 cell; its glyph is the block (1..5, 2..9)
// of the cell in the font colour. A font of height -20 doubles the cell.
class FakeTextService : public media::TTextService {
public:
    // Only a height of exactly -20 doubles; -24 or 20 still gives 1.
    static int scale(const gfx::Font& f) { return f.height == -20 ? 2 : 1; }
    gfx::Size TextExtent(const gfx::Font& f, const std::string& text) override {
        // Runs before the size is worked out, so a test can step in during a measurement.
        if (onExtent) onExtent();
        // "ab" at height -20 measures 2 * 6 * 2 = 24 by 20. Empty text has no width but keeps the
        // line height.
        return {static_cast<int>(text.size()) * 6 * scale(f), 10 * scale(f)};
    }
    void TextOut(gfx::Bitmap& canvas, int x, int y, const gfx::Font& f, const std::string& text) override {
        const int s = scale(f);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A space paints nothing yet still takes its cell, because cx comes from the index.
            if (text[i] == ' ') continue;
            const int cx = x + static_cast<int>(i) * 6 * s;
            canvas.fillRect({cx + s, y + 2 * s, cx + 5 * s, y + 9 * s}, colorToPixel(f.color));
        }
        // One entry per call, even for blank text, so the list shows the drawing order.
        colours.push_back(f.color);
    }
    std::function<void()> onExtent;
    std::vector<TColor> colours;
};

class FakeTimer : public media::TMediaTimer {
public:
    void SetInterval(int ms) override { interval = ms; }
    int Interval() const override { return interval; }
    void SetEnabled(bool e) override { enabled = e; }
    bool Enabled() const override { return enabled; }
    // Calls the handler even while the timer is disabled; a test that cares must check enabled
    // itself.
    void fire() {
        if (OnTimer) OnTimer();
    }
    int interval = 1000;
    bool enabled = false;
};

class FakePlayer : public media::MediaPlayer {
public:
    void SetFileName(const std::string& f) override { file = f; }
    const std::string& FileName() const override { return file; }
    Status Open() override {
        calls.push_back("open");
        // The attempt is already logged here, and a failure leaves open and display as they were.
        if (file.empty() || !openable) return Error{"cannot open"};
        open = true;
        // Opening resets the rectangle to the clip's natural size, so a caller must set its own
        // rectangle after Open.
        display = {0, 0, natural.width, natural.height};
        return {};
    }
    Status Close() override {
        calls.push_back("close");
        if (!open) return Error{"closed"};
        open = false;
        return {};
    }
    Status Play() override {
        calls.push_back("play");
        // The start position serves one Play: after SetStartPosition(50) the next Play jumps to
        // 50, and later ones keep the current position.
        if (start) position = *start;
        start.reset();
        mode = media::TMPModes::mpPlaying;
        return {};
    }
    // Leaves mode alone and logs nothing; a test that needs mpPaused sets mode directly.
    Status Pause() override { return {}; }
    Status Stop() override {
        calls.push_back("stop");
        mode = media::TMPModes::mpStopped;
        return {};
    }
    Status Rewind() override {
        calls.push_back("rewind");
        position = 0;
        return {};
    }
    media::TMPModes Mode() const override { return mode; }
    media::TMPTimeFormats TimeFormat() const override { return format; }
    // Converts nothing: length and position keep their numbers in any format.
    void SetTimeFormat(media::TMPTimeFormats f) override { format = f; }
    std::int64_t Length() const override { return length; }
    std::int64_t Position() const override { return position; }
    void SetPosition(std::int64_t p) override { position = p; }
    void SetStartPosition(std::int64_t p) override { start = p; }
    gfx::Rect DisplayRect() const override { return display; }
    void SetDisplayRect(const gfx::Rect& r) override { display = r; }
    const gfx::Bitmap& Frame() const override { return frame; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    bool Notify() const override { return notify; }
    void SetNotify(bool n) override { notify = n; }

    std::string file;
    bool openable = true, open = false, notify = false;
    gfx::Size natural{160, 120};
    gfx::Rect display;
    std::int64_t length = 10, position = 0;
    std::optional<std::int64_t> start;
    media::TMPModes mode = media::TMPModes::mpNotReady;
    media::TMPTimeFormats format = media::TMPTimeFormats::tfMilliseconds;
    gfx::Bitmap frame;
    std::vector<std::string> calls;
};

class FakeFlash : public media::TFlashMovie {
public:
    void SetMovie(const std::string& f) override { movie = f; }
    void SetLoop(bool l) override { loop = l; }
    int FrameNum() const override { return frameNum; }
    void SetFrameNum(int n) override { frameNum = n; }
    void SetScaleMode(int m) override { scaleMode = m; }
    int TotalFrames() const override { return total; }
    bool Playing() const override { return playing; }
    void Play() override { playing = true; }
    void Rewind() override { frameNum = 0; }
    void StopPlay() override {
        ++stopCalls;
        // When stubborn, the movie goes on playing, so a caller waiting for Playing() to turn
        // false needs its own time limit.
        if (!stubborn) playing = false;
    }
    const gfx::Bitmap& Frame() const override { return frame; }

    std::string movie;
    bool loop = true, playing = false, stubborn = false;
    int frameNum = 0, scaleMode = 0, total = 250, stopCalls = 0;
    gfx::Bitmap frame;
};

class FakeMediaService : public media::TMediaService {
public:
    std::unique_ptr<media::MediaPlayer> CreatePlayer() override {
        auto p = std::make_unique<FakePlayer>();
        // Runs before the control sees the player, so the settings hold from its first call.
        configurePlayer(*p);
        // Does not own the player; the pointer dangles once the control destroys it.
        player = p.get();
        return p;
    }
    std::unique_ptr<media::TMediaTimer> CreateTimer() override {
        auto t = std::make_unique<FakeTimer>();
        timer = t.get();
        return t;
    }
    std::unique_ptr<media::TFlashMovie> CreateFlashMovie() override {
        // A refused request leaves flash pointing at whatever was created before.
        if (!flashAvailable) return nullptr;
        auto f = std::make_unique<FakeFlash>();
        flash = f.get();
        return f;
    }
    void ProcessMessages() override {
        ++processed;
        // Each call counts as 10 ms, so a one-second wait loop ends after about 100 calls without
        // real delay.
        ticks += 10;
    }
    void SetScreenCursor(TCursor c) override { cursors.push_back(c); }
    std::int64_t TickCount() const override { return ticks; }

    // Does nothing by default rather than being empty, since calling an empty std::function
    // throws.
    std::function<void(FakePlayer&)> configurePlayer = [](FakePlayer&) {};
    FakePlayer* player = nullptr;
    FakeTimer* timer = nullptr;
    FakeFlash* flash = nullptr;
    bool flashAvailable = true;
    int processed = 0;
    std::int64_t ticks = 0;
    std::vector<TCursor> cursors;
};

// A window pixel as the user sees it (surface, movie host, caption).
inline Pixel windowPixel(const TCustomTrPic& c, int x, int y) {
    // Composes the whole window for each pixel; compose once and read the bitmap when checking
    // many.
    gfx::Bitmap out;
    c.ComposeWindow(out);
    return out.at(x, y);
}

}  // namespace qv::engine::testing
