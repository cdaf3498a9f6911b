#include "template/SlideshowPlayer.h"

#include <cstdlib>
#include <exception>
#include <utility>

#include "package/ExtractBlock.h"
#include "project/IniFile.h"
#include "template/MediaSource.h"
#include "template/Password.h"
#include "template/RuntimeHost.h"
#include "template/SlideControl.h"

namespace qv::tmpl {

namespace {

constexpr int kIdleInterval = 50;
constexpr const char* kExtractConfigError = "Extract config file error!";

void removeQuietly(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove(path, ec);
}

// Deletes the package INI's temporary file on every way out of loading.
struct TempFileGuard {
    std::string path;
    ~TempFileGuard() { removeQuietly(path); }
    void release() {
        removeQuietly(path);
        path.clear();
    }
};

// Counts an extraction in progress for the exit logic.
struct BusyGuard {
    int& count;
    explicit BusyGuard(int& c) : count(c) { ++count; }
    ~BusyGuard() { --count; }
};

}  // namespace

SlideshowPlayer::SlideshowPlayer(PlayerDeps deps)
    : control_(deps.control),
      timer_(deps.timer),
      worker_(deps.extractOnWorker
                  ? std::make_unique<WorkerSource>(deps.source, deps.host, [this] { return ending(); })
                  : nullptr),
      source_(worker_ ? static_cast<MediaSource&>(*worker_) : deps.source),
      host_(deps.host),
      password_(deps.password),
      random_(deps.random),
      configFile_(std::move(deps.configFile)),
      modeString_(std::move(deps.modeString)),
      builtInSplash_(std::move(deps.builtInSplash)),
      appConfig_(deps.appConfig),
      playlist_(deps.sound, source_, deps.host, deps.random) {
    preview_ = modeString_ == "P";
    saver_ = modeString_ == "S";
    // A close (a signal) that comes while the playlist pumps events ends its
    // work as a stop request does; a form already closed is not closed again.
    playlist_.stopRequested = [this] { return ending(); };
    playlist_.stopSaver = [this] {
        if (!closed_) stopSaver();
    };
}

SlideshowPlayer::~SlideshowPlayer() {
    // The form may go without a close (the process is ending): the extracted
    // movies must not outlive it. The sounds' files go with the playlist.
    deleteMediaTempFiles();
}

std::optional<gfx::Bitmap> SlideshowPlayer::extractPicture(const std::string& ext, BlockRef ref) {
    if (!ref.present()) return std::nullopt;
    BusyGuard busy(extractBusy_);
    return source_.extractPicture(ext, ref);
}

std::optional<std::string> SlideshowPlayer::extractFile(const std::string& ext, BlockRef ref) {
    if (!ref.present()) return std::nullopt;
    BusyGuard busy(extractBusy_);
    return source_.extractFile(ext, ref);
}

// ---- start and loading ------------------------------------------------------

void SlideshowPlayer::formShow() {
    picPool_.clear();
    loading_ = inTimer_ = showing_ = bgApplied_ = videoWaiting_ = false;
    exitTriggered_ = stopRequested_ = desktopPreviewShown_ = false;
    if (saver_) host_.setScreenSaverRunning(true);
    // Input is watched from the start: nothing in the package may keep the
    // saver from ending while it loads. An exit that arrives now becomes a
    // stop request (loading is busy), which loading honours between steps.
    anchor_ = {0, 0};
    hookInstalled_ = true;
    load();
    // Every way out of loading honours a stop asked for meanwhile.
    if (stopRequested_ && !closeAsked_ && !closed_) stopSaver();
}

void SlideshowPlayer::load() {
    loading_ = true;
    struct ClearLoading {
        bool& flag;
        ~ClearLoading() { flag = false; }
    } clearLoading{loading_};

    auto iniPath = [&]() -> std::optional<std::string> {
        BusyGuard busy(extractBusy_);
        return source_.extractIni();
    }();
    TempFileGuard iniFile{iniPath ? *iniPath : std::string()};
    if (ending()) {
        // Ended while the INI was being extracted: no reason to complain.
        if (!closed_) stopSaver();
        return;
    }
    auto loaded = iniPath ? project::IniFile::load(*iniPath) : Result<project::IniFile>(Error{""});
    if (!loaded) {
        // Nobody may be there to answer a message box, and one would keep
        // the screen locked: the run says why and ends.
        failed_ = true;
        host_.reportProblem(kExtractConfigError);
        host_.closeForm();
        return;
    }
    if (stopRequested_ || closed_) {
        stopSaver();
        return;
    }
    const project::IniFile& ini = *loaded;

    readPreviewSettings(ini, cfg_);
    if (preview_ && cfg_.isUsePreview) {
        if (auto pic = extractPicture(cfg_.desktopPreviewFile, cfg_.desktopPreviewBlock)) {
            control_.setBgPicture(std::move(*pic));
            control_.setBgPictureMode(engine::bmStretched);
            control_.setBgStyle(engine::bsPicture);
            desktopPreviewShown_ = true;
        }
        return;
    }

    readPlayerSettings(ini, cfg_);
    cfg_.app = appConfig_ ? *appConfig_ : readAppConfig(configFile_);
    // A Flash control file carried in the package is never installed or
    // registered: it would be code from the package run unchecked.

    for (int n = 1; n <= cfg_.picCount; ++n) {
        host_.processEvents();
        if (closed_) return;
        if (stopRequested_) break;
        if (!readBlockRef(ini, schema::PicFileName, n).present()) continue;
        if (preview_ && schema::readInteger(ini, schema::MediaStyle, n) != project::kMediaPicture) continue;
        media_.push_back(readPicData(ini, n));
    }

    if (preview_ && media_.empty()) {
        control_.setBgPicture(builtInSplash_);
        control_.setBgPictureMode(engine::bmCentered);
        control_.setBgStyle(engine::bsPicture);
        return;
    }

    playlist_.setSounds(readSoundList(ini, cfg_.sndCount));
    playlist_.setOptions({cfg_.isSndPlayAll, cfg_.isSndRamOrder, cfg_.isSndLoopOne, cfg_.app.isSndMute});
    iniFile.release();

    if (media_.empty() || stopRequested_) {
        stopSaver();
        return;
    }

    if (cfg_.isUseSplash && extractPicture(cfg_.splashFile, cfg_.splashBlock)) {
        next_ = -1;
        plainBlack();
    } else {
        next_ = firstIndex();
        prefetchFirst();
        applyBackground();
    }
    // Ended while a picture was extracted: nothing more may start (the
    // caller honours a stop request).
    if (ending()) return;

    host_.showCursor(cfg_.app.isShowCursor);
    if (preview_)
        host_.showCursor(true);
    else if (saver_)
        playlist_.start();

    timer_.setInterval(kIdleInterval);
    timer_.setEnabled(true);
}

void SlideshowPlayer::plainBlack() {
    control_.setBgSolidColor(clBlack);
    control_.setBgStyle(engine::bsSolid);
}

void SlideshowPlayer::applyBackground() {
    // A background picture is extracted before the first change: the
    // background's properties then reach the control in one update, which
    // renders the screen-sized background once instead of once per property.
    std::optional<gfx::Bitmap> pic;
    bool failed = false;
    try {
        if (cfg_.bgStyle == engine::bsPicture && cfg_.bgPictureBlock.FilePos >= 0 && cfg_.bgPictureBlock.FileSize > 0)
            pic = extractPicture(cfg_.bgPicture, cfg_.bgPictureBlock);
    } catch (const std::exception&) {
        failed = true;
    }
    control_.beginUpdate();
    try {
        if (failed)
            plainBlack();
        else
            setBackground(std::move(pic));
    } catch (const std::exception&) {
        plainBlack();
    }
    try {
        control_.endUpdate();
    } catch (const std::exception&) {
        // The background failed to render with these values.
        plainBlack();
    }
    bgApplied_ = true;
}

void SlideshowPlayer::setBackground(std::optional<gfx::Bitmap> pic) {
    switch (cfg_.bgStyle) {
        case engine::bsSolid:
            control_.setBgSolidColor(cfg_.bgSolidColor);
            control_.setBgStyle(engine::bsSolid);
            break;
        case engine::bsGradient:
            control_.setBgStyle(engine::bsGradient);
            control_.setBgGradient(cfg_.bgGradientFromColor, cfg_.bgGradientToColor, cfg_.bgGradientDirection);
            break;
        case engine::bsPattern:
            control_.setBgPatternString(cfg_.bgPatternString);
            control_.setBgStyle(engine::bsPattern);
            break;
        case engine::bsPicture:
            if (!pic) {
                plainBlack();
                break;
            }
            control_.setBgPicture(std::move(*pic));
            control_.setBgPictureMode(cfg_.bgPictureMode);
            if (cfg_.bgPictureMode == engine::bmCentered) {
                // These fill the area around a centred picture.
                control_.setBgSolidColor(cfg_.bgSolidColor);
                control_.setBgGradient(cfg_.bgGradientFromColor, cfg_.bgGradientToColor, cfg_.bgGradientDirection);
                control_.setBgPatternString(cfg_.bgPatternString);
                control_.setBgBgpStyle(cfg_.bgBgpStyle);
            } else if (cfg_.bgPictureMode == engine::bmSmartTiled) {
                control_.setBgBgpFix(cfg_.bgBgpFixHor, cfg_.bgBgpFixVer);
            }
            control_.setBgStyle(engine::bsPicture);
            break;
        default: control_.setBgStyle(engine::bsScreen); break;
    }
}

// ---- order ------------------------------------------------------------------

int SlideshowPlayer::firstIndex() {
    return cfg_.isPicRamOrder ? picPool_.draw(static_cast<int>(media_.size()), random_) : 0;
}

// The first picture is extracted and decoded on a worker while the
// background is drawn and the timer runs down to the first tick, which then
// finds it ready: the time to the first picture on screen is the longer of
// the two, not their sum.
void SlideshowPlayer::prefetchFirst() {
    if (next_ < 0 || next_ >= static_cast<int>(media_.size())) return;
    const TPicData& item = media_[static_cast<std::size_t>(next_)];
    if (item.mediaStyle == 0 && item.block.present()) source_.prefetchPicture(item.extension, item.block);
}

int SlideshowPlayer::advance(int index) {
    const int count = static_cast<int>(media_.size());
    if (cfg_.isPicRamOrder) return picPool_.draw(count, random_);
    if (index < 0 || index >= count - 1) return 0;
    return index + 1;
}

// ---- timer tick and showing -------------------------------------------------

void SlideshowPlayer::timScrTimer() {
    if (closed_) return;
    if (stopRequested_) {
        stopSaver();
        return;
    }
    inTimer_ = true;
    if (next_ == -1) {
        TPicData s;
        s.extension = cfg_.splashFile;
        s.block = cfg_.splashBlock;
        s.picPos = engine::poCenter;
        s.picSize = engine::psOriginal;
        s.showInStyle = 0;
        s.showOutStyle = 0;
        s.showSpeed = 0;
        s.isPicFloat = false;
        s.isClsBeforeNext = true;
        s.picInterval = 5;
        splash_ = std::move(s);
        current_ = &*splash_;
    } else {
        if (!bgApplied_) {
            // The splash is cleared, not taken out with a transition.
            control_.clear(true, false);
            applyBackground();
            current_ = nullptr;
            splash_.reset();
        }
        previous_ = current_;
        if (next_ >= 0 && next_ < static_cast<int>(media_.size()))
            current_ = &media_[static_cast<std::size_t>(next_)];
    }
    next_ = advance(next_);
    inTimer_ = false;
    showCurrent();
}

void SlideshowPlayer::showCurrent() {
    timer_.setEnabled(false);
    if (!current_) return;
    try {
        if (current_->mediaStyle == 0)
            showPicture(*current_);
        else if (current_->mediaStyle == 1)
            showMovie(*current_);
    } catch (const std::exception&) {
        showing_ = false;
        timer_.setInterval(kIdleInterval);
        timer_.setEnabled(true);
        if (stopRequested_) stopSaver();
    }
}

void SlideshowPlayer::applyCaption(const TPicData& item) {
    if (!item.caption.empty()) {
        control_.setCaption(item.captionLines(), item.capFont, item.capPos, item.capPosHor, item.capPosVer);
        control_.setCapVisible(true);
    } else {
        control_.setCapVisible(false);
    }
}

void SlideshowPlayer::showPicture(TPicData& item) {
    showing_ = true;
    // The picture is decoded before anything on screen changes: one that
    // cannot be decoded is skipped like a missing one, so the picture on
    // screen neither lingers through its interval nor gets its caption.
    std::optional<gfx::Bitmap> pic;
    if (item.block.present()) {
        if (!item.undecodable) pic = extractPicture(item.extension, item.block);
        if (!pic && ending()) {
            // Given up because the run is ending, not broken.
            showing_ = false;
            if (!closed_) stopSaver();
            return;
        }
        if (!pic) {
            skipBrokenPicture(item);
            return;
        }
    }
    if (previous_) {
        if (previous_->mediaStyle == 0) {
            if (item.isClsBeforeNext) {
                if (control_.outlineAdded()) control_.clear(false, true);
                control_.show(2);
            } else {
                // The previous picture stays as part of the background.
                control_.addOutlineToBackground();
                control_.clear(true, false);
            }
        } else if (previous_->mediaStyle == 1) {
            control_.stopMedia();
        }
    }
    applyCaption(item);
    control_.setLayout(item.picSizeRef, item.picSize, item.picSizeHor, item.picSizeVer, item.picPos, item.picPosHor,
                       item.picPosVer);
    if (pic) {
        control_.setPicture(std::move(*pic));
        if (item.masked) {
            control_.setPicOpacity(item.opacity);
            if (auto mask = extractPicture(item.maskedExtension, item.maskedBlock))
                control_.setPicMaskedPicture(std::move(*mask));
        }
        control_.setPicMasked(item.masked);
    }
    if (stopRequested_) {
        showing_ = false;
        stopSaver();
        return;
    }
    control_.show(1);
    if (item.isPicFloat) control_.startFloat();
    playlist_.resumeForPicture();
    timer_.setInterval(item.picInterval > 0 ? item.picInterval * 1000 : kIdleInterval);
    showing_ = false;
}

void SlideshowPlayer::skipBrokenPicture(TPicData& item) {
    // Remembered, so that later cycles do not decode it again.
    item.undecodable = true;
    // What is on screen stays the current item: the next tick takes it out.
    current_ = previous_;
    showing_ = false;
    timer_.setInterval(kIdleInterval);
    timer_.setEnabled(true);
    if (stopRequested_) stopSaver();
}

void SlideshowPlayer::showMovie(TPicData& item) {
    showing_ = true;
    movieStartDeferred_ = false;
    const bool prevPicture = previous_ && previous_->mediaStyle == 0;
    const bool prevMovie = previous_ && previous_->mediaStyle == 1;
    if (prevPicture && item.isClsBeforeNext) {
        if (control_.outlineAdded()) control_.clear(false, true);
        videoWaiting_ = true;
        control_.show(2);
    } else {
        if (prevPicture) {
            control_.addOutlineToBackground();
            control_.clear(true, false);
        } else if (prevMovie) {
            control_.stopMedia();
        }
        applyCaption(item);
        control_.adjust(true, true, false, false);
    }
    control_.prepareMedia(item.isFlash() ? 1 : 0, !item.isFlashMouse);
    if (movieStartDeferred_) {
        // The show-out completed at once, before the movie was prepared.
        movieStartDeferred_ = false;
        movieAfterShowOut();
    } else if (!videoWaiting_) {
        startMovie(item);
    }
    showing_ = false;
    if (stopRequested_) stopSaver();
}

void SlideshowPlayer::startMovie(TPicData& item) {
    if (item.tempFile.empty()) {
        if (auto path = extractFile(item.extension, item.block)) item.tempFile = *path;
    }
    bool playing = false;
    if (!item.tempFile.empty()) {
        std::string shapeFile;
        if (item.shaped) {
            if (auto shape = extractPicture(item.shapedExtension, item.shapedBlock)) {
                control_.setPicShapedPicture(std::move(*shape));
                shapeFile = "&";
            }
        }
        // The movie's own size and position ("full window" fills the client
        // area), not those the last picture left on the control.
        control_.setLayout(item.picSizeRef, item.picSize, item.picSizeHor, item.picSizeVer, item.picPos,
                           item.picPosHor, item.picPosVer);
        if (control_.loadMedia(item.tempFile, shapeFile)) {
            control_.playMedia(0);
            playing = true;
            playlist_.suspendForMovie(item.isSuspendBgMusic);
        }
    }
    if (!playing && !closed_) {
        // A movie that cannot be extracted or loaded (a Flash movie, with no
        // Flash player here) would never enable the timer again: move on as
        // after an error. (A stop asked for meanwhile is honoured by the
        // caller or by that tick.)
        timer_.setInterval(kIdleInterval);
        timer_.setEnabled(true);
    }
}

void SlideshowPlayer::movieAfterShowOut() {
    if (!current_) return;
    applyCaption(*current_);
    control_.adjust(true, true, false, false);
    startMovie(*current_);
}

// ---- events of the control --------------------------------------------------

void SlideshowPlayer::trpScrViewShowInBegin() {
    if (closed_ || !current_) return;
    control_.adjust(true, true, false, false);
    control_.setTransition(current_->showInStyle, current_->showOutStyle, current_->showSpeed, current_->floatSpeed);
}

void SlideshowPlayer::trpScrViewShowInComplete() {
    if (closed_) return;
    if (stopRequested_)
        stopSaver();
    else
        timer_.setEnabled(true);
}

void SlideshowPlayer::trpScrViewShowOutComplete() {
    if (closed_ || !videoWaiting_) return;
    videoWaiting_ = false;
    if (showing_) {
        movieStartDeferred_ = true;
        return;
    }
    try {
        movieAfterShowOut();
    } catch (const std::exception&) {
        timer_.setInterval(kIdleInterval);
        timer_.setEnabled(true);
    }
}

void SlideshowPlayer::trpScrViewPlayVideoProgress(int /*src*/, bool complete, int /*percent*/) {
    if (closed_ || !complete || !current_) return;
    if (current_->repeatTimes == 0) {
        control_.rewindMedia();
        control_.playMedia(0);
        return;
    }
    ++repeatCounter_;
    if (current_->repeatTimes > repeatCounter_) {
        control_.rewindMedia();
        control_.playMedia(0);
    } else {
        repeatCounter_ = 0;
        timer_.setEnabled(true);
    }
}

// ---- exit -------------------------------------------------------------------

bool SlideshowPlayer::idle() const {
    return extractBusy_ == 0 && package::extractBusyCount() == 0 && !playlist_.inNotification() &&
           !playlist_.extracting() && !loading_ && !inTimer_ && !showing_ && !control_.drawingCaption() &&
           !stopRequested_;
}

void SlideshowPlayer::onInput(const InputEvent& event) {
    if (!hookInstalled_ || exitTriggered_ || closed_) return;
    const int how = cfg_.app.howToExit;
    bool trigger = false;
    if (event.kind == InputEvent::MouseMove && (how & heMouseMove)) {
        if (anchor_ == gfx::Point{0, 0})
            anchor_ = event.pos;
        else
            trigger = std::abs(event.pos.x - anchor_.x) >= kMouseMoveThreshold ||
                      std::abs(event.pos.y - anchor_.y) >= kMouseMoveThreshold;
    } else if (event.kind == InputEvent::LeftButtonDown) {
        trigger = (how & heMouseClick) != 0;
    } else if (event.kind == InputEvent::KeyDown) {
        trigger = (how & heAnyKey) || ((how & heEscKey) && event.key == kVkEscape);
    }
    if (!trigger) return;

    exitTriggered_ = true;
    host_.showCursor(true);
    if (!checkSaverPassword(modeString_, password_)) {
        anchor_ = {0, 0};
        if (!cfg_.app.isShowCursor) host_.showCursor(false);
        exitTriggered_ = false;
        return;
    }
    if (idle()) {
        timer_.setEnabled(false);
        host_.closeForm();
    } else {
        stopRequested_ = true;
        // A caption being drawn is not waited for.
        if (control_.drawingCaption()) control_.abandonCaption();
    }
}

void SlideshowPlayer::stopSaver() {
    closeAsked_ = true;
    timer_.setEnabled(false);
    host_.showCursor(true);
    host_.closeForm();
}

// ---- closing ----------------------------------------------------------------

void SlideshowPlayer::formClose() {
    if (closed_) return;
    closed_ = true;
    if (desktopPreviewShown_) return;
    auto quietly = [](auto&& step) {
        try {
            step();
        } catch (const std::exception&) {}
    };
    quietly([&] { timer_.setEnabled(false); });
    quietly([&] { control_.abandonCaption(); });
    quietly([&] { playlist_.cleanup(); });
    quietly([&] { control_.stopMedia(); });
    quietly([&] { control_.stopShow(); });
    quietly([&] { control_.stopFloat(); });
    deleteMediaTempFiles();
    quietly([&] { host_.setScreenSaverRunning(false); });
    quietly([&] { host_.restoreCursor(); });
}

void SlideshowPlayer::deleteMediaTempFiles() {
    // Lent files are the user's own media: they are only forgotten.
    const bool owned = !source_.lendsFiles();
    for (auto& m : media_) {
        if (owned) removeQuietly(m.tempFile);
        m.tempFile.clear();
    }
}

}  // namespace qv::tmpl
