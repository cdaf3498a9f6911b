#pragma once
// The background sounds of a running saver: one invisible player, the list
// of stored sounds, play all in order or at random, or one sound chosen at
// random played once or looped; muting, and pausing for movies.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/MathUtil.h"
#include "template/OrderPool.h"
#include "template/RuntimeSettings.h"

namespace qv::tmpl {

class MediaSource;
class RuntimeHost;

enum class SoundMode { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };

// The player the playlist drives. Commands may fail; the playlist ignores
// their errors.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual void setFileName(const std::string& path) = 0;
    virtual bool open() = 0;
    virtual bool close() = 0;
    virtual bool play() = 0;
    // Pauses a playing device; resumes a paused one.
    virtual void pause() = 0;
    // The next play starts from the beginning.
    virtual void rewind() = 0;
    virtual SoundMode mode() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Asks for one notification when the current or next play completes.
    virtual void requestNotify() = 0;
};

struct PlaylistOptions {
    bool playAll = true;    // IsSndPlayAll
    bool ramOrder = false;  // IsSndRamOrder
    bool loopOne = true;    // IsSndLoopOne
    bool mute = false;      // IsSndMute of the local configuration
};

class SoundPlaylist {
public:
    SoundPlaylist(SoundDevice& device, MediaSource& source, RuntimeHost& host, Random& random);
    ~SoundPlaylist();

    void setSounds(std::vector<TSndData> sounds) { sounds_ = std::move(sounds); }
    void setOptions(const PlaylistOptions& options) { options_ = options; }
    // Asked when a routine finishes whether the player must stop, and how.
    std::function<bool()> stopRequested;
    std::function<void()> stopSaver;

    // Starts the first sound (saver mode, once, at the end of loading).
    void start();
    // The device's completion notification.
    void onNotify();
    // A movie starts: pause when playing and the movie asks for it.
    void suspendForMovie(bool isSuspendBgMusic);
    // A picture is shown: resume a paused sound.
    void resumeForPicture();
    // Closes the device and deletes every sound's temporary file.
    void cleanup();

    bool playing() const;
    bool paused() const;
    bool inNotification() const { return inNotification_; }
    bool extracting() const { return extracting_; }
    bool disabled() const { return disabled_; }
    int currentIndex() const { return current_; }
    const std::vector<TSndData>& sounds() const { return sounds_; }

    // A play that ends this soon after it started counts as instant; after
    // kMaxInstantEnds of them in a row the background stays silent.
    static constexpr std::int64_t kInstantPlayMs = 100;
    static constexpr int kMaxInstantEnds = 3;

private:
    void extract(TSndData& sound);
    void play();
    // The index after the current one, in list or random order.
    int following();
    // Opens and plays the current sound, or the first after it that opens.
    void playCurrent();
    void deleteTempFiles();

    SoundDevice& device_;
    MediaSource& source_;
    RuntimeHost& host_;
    Random& random_;
    std::vector<TSndData> sounds_;
    PlaylistOptions options_;
    OrderPool pool_;
    int current_ = -1;
    std::int64_t playStarted_ = 0;
    int instantEnds_ = 0;
    bool inNotification_ = false;
    bool extracting_ = false;
    bool disabled_ = false;
};

}  // namespace qv::tmpl
