#pragma once
// What the transition control needs from the platform to play video clips and
// Flash movies: players, a GUI timer, the event loop and the cursor. The
// backends in src/media/qt and src/media/win32 provide them without knowing
// the control; tests use fakes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "media/Cursor.h"
#include "media/MediaPlayer.h"

namespace qv::media {

// A timer on the GUI thread.
class TMediaTimer {
public:
    virtual ~TMediaTimer() = default;
    virtual void SetInterval(int ms) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    std::function<void()> OnTimer;
};

// A Flash movie player with the properties and methods the control uses.
class TFlashMovie {
public:
    virtual ~TFlashMovie() = default;
    virtual void SetMovie(const std::string& fileName) = 0;  // " " unloads
    virtual void SetLoop(bool loop) = 0;
    virtual int FrameNum() const = 0;
    virtual void SetFrameNum(int frame) = 0;
    virtual void SetScaleMode(int mode) = 0;  // 2: exact fit
    virtual int TotalFrames() const = 0;
    virtual bool Playing() const = 0;
    virtual void Play() = 0;
    virtual void Rewind() = 0;
    virtual void StopPlay() = 0;
    // When true, left clicks go to the control instead of the movie.
    bool PreviewMsg = false;
    // The movie's picture at the panel's size (empty when nothing to show).
    virtual const gfx::Bitmap& Frame() const = 0;
};

class TMediaService {
public:
    virtual ~TMediaService() = default;
    virtual std::unique_ptr<MediaPlayer> CreatePlayer() = 0;
    virtual std::unique_ptr<TMediaTimer> CreateTimer() = 0;
    // A Flash player, or nullptr where none exists (then Flash media cannot be
    // prepared and hosts treat the movie as one that cannot be shown).
    virtual std::unique_ptr<TFlashMovie> CreateFlashMovie() { return nullptr; }
    // Lets pending events run (timers, player notifications, frames).
    virtual void ProcessMessages() {}
    // The screen cursor (the hourglass while a movie loads).
    virtual void SetScreenCursor(TCursor cursor) { (void)cursor; }
    // Milliseconds from a steady clock.
    virtual std::int64_t TickCount() const = 0;
};

}  // namespace qv::media
