#pragma once
// What the sound players of the Windows backend share: a file name, no
// picture, time in milliseconds only, and the enabled and notify flags kept
// for their callers.
#include <string>

#include "media/MediaPlayer.h"

namespace qv::media::win32 {

class SoundPlayer : public MediaPlayer {
public:
    void SetFileName(const std::string& fileName) override { fileName_ = fileName; }
    const std::string& FileName() const override { return fileName_; }
    TMPTimeFormats TimeFormat() const override { return TMPTimeFormats::tfMilliseconds; }
    void SetTimeFormat(TMPTimeFormats) override {}
    void SetStartPosition(std::int64_t position) override { SetPosition(position); }
    gfx::Rect DisplayRect() const override { return {}; }
    void SetDisplayRect(const gfx::Rect&) override {}
    const gfx::Bitmap& Frame() const override { return frame_; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Notify() const override { return notify_; }
    void SetNotify(bool notify) override { notify_ = notify; }

protected:
    std::string fileName_;
    bool notify_ = false;  // asked for by the caller, used up by the next command

private:
    gfx::Bitmap frame_;
    bool enabled_ = true;
};

}  // namespace qv::media::win32
