#pragma once
// One media player made of several: where no single system player plays
// every kind of file (video clips through one library, sounds through
// another), Open hands the file to the first player that takes its kind and
// opens it, and every later command goes to that player until the next Open.
// Settings made before Open (time format, enabled, notify) go with the file.
// A player may let the program's messages run while it opens; a Close that
// comes meanwhile makes that Open fail and leaves nothing open.
#include <functional>
#include <memory>
#include <vector>

#include "media/MediaPlayer.h"

namespace qv::media {

class ChoosingPlayer final : public MediaPlayer {
public:
    // Whether a player is offered a file (no test: every file).
    using Takes = std::function<bool(const std::string& fileName)>;

    ChoosingPlayer() = default;
    ~ChoosingPlayer() override;
    // Players are tried in the order they were added.
    void add(std::unique_ptr<MediaPlayer> player, Takes takes = {});

    void SetFileName(const std::string& fileName) override { fileName_ = fileName; }
    const std::string& FileName() const override { return fileName_; }
    Status Open() override;
    Status Close() override;
    Status Play() override;
    Status Pause() override;
    Status Stop() override;
    Status Rewind() override;
    TMPModes Mode() const override;
    TMPTimeFormats TimeFormat() const override { return format_; }
    void SetTimeFormat(TMPTimeFormats format) override;
    std::int64_t Length() const override;
    std::int64_t Position() const override;
    void SetPosition(std::int64_t position) override;
    void SetStartPosition(std::int64_t position) override;
    gfx::Rect DisplayRect() const override;
    void SetDisplayRect(const gfx::Rect& rect) override;
    const gfx::Bitmap& Frame() const override;
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;
    bool Notify() const override { return active_ ? active_->Notify() : notify_; }
    void SetNotify(bool notify) override;

private:
    struct Choice {
        std::unique_ptr<MediaPlayer> player;
        Takes takes;
    };
    std::vector<Choice> choices_;
    MediaPlayer* active_ = nullptr;
    std::string fileName_;
    TMPTimeFormats format_ = TMPTimeFormats::tfMilliseconds;
    bool enabled_ = true;
    bool notify_ = false;
    bool opening_ = false;
    bool closedWhileOpening_ = false;
    gfx::Bitmap noFrame_;
};

}  // namespace qv::media
