/*
 * Presents a list of players as one, with at most one of them active. Open walks the list in order
 * with the stored file name and settings and sets active_ on the first success; commands then
 * forward to active_, and without it they return an error or a neutral value. Events travel the
 * other way, through handlers that add installs on each player. opening_ and closedWhileOpening_
 * let a Close that arrives inside Open cancel it.
 */
#include "media/ChoosingPlayer.h"

namespace qv::media {
namespace {
const Status kNotOpen = Error{"the player is not open"};
}  // namespace

// The handlers are emptied first because choices_ is destroyed after this body, and a player that
// fires an event while it goes away would otherwise still reach the owner.
ChoosingPlayer::~ChoosingPlayer() {
    OnFrame = nullptr;
    OnNotify = nullptr;
}

void ChoosingPlayer::add(std::unique_ptr<MediaPlayer> player, Takes takes) {
    // Only the chosen player is open, so its events are this player's.
    player->OnFrame = [this] {
        if (OnFrame) OnFrame();
    };
    player->OnNotify = [this](TMPNotifyValues v) {
        if (OnNotify) OnNotify(v);
    };
    choices_.push_back({std::move(player), std::move(takes)});
}

Status ChoosingPlayer::Open() {
    // Checked before anything changes, so a nested call leaves the outer Open's state alone.
    if (opening_) return Error{"cannot open " + fileName_ + " while another file opens"};
    if (active_) (void)active_->Close();
    active_ = nullptr;
    Status result = Error{"cannot play " + fileName_ + " on this system"};
    if (fileName_.empty()) return result;
    opening_ = true;
    closedWhileOpening_ = false;
    for (Choice& c : choices_) {
        if (c.takes && !c.takes(fileName_)) continue;
        MediaPlayer& p = *c.player;
        p.SetFileName(fileName_);
        p.SetTimeFormat(format_);
        p.SetEnabled(enabled_);
        p.SetNotify(notify_);
        result = p.Open();
        // active_ is still null here, so Close could only leave its mark. A player that did open
        // is closed now, since no later command would reach it.
        if (closedWhileOpening_) {
            if (result) (void)p.Close();
            result = Error{"closed while " + fileName_ + " was opening"};
            break;
        }
        if (result) {
            active_ = &p;
            notify_ = false;  // used up by the open, or left with the player
            break;
        }
        // The failed player must not keep the flag; notify_ stays set and goes to the next choice.
        p.SetNotify(false);
    }
    opening_ = false;
    return result;
}

Status ChoosingPlayer::Close() {
    if (!active_) {
        if (!opening_) return kNotOpen;
        closedWhileOpening_ = true;
        return {};
    }
    // Cleared before the call, so the player counts as closed even when the call fails or an event
    // handler runs inside it.
    MediaPlayer* p = active_;
    active_ = nullptr;
    return p->Close();
}

Status ChoosingPlayer::Play() { return active_ ? active_->Play() : kNotOpen; }
Status ChoosingPlayer::Pause() { return active_ ? active_->Pause() : kNotOpen; }
Status ChoosingPlayer::Stop() { return active_ ? active_->Stop() : kNotOpen; }
Status ChoosingPlayer::Rewind() { return active_ ? active_->Rewind() : kNotOpen; }
TMPModes ChoosingPlayer::Mode() const { return active_ ? active_->Mode() : TMPModes::mpNotReady; }

void ChoosingPlayer::SetTimeFormat(TMPTimeFormats format) {
    format_ = format;
    if (active_) active_->SetTimeFormat(format);
}

std::int64_t ChoosingPlayer::Length() const { return active_ ? active_->Length() : 0; }
std::int64_t ChoosingPlayer::Position() const { return active_ ? active_->Position() : 0; }

void ChoosingPlayer::SetPosition(std::int64_t position) {
    if (active_) active_->SetPosition(position);
}

void ChoosingPlayer::SetStartPosition(std::int64_t position) {
    if (active_) active_->SetStartPosition(position);
}

gfx::Rect ChoosingPlayer::DisplayRect() const { return active_ ? active_->DisplayRect() : gfx::Rect{}; }

void ChoosingPlayer::SetDisplayRect(const gfx::Rect& rect) {
    if (active_) active_->SetDisplayRect(rect);
}

const gfx::Bitmap& ChoosingPlayer::Frame() const { return active_ ? active_->Frame() : noFrame_; }

void ChoosingPlayer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (active_) active_->SetEnabled(enabled);
}

void ChoosingPlayer::SetNotify(bool notify) {
    if (active_)
        active_->SetNotify(notify);
    else
        notify_ = notify;
}

}  // namespace qv::media
