#pragma once
// The background sound device over a media player. The player is made on
// first use: bringing up a multimedia backend can cost most of a second, and
// a saver without sounds should not wait for it before its first frame.
#include <functional>
#include <memory>

#include "media/MediaPlayer.h"
#include "template/SoundPlaylist.h"

namespace qv::tmpl {

class MediaSoundDevice : public SoundDevice {
public:
    using PlayerFactory = std::function<std::unique_ptr<media::MediaPlayer>()>;
    explicit MediaSoundDevice(PlayerFactory factory);
    void setFileName(const std::string& path) override;
    bool open() override;
    bool close() override;
    bool play() override;
    void pause() override;
    void rewind() override;
    SoundMode mode() const override;
    void setEnabled(bool enabled) override;
    void requestNotify() override { armed_ = true; }
    // Called when a play reached its end.
    std::function<void()> onNotify;

private:
    media::MediaPlayer& player();

    PlayerFactory factory_;
    std::unique_ptr<media::MediaPlayer> player_;  // mdaScr
    bool enabled_ = true;
    bool armed_ = false;
};

}  // namespace qv::tmpl
