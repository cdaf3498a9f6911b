#pragma once
// The media player on Qt Multimedia (GStreamer): sounds and video clips.
// A QAudioOutput is always attached (sound-only files fail without one, and
// on a machine without a sound card GStreamer plays to a silent output in
// real time). Video frames arrive through a QVideoSink and are kept as a
// bitmap at the display rectangle's size. Use on the GUI thread.
#include <QObject>
#include <memory>
#include <optional>

#include "media/MediaPlayer.h"
#include "media/MediaService.h"

class QMediaPlayer;
class QAudioOutput;
class QVideoSink;
class QVideoFrame;
class QTimer;
class QImage;
class QSize;

namespace qv::media::qt {

class QtMediaPlayer final : public MediaPlayer {
public:
    QtMediaPlayer();
    ~QtMediaPlayer() override;

    void SetFileName(const std::string& fileName) override { fileName_ = fileName; }
    const std::string& FileName() const override { return fileName_; }
    Status Open() override;
    Status Close() override;
    Status Play() override;
    Status Pause() override;
    Status Stop() override;
    Status Rewind() override;
    TMPModes Mode() const override { return mode_; }
    TMPTimeFormats TimeFormat() const override { return format_; }
    void SetTimeFormat(TMPTimeFormats format) override { format_ = format; }
    std::int64_t Length() const override;
    std::int64_t Position() const override;
    void SetPosition(std::int64_t position) override;
    void SetStartPosition(std::int64_t position) override { startPosition_ = position; }
    gfx::Rect DisplayRect() const override { return displayRect_; }
    void SetDisplayRect(const gfx::Rect& rect) override;
    const gfx::Bitmap& Frame() const override { return frame_; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Notify() const override { return notify_; }
    void SetNotify(bool notify) override { notify_ = notify; }

    // Frames per second of the clip (25 when the clip does not say).
    double FrameRate() const { return frameRate_; }

private:
    std::int64_t toUnits(std::int64_t ms) const;
    std::int64_t toMs(std::int64_t units) const;
    // Ends a play that was waiting for its completion notice.
    void finishPending(TMPNotifyValues value);
    // Fires OnNotify for a command that completes at once.
    void notifyNow();
    void onFrame(const QVideoFrame& frame);
    void onStatus(int status);
    void rescaleFrame();
    // The size of the first decoded frame (invalid when none comes).
    QSize firstFrameSize();

    std::unique_ptr<QObject> context_;
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QVideoSink> sink_;
    std::string fileName_;
    bool open_ = false;
    bool ended_ = false;
    TMPModes mode_ = TMPModes::mpNotReady;
    TMPTimeFormats format_ = TMPTimeFormats::tfMilliseconds;
    std::optional<std::int64_t> startPosition_;
    gfx::Rect displayRect_;
    gfx::Bitmap frame_;
    std::shared_ptr<QImage> lastImage_;
    double frameRate_ = 25.0;
    bool enabled_ = true;
    bool notify_ = false;
    bool pendingNotify_ = false;
};

class QtMediaTimer final : public TMediaTimer {
public:
    QtMediaTimer();
    ~QtMediaTimer() override;
    void SetInterval(int ms) override;
    int Interval() const override;
    void SetEnabled(bool enabled) override;
    bool Enabled() const override;

private:
    std::unique_ptr<QTimer> timer_;
};

// Players, timers and the event loop of a Qt program for the control.
class QtMediaService final : public TMediaService {
public:
    std::unique_ptr<MediaPlayer> CreatePlayer() override;
    std::unique_ptr<TMediaTimer> CreateTimer() override;
    void ProcessMessages() override;
    void SetScreenCursor(TCursor cursor) override;
    std::int64_t TickCount() const override;

private:
    bool overrideCursor_ = false;
};

}  // namespace qv::media::qt
