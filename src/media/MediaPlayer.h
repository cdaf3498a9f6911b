#pragma once
// The invisible media player every host owns for sounds and video clips: the
// operations the programs rely on, with their guarantees. A platform backend
// (src/media/qt) implements it.
//
// Commands return at once; playing goes on while the program runs its event
// loop. Hosts never wait inside a command: they poll Mode() or Position(), or
// ask for a notification.
#include <cstdint>
#include <functional>
#include <string>

#include "gfx/Bitmap.h"
#include "gfx/Geometry.h"
#include "gfx/Result.h"

namespace qv::media {

// The largest video frame a clip may have. Decoders hold several frames of
// a clip at once, in more than one form: an 8192 x 4320 clip of a few
// kilobytes took 1.7 GB. 4096 x 4096 admits DCI 4K, UHD and the 5.3K of
// action cameras; larger clips fail to open, like a picture over its limit.
inline constexpr std::int64_t kMaxVideoPixels = std::int64_t{4096} * 4096;
inline bool videoSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxVideoPixels / height;
}

enum class TMPModes : std::uint8_t { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
enum class TMPTimeFormats : std::uint8_t { tfMilliseconds, tfFrames };
enum class TMPNotifyValues : std::uint8_t { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // The next Open uses this path; an empty name makes Open fail.
    virtual void SetFileName(const std::string& fileName) = 0;
    virtual const std::string& FileName() const = 0;
    // Opens the file with a device chosen from the file itself. Fails when the
    // file cannot be opened.
    virtual Status Open() = 0;
    // Releases the device. Fails on a closed player (callers ignore that).
    virtual Status Close() = 0;
    // Starts from the current position (or the start position, when one was
    // set) and returns at once.
    virtual Status Play() = 0;
    // Pauses a playing device; on a paused device it resumes.
    virtual Status Pause() = 0;
    // Stops playing and keeps the position.
    virtual Status Stop() = 0;
    // Seek to start: the next Play starts from the beginning.
    virtual Status Rewind() = 0;

    virtual TMPModes Mode() const = 0;

    // Length and position in the current time format. A play that reached the
    // end reads Position() == Length().
    virtual TMPTimeFormats TimeFormat() const = 0;
    virtual void SetTimeFormat(TMPTimeFormats format) = 0;
    virtual std::int64_t Length() const = 0;
    virtual std::int64_t Position() const = 0;
    virtual void SetPosition(std::int64_t position) = 0;
    // Where the next Play starts.
    virtual void SetStartPosition(std::int64_t position) = 0;

    // The display rectangle: frames are delivered at its size. A freshly
    // opened clip reads its natural size (0 x 0 for sounds).
    virtual gfx::Rect DisplayRect() const = 0;
    virtual void SetDisplayRect(const gfx::Rect& rect) = 0;
    // The current video frame at the display rectangle's size (empty before
    // the first frame and for sounds).
    virtual const gfx::Bitmap& Frame() const = 0;
    // Fires on the GUI thread when Frame() has changed.
    std::function<void()> OnFrame;

    // Stored for the hosts; commands work either way.
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;

    // When set before a command, OnNotify fires on the GUI thread once that
    // command has completed (a play that reached its end: nvSuccessful; a play
    // ended by Stop, Close or another command: nvAborted or nvSuperseded).
    // The flag is used up by the command it was set for.
    virtual bool Notify() const = 0;
    virtual void SetNotify(bool notify) = 0;
    std::function<void(TMPNotifyValues)> OnNotify;
};

}  // namespace qv::media
