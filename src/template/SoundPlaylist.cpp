#include "template/SoundPlaylist.h"


#include "gfx/FileSystem.h"
#include "template/MediaSource.h"
#include "template/RuntimeHost.h"

namespace qv::tmpl {

namespace {
constexpr int kStopWaitMs = 1000;

void removeQuietly(std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove(path, ec);
    path.clear();
}
}  // namespace

SoundPlaylist::SoundPlaylist(SoundDevice& device, MediaSource& source, RuntimeHost& host, Random& random)
    : device_(device), source_(source), host_(host), random_(random) {}

SoundPlaylist::~SoundPlaylist() { deleteTempFiles(); }

void SoundPlaylist::start() {
    if (sounds_.empty() || options_.mute) {
        disabled_ = true;
        device_.setEnabled(false);
        return;
    }
    const int count = static_cast<int>(sounds_.size());
    if (options_.playAll)
        current_ = options_.ramOrder ? pool_.draw(count, random_) : 0;
    else
        current_ = pool_.draw(count, random_);

    device_.requestNotify();
    playCurrent();
}

int SoundPlaylist::following() {
    const int count = static_cast<int>(sounds_.size());
    if (options_.ramOrder) return pool_.draw(count, random_);
    return current_ + 1 >= count ? 0 : current_ + 1;
}

void SoundPlaylist::playCurrent() {
    // A sound that cannot be extracted or opened (an undecodable file) is
    // skipped: the list goes on with the next sound in its order, trying
    // each sound at most once here, rather than falling silent for the rest
    // of the run.
    const int count = static_cast<int>(sounds_.size());
    for (int tries = 1;; ++tries) {
        TSndData& sound = sounds_[static_cast<std::size_t>(current_)];
        if (sound.tempFile.empty()) extract(sound);
        if (stopRequested && stopRequested()) return;
        // A sound that did not extract is skipped without waking the media
        // player: making one can take seconds on a first run.
        if (!sound.tempFile.empty()) {
            device_.setFileName(sound.tempFile);
            device_.close();
        }
        if (!sound.tempFile.empty() && device_.open()) {
            play();
            return;
        }
        if (!options_.playAll || tries >= count) return;
        current_ = following();
    }
}

void SoundPlaylist::play() {
    playStarted_ = host_.tickMs();
    device_.play();
}

void SoundPlaylist::extract(TSndData& sound) {
    extracting_ = true;
    auto path = source_.extractFile(sound.extension, sound.block);
    sound.tempFile = path ? *path : std::string();
    extracting_ = false;
    if (stopRequested && stopRequested() && stopSaver) stopSaver();
}

void SoundPlaylist::onNotify() {
    if (disabled_) return;
    if (stopRequested && stopRequested()) {
        device_.close();
        deleteTempFiles();
        return;
    }
    // A device that cannot really play (no audio output) ends every play at
    // once; playing on would spin the event loop and starve the input.
    instantEnds_ = host_.tickMs() - playStarted_ < kInstantPlayMs ? instantEnds_ + 1 : 0;
    if (instantEnds_ >= kMaxInstantEnds) {
        device_.close();
        disabled_ = true;
        return;
    }
    inNotification_ = true;
    const auto begin = host_.tickMs();
    while (device_.mode() != SoundMode::Stopped && host_.tickMs() - begin < kStopWaitMs) host_.processEvents();

    if (device_.mode() == SoundMode::Stopped && !sounds_.empty()) {
        if (options_.playAll) {
            current_ = following();
            playCurrent();
        } else if (options_.loopOne) {
            device_.rewind();
            play();
        } else {
            device_.close();
        }
    }
    inNotification_ = false;
    if (stopRequested && stopRequested()) {
        if (stopSaver) stopSaver();
    } else {
        device_.requestNotify();
    }
}

void SoundPlaylist::suspendForMovie(bool isSuspendBgMusic) {
    if (isSuspendBgMusic && playing()) device_.pause();
}

void SoundPlaylist::resumeForPicture() {
    if (paused()) device_.play();
}

bool SoundPlaylist::playing() const { return !disabled_ && device_.mode() == SoundMode::Playing; }
bool SoundPlaylist::paused() const { return !disabled_ && device_.mode() == SoundMode::Paused; }

void SoundPlaylist::cleanup() {
    device_.close();
    deleteTempFiles();
}

void SoundPlaylist::deleteTempFiles() {
    // Lent files are the user's own sounds: they are only forgotten.
    const bool owned = !source_.lendsFiles();
    for (auto& s : sounds_) {
        if (owned) removeQuietly(s.tempFile);
        s.tempFile.clear();
    }
}

}  // namespace qv::tmpl
