#include "template/MediaSoundDevice.h"

namespace qv::tmpl {

MediaSoundDevice::MediaSoundDevice(PlayerFactory factory) : factory_(std::move(factory)) {}

media::MediaPlayer& MediaSoundDevice::player() {
    if (!player_) {
        player_ = factory_();
        player_->SetEnabled(enabled_);
        player_->OnNotify = [this](media::TMPNotifyValues value) {
            // A play that reached its end counts, and so does one the decoder
            // gave up on (the playlist then goes on with the next sound); a
            // play ended by another command is superseded.
            const bool ended = value == media::TMPNotifyValues::nvSuccessful ||
                               value == media::TMPNotifyValues::nvFailure;
            if (!ended || !armed_) return;
            armed_ = false;
            if (onNotify) onNotify();
        };
    }
    return *player_;
}

void MediaSoundDevice::setFileName(const std::string& path) { player().SetFileName(path); }
bool MediaSoundDevice::open() { return player().Open().ok(); }
bool MediaSoundDevice::close() { return !player_ || player_->Close().ok(); }

bool MediaSoundDevice::play() {
    // Every play reports its end; the playlist decides whether it listens.
    player().SetNotify(true);
    return player().Play().ok();
}

void MediaSoundDevice::pause() {
    if (player_) (void)player_->Pause();
}
void MediaSoundDevice::rewind() {
    if (player_) (void)player_->Rewind();
}
void MediaSoundDevice::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (player_) player_->SetEnabled(enabled);
}

SoundMode MediaSoundDevice::mode() const {
    using M = media::TMPModes;
    if (!player_) return SoundMode::NotReady;
    switch (player_->Mode()) {
        case M::mpNotReady: return SoundMode::NotReady;
        case M::mpStopped: return SoundMode::Stopped;
        case M::mpPlaying: return SoundMode::Playing;
        case M::mpRecording: return SoundMode::Recording;
        case M::mpSeeking: return SoundMode::Seeking;
        case M::mpPaused: return SoundMode::Paused;
        case M::mpOpen: return SoundMode::Open;
    }
    return SoundMode::NotReady;
}

}  // namespace qv::tmpl
