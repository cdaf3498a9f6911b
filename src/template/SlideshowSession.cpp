#include "template/SlideshowSession.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "engine/TrPic.h"
#include "gfx/Color.h"
#include "media/MediaService.h"
#include "media/TextService.h"
#include "template/MediaSoundDevice.h"
#include "template/MediaSource.h"
#include "template/SlideshowPlayer.h"
#include "template/StartupTrace.h"
#include "template/TrPicSlideControl.h"

namespace qv::tmpl {

void SlideshowWindow::reportProblem(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

gfx::Bitmap builtInSplashPicture(media::TTextService& text) {
    constexpr int kW = 400, kH = 200;
    gfx::Bitmap b(kW, kH);
    // A vertical gradient from dark blue to turquoise.
    for (int y = 0; y < kH; ++y) {
        const int t = y * 255 / (kH - 1);
        const Pixel p = makePixel(0, 40 + (130 * t) / 255, 120 + (80 * t) / 255);
        Pixel* row = b.row(y);
        for (int x = 0; x < kW; ++x) row[x] = p;
    }
    gfx::Font f;
    f.name = "Arial";
    f.height = -40;
    f.style = gfx::fsBold;
    f.color = 0x00FFFFFF;
    const gfx::Size s = text.TextExtent(f, "Quorvel");
    text.TextOut(b, (kW - s.width) / 2, (kH - s.height) / 2, f, "Quorvel");
    return b;
}

namespace {

// Two runs started in the same millisecond still play in different orders.
std::uint32_t runSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) ^
           std::random_device{}();
}

}  // namespace

SlideshowSession::SlideshowSession(SlideshowWindow& window, engine::TTrPic& trp, SlideTimer& timer,
                                   media::TMediaService& media, media::TTextService& text, SessionSetup setup)
    : window_(window),
      trp_(trp),
      modeString_(setup.modeString),
      source_(std::move(setup.source)),
      random_(runSeed()) {
    trp_.SetTextService(&text);
    trp_.SetMediaService(&media);
    prepareScreenView(trp_);
    // A caption of many long lines is drawn while input goes on.
    trp_.SetCaptionOnWorker(true);
    control_ = std::make_unique<TrPicSlideControl>(trp_);
    sound_ = std::make_unique<MediaSoundDevice>([&media] { return media.CreatePlayer(); });

    // Only a preview without pictures shows the built-in picture; drawing
    // its text loads a font, which the saver need not wait for.
    PlayerDeps deps{*control_,        timer,
                    *source_,         *this,
                    *sound_,          nullptr,
                    random_,          std::move(setup.configFile),
                    setup.modeString, setup.modeString == "P" ? builtInSplashPicture(text) : gfx::Bitmap(),
                    setup.appConfig};
    // Pictures and files are extracted or decoded on a worker thread: the
    // window keeps taking input while a large one is inflated or decoded.
    deps.extractOnWorker = true;
    player_ = std::make_unique<SlideshowPlayer>(std::move(deps));

    trp_.OnShowInBegin = [this](engine::TSender) {
        if (!firstPictureShowing_) traceStartup("first-picture");
        firstPictureShowing_ = true;
        player_->trpScrViewShowInBegin();
    };
    trp_.OnShowInComplete = [this](engine::TSender) { player_->trpScrViewShowInComplete(); };
    trp_.OnShowOutComplete = [this](engine::TSender) { player_->trpScrViewShowOutComplete(); };
    trp_.OnPlayVideoProgress = [this](engine::TSender, int src, bool complete, int percent) {
        player_->trpScrViewPlayVideoProgress(src, complete, percent);
    };
    sound_->onNotify = [this] { player_->mdaScrNotify(); };
}

SlideshowSession::~SlideshowSession() {
    watch(false);
    if (!player_->closed()) player_->formClose();
    player_.reset();
    trp_.OnShowInBegin = nullptr;
    trp_.OnShowInComplete = nullptr;
    trp_.OnShowOutComplete = nullptr;
    trp_.OnPlayVideoProgress = nullptr;
    sound_->onNotify = nullptr;
}

void SlideshowSession::watch(bool on) {
    if (watching_ == on) return;
    watching_ = on;
    window_.watchInput(on);
}

void SlideshowSession::start() {
    traceStartup("shown");
    watch(true);
    player_->formShow();
    traceStartup("loaded");
    if (player_->closed()) watch(false);
}

void SlideshowSession::tick() {
    if (!closing_) player_->timScrTimer();
}

bool SlideshowSession::input(const RawInput& event) {
    if (closing_) return false;
    switch (event.kind) {
        case RawInput::MouseMove: player_->onInput({InputEvent::MouseMove, event.pos, 0}); return false;
        case RawInput::ButtonDown:
            if (event.leftButton) player_->onInput({InputEvent::LeftButtonDown, {}, 0});
            return false;
        case RawInput::KeyDown: player_->onInput({InputEvent::KeyDown, {}, event.key}); return true;
        case RawInput::KeyOther: return true;
        case RawInput::Other: break;
    }
    return false;
}

void SlideshowSession::framePresented() {
    // The first frame is the first one presented with the first picture in
    // it: a frame of its show-in, or the picture itself. Paints of the
    // background before it do not count.
    if (!firstPictureShowing_ || !startupTraceEnabled()) return;
    if ((trp_.Showing() && trp_.CurrentShowMode() == 1) || trp_.IsMediaShown()) traceFirstFrame();
}

void SlideshowSession::watchParent() {
    if (parentGone_ || closing_) return;
    const ParentState state = window_.parentState();
    if (state.gone) {
        // The window drawn into was destroyed (its program ended without
        // ending this one): end as if asked to.
        parentGone_ = true;
        closeForm();
        return;
    }
    if (state.size.width <= 0 || state.size.height <= 0 || state.size == parentSize_) return;
    parentSize_ = state.size;
    window_.fitToParent(state.size);
}

void SlideshowSession::windowClosing() {
    if (closing_) return;
    closing_ = true;
    watch(false);
    player_->formClose();
}

std::int64_t SlideshowSession::tickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SlideshowSession::showCursor(bool show) {
    cursorCount_ += show ? 1 : -1;
    window_.setCursorVisible(cursorVisible());
}

void SlideshowSession::closeForm() {
    if (!closing_) window_.closeWindow();
}

void SlideshowSession::setScreenSaverRunning(bool running) {
    if (modeString_ == "S") window_.setScreenSaverRunning(running);
}

}  // namespace qv::tmpl
