// Video clips through the Media Foundation source reader. The reader decodes
// on a worker thread, a few frames ahead: each frame is converted from I420
// (Wine's decoders give no RGB output) to a bitmap at the display
// rectangle's size there. A window timer on the GUI thread shows the newest
// frame whose time has come, so pacing follows the clip's own timestamps and
// OnFrame fires on the GUI thread. The end of the stream completes a play.
// The clip's sound plays through the wave device beside it (ClipSound.h).
#include <windows.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "gfx/Resample.h"
#include "gfx/Yuv.h"
#include "media/LocalMedia.h"
#include "media/win32/ClipSound.h"
#include "media/win32/Win32Media.h"
#include "win32/MessageWindow.h"

namespace qv::media::win32 {
namespace {

using Microsoft::WRL::ComPtr;
using qv::win32::MessageWindow;

constexpr UINT_PTR kClockTimer = 1;
constexpr UINT kClockMs = 10;
constexpr UINT kNotifyMessage = WM_APP + 2;
constexpr std::size_t kFramesAhead = 3;
constexpr LONGLONG kUnitsPerSecond = 10'000'000;  // Media Foundation counts 100 ns
constexpr DWORD kVideo = static_cast<DWORD>(MF_SOURCE_READER_FIRST_VIDEO_STREAM);
// Samples without a picture (stream ticks) read before the first frame.
constexpr int kMaxEmptyReads = 64;

LONGLONG steadyNow() {
    using namespace std::chrono;
    return duration_cast<duration<LONGLONG, std::ratio<1, kUnitsPerSecond>>>(steady_clock::now().time_since_epoch())
        .count();
}

// What the reader hands out: the planes' size, and the part of it that is
// the picture (decoders may pad the height to whole macroblocks).
struct VideoFormat {
    int codedWidth = 0, codedHeight = 0;
    int width = 0, height = 0;
    double frameRate = 25.0;
    gfx::YuvMatrix matrix = gfx::YuvMatrix::Bt601;
};

bool readFormat(IMFSourceReader& reader, VideoFormat& f) {
    ComPtr<IMFMediaType> type;
    if (FAILED(reader.GetCurrentMediaType(kVideo, &type))) return false;
    UINT32 w = 0, h = 0;
    if (FAILED(MFGetAttributeSize(type.Get(), MF_MT_FRAME_SIZE, &w, &h)) || w == 0 || h == 0 ||
        !gfx::pictureSizeAllowed(w, h))
        return false;
    f.codedWidth = f.width = static_cast<int>(w);
    f.codedHeight = f.height = static_cast<int>(h);
    MFVideoArea area{};
    if (SUCCEEDED(
            type->GetBlob(MF_MT_MINIMUM_DISPLAY_APERTURE, reinterpret_cast<UINT8*>(&area), sizeof area, nullptr)) &&
        area.OffsetX.value == 0 && area.OffsetY.value == 0 && area.Area.cx > 0 && area.Area.cy > 0) {
        f.width = std::min<int>(f.width, area.Area.cx);
        f.height = std::min<int>(f.height, area.Area.cy);
    }
    UINT32 num = 0, den = 0;
    if (SUCCEEDED(MFGetAttributeRatio(type.Get(), MF_MT_FRAME_RATE, &num, &den)) && num > 0 && den > 0)
        f.frameRate = static_cast<double>(num) / den;
    // Wine's decoders do not say which matrix the clip uses.
    switch (MFGetAttributeUINT32(type.Get(), MF_MT_YUV_MATRIX, MFVideoTransferMatrix_Unknown)) {
        case MFVideoTransferMatrix_BT709: f.matrix = gfx::YuvMatrix::Bt709; break;
        case MFVideoTransferMatrix_BT601: f.matrix = gfx::YuvMatrix::Bt601; break;
        default: f.matrix = gfx::matrixForHeight(f.height); break;
    }
    return true;
}

// Converts one decoded sample; false when its buffer does not hold the
// picture the format announces.
bool convertSample(IMFSample& sample, const VideoFormat& f, gfx::Bitmap& out) {
    ComPtr<IMFMediaBuffer> buffer;
    if (FAILED(sample.ConvertToContiguousBuffer(&buffer))) return false;
    BYTE* data = nullptr;
    DWORD length = 0;
    if (FAILED(buffer->Lock(&data, nullptr, &length))) return false;
    // Lock gives the planes one after the other; the rows' padding follows
    // from the length (Wine pads rows to 4 bytes and says nothing of it).
    auto planes = gfx::i420Planes(data, length, f.codedWidth, f.codedHeight);
    if (planes) {
        planes->width = f.width;
        planes->height = f.height;
        gfx::i420ToBitmap(*planes, out, f.matrix);
    }
    buffer->Unlock();
    return planes.has_value();
}

enum class Read : std::uint8_t { Frame, Empty, End };

class MfVideoPlayer final : public MediaPlayer {
public:
    MfVideoPlayer()
        : window_([this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
              if (msg == WM_TIMER && wp == kClockTimer) {
                  tick();
                  return 0;
              }
              if (msg == kNotifyMessage) {
                  if (OnNotify) OnNotify(static_cast<TMPNotifyValues>(wp));
                  return 0;
              }
              return DefWindowProcW(h, msg, wp, lp);
          }) {}
    ~MfVideoPlayer() override {
        OnFrame = nullptr;
        OnNotify = nullptr;
        release();
    }

    void SetFileName(const std::string& fileName) override { fileName_ = fileName; }
    const std::string& FileName() const override { return fileName_; }

    Status Open() override {
        if (opening_) return Error{"cannot open " + fileName_ + " while another file opens"};
        if (open_) release();
        {
            std::lock_guard lock(mutex_);
            displaySize_ = {};
        }
        if (Status local = checkLocalMediaFile(fs::u8path(fileName_)); !local) return local;
        Status opened = openWhileHandlingMessages();
        if (opened && closedWhileOpening_) opened = Error{"closed while " + fileName_ + " was opening"};
        if (!opened) {
            release();
            return opened;
        }
        if (!videoSizeAllowed(format_.width, format_.height)) {
            release();
            return Error{"cannot open " + fileName_ + ": video frames of " + std::to_string(format_.width) + " x " +
                         std::to_string(format_.height) + " are too large"};
        }
        open_ = true;
        ended_ = decoderDone_ = false;
        mode_ = TMPModes::mpOpen;
        base_ = 0;
        frameRate_ = format_.frameRate;
        displayRect_ = {0, 0, format_.width, format_.height};
        notifyNow();
        return {};
    }

    Status Close() override {
        if (opening_) {
            closedWhileOpening_ = true;
            return {};
        }
        if (!open_) return Error{"the player is not open"};
        finishPending(TMPNotifyValues::nvAborted);
        release();
        notifyNow();
        return {};
    }

    Status Play() override {
        if (!open_) return Error{"the player is not open"};
        finishPending(TMPNotifyValues::nvSuperseded);
        if (startPosition_) {
            seek(*startPosition_);
            startPosition_.reset();
        }
        const bool wantNotice = notify_;
        notify_ = false;
        if (ended_) {
            // At the end there is nothing to play: the command completes at
            // once and the clip stays on its last frame.
            mode_ = TMPModes::mpStopped;
            if (wantNotice) postNotify(TMPNotifyValues::nvSuccessful);
            return {};
        }
        pendingNotify_ = wantNotice;
        if (mode_ != TMPModes::mpPlaying) run();
        return {};
    }

    Status Pause() override {
        if (!open_) return Error{"the player is not open"};
        if (mode_ == TMPModes::mpPlaying) {
            halt();
            mode_ = TMPModes::mpPaused;
        } else if (mode_ == TMPModes::mpPaused) {
            run();
        }
        notifyNow();
        return {};
    }

    Status Stop() override {
        if (!open_) return Error{"the player is not open"};
        finishPending(TMPNotifyValues::nvAborted);
        if (mode_ == TMPModes::mpPlaying) halt();
        mode_ = TMPModes::mpStopped;
        notifyNow();
        return {};
    }

    Status Rewind() override {
        if (!open_) return Error{"the player is not open"};
        finishPending(TMPNotifyValues::nvAborted);
        if (mode_ == TMPModes::mpPlaying) halt();
        seek(0);
        startPosition_.reset();
        mode_ = TMPModes::mpStopped;
        notifyNow();
        return {};
    }

    TMPModes Mode() const override { return mode_; }
    TMPTimeFormats TimeFormat() const override { return timeFormat_; }
    void SetTimeFormat(TMPTimeFormats format) override { timeFormat_ = format; }
    std::int64_t Length() const override {
        if (!open_ || duration_ <= 0) return 0;
        // Rounded, and at least one: the end is where Position() reaches it.
        const double units = static_cast<double>(duration_) * unitsPerSecond() / kUnitsPerSecond;
        return std::max<std::int64_t>(1, std::llround(units));
    }
    std::int64_t Position() const override {
        if (!open_) return 0;
        if (ended_) return Length();
        // Only the end of the stream completes a play: a clock that runs
        // ahead of a slow decoder stays short of the length.
        const std::int64_t length = Length();
        const std::int64_t p = toUnits(clock());
        return length > 0 ? std::min(p, length - 1) : p;
    }
    void SetPosition(std::int64_t position) override {
        if (!open_) return;
        const bool playing = mode_ == TMPModes::mpPlaying;
        if (playing) halt();
        seek(toTime(position));
        if (playing) run();
    }
    void SetStartPosition(std::int64_t position) override { startPosition_ = toTime(position); }

    gfx::Rect DisplayRect() const override { return displayRect_; }
    void SetDisplayRect(const gfx::Rect& rect) override {
        displayRect_ = rect;
        std::lock_guard lock(mutex_);
        displaySize_ = {rect.width(), rect.height()};
    }
    const gfx::Bitmap& Frame() const override { return frame_; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Notify() const override { return notify_; }
    void SetNotify(bool notify) override { notify_ = notify; }

private:
    // Opening starts the system's media stack, which under Wine loads
    // GStreamer: the first clip of a process takes seconds (2.5 s measured),
    // later ones a few hundred milliseconds with their first frame. The
    // reader is made on a thread of its own while this thread goes on
    // handling messages, so that input still ends the saver meanwhile.
    Status openWhileHandlingMessages() {
        opening_ = true;
        closedWhileOpening_ = false;
        Status result = Error{"cannot open " + fileName_};
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!done) {
            opening_ = false;
            return result;
        }
        std::thread opener([&] {
            const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
            try {
                result = openReader();
                // A clip without sound, or no sound device: the pictures play alone.
                if (result) (void)sound_.open(widen(fileName_));
            } catch (...) {
                // Out of memory for the first frame: the open failed.
            }
            if (com) CoUninitialize();
            SetEvent(done);
        });
        // Once the program quits, its messages are left for the outer loop.
        bool pumping = true;
        while (pumping && MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
            pumping = qv::win32::PumpPending();
        opener.join();
        CloseHandle(done);
        opening_ = false;
        return result;
    }

    Status openReader() {
        const Error cannot{"cannot open " + fileName_};
        if (fileName_.empty() || !startMediaFoundation()) return cannot;
        if (FAILED(MFCreateSourceReaderFromURL(widen(fileName_).c_str(), nullptr, &reader_))) return cannot;
        // Only the picture is decoded; the reader converts it to I420.
        ComPtr<IMFMediaType> want;
        if (FAILED(reader_->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE)) ||
            FAILED(reader_->SetStreamSelection(kVideo, TRUE)) || FAILED(MFCreateMediaType(&want)) ||
            FAILED(want->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video)) ||
            FAILED(want->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_I420)) ||
            FAILED(reader_->SetCurrentMediaType(kVideo, nullptr, want.Get())))
            return Error{"cannot open " + fileName_ + ": no picture this system decodes"};
        if (!readFormat(*reader_.Get(), format_)) return cannot;
        PROPVARIANT d;
        PropVariantInit(&d);
        duration_ = 0;
        if (SUCCEEDED(reader_->GetPresentationAttribute(static_cast<DWORD>(MF_SOURCE_READER_MEDIASOURCE),
                                                        MF_PD_DURATION, &d)) &&
            d.vt == VT_UI8)
            duration_ = static_cast<LONGLONG>(d.uhVal.QuadPart);
        PropVariantClear(&d);
        // The first frame is decoded here: a file that opens but does not
        // decode fails now, and the first frame is ready when play starts.
        // Random bytes may pass for a stream of a raw format that ends after
        // one picture of a default size; a clip whose container gives no
        // length must show two.
        std::deque<Queued> first(duration_ > 0 ? 1 : 2);
        for (Queued& q : first)
            for (int i = 0;; ++i) {
                const Read r = readFrame(q);
                if (r == Read::Frame) break;
                if (r == Read::End || i >= kMaxEmptyReads) return Error{"cannot decode " + fileName_};
            }
        std::lock_guard lock(mutex_);
        queue_ = std::move(first);
        skipBefore_ = 0;
        return {};
    }

    struct Queued {
        gfx::Bitmap picture;
        LONGLONG time = 0;
    };

    // One step of the reader, on the worker (or in Open, before the worker).
    Read readFrame(Queued& out) {
        DWORD flags = 0;
        LONGLONG time = 0;
        ComPtr<IMFSample> sample;
        const HRESULT hr = reader_->ReadSample(kVideo, 0, nullptr, &flags, &time, &sample);
        if (FAILED(hr) || (flags & (MF_SOURCE_READERF_ERROR | MF_SOURCE_READERF_ENDOFSTREAM))) return Read::End;
        if ((flags & MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) && !readFormat(*reader_.Get(), format_))
            return Read::End;
        if (!sample) return Read::Empty;
        gfx::Size size;
        {
            std::lock_guard lock(mutex_);
            size = displaySize_;
            if (!spare_.empty() && out.picture.empty()) {
                out.picture = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        const bool scale = size.width > 0 && size.height > 0 &&
                           (size.width != format_.width || size.height != format_.height);
        if (!convertSample(*sample.Get(), format_, scale ? natural_ : out.picture)) return Read::Empty;
        if (scale) {
            out.picture.resize(size.width, size.height);
            gfx::stretchBitmap(natural_, out.picture);
        }
        out.time = time;
        return Read::Frame;
    }

    void decode() {
        const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        try {
            for (;;) {
                {
                    std::unique_lock lock(mutex_);
                    space_.wait(lock, [this] { return quit_ || queue_.size() < kFramesAhead; });
                    if (quit_) break;
                }
                Queued q;
                const Read r = readFrame(q);
                if (r == Read::End) break;
                std::lock_guard lock(mutex_);
                // After a seek the reader starts at the key frame before the
                // target: the frames up to the target are not shown.
                if (r == Read::Empty || q.time < skipBefore_) {
                    if (!q.picture.empty()) spare_.push_back(std::move(q.picture));
                    continue;
                }
                queue_.push_back(std::move(q));
            }
        } catch (...) {
            // Out of memory for a frame: the clip ends here.
        }
        {
            std::lock_guard lock(mutex_);
            if (!quit_) decoderDone_ = true;
        }
        if (com) CoUninitialize();
    }

    void startWorker() {
        if (worker_.joinable() || decoderDone_) return;
        quit_ = false;
        worker_ = std::thread([this] { decode(); });
    }

    void stopWorker() {
        if (!worker_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        space_.notify_all();
        worker_.join();
    }

    // The clock in 100 ns from the clip's start.
    LONGLONG clock() const { return mode_ == TMPModes::mpPlaying ? base_ + (steadyNow() - playStart_) : base_; }

    void run() {
        playStart_ = steadyNow();
        mode_ = TMPModes::mpPlaying;
        startWorker();
        sound_.play();
        SetTimer(window_.hwnd(), kClockTimer, kClockMs, nullptr);
    }

    void halt() {
        sound_.pause();
        base_ = clock();
        KillTimer(window_.hwnd(), kClockTimer);
    }

    void seek(LONGLONG time) {
        stopWorker();
        time = std::clamp<LONGLONG>(time, 0, std::max<LONGLONG>(duration_, 0));
        PROPVARIANT p;
        PropVariantInit(&p);
        p.vt = VT_I8;
        p.hVal.QuadPart = time;
        (void)reader_->SetCurrentPosition(GUID_NULL, p);
        sound_.seek(time);
        std::lock_guard lock(mutex_);
        for (Queued& q : queue_) spare_.push_back(std::move(q.picture));
        queue_.clear();
        skipBefore_ = time - frameTime() / 2;
        base_ = time;
        ended_ = decoderDone_ = false;
    }

    // Shows the newest frame whose time has come; ends the play once the
    // decoder is through and the last frame has had its time.
    void tick() {
        if (mode_ != TMPModes::mpPlaying) return;
        const LONGLONG now = clock();
        std::optional<Queued> newest;
        bool drained = false;
        {
            std::lock_guard lock(mutex_);
            while (!queue_.empty() && queue_.front().time <= now) {
                if (newest) spare_.push_back(std::move(newest->picture));
                newest = std::move(queue_.front());
                queue_.pop_front();
            }
            if (newest && !frame_.empty()) spare_.push_back(std::move(frame_));
            drained = decoderDone_ && queue_.empty();
        }
        if (newest) {
            space_.notify_one();
            frame_ = std::move(newest->picture);
            shown_ = newest->time;
            if (OnFrame) OnFrame();
            if (mode_ != TMPModes::mpPlaying) return;  // stopped or closed meanwhile
        }
        if (drained && now >= shown_ + frameTime()) finish();
    }

    void finish() {
        KillTimer(window_.hwnd(), kClockTimer);
        stopWorker();
        // A clip whose container gave no length gets the one it played.
        if (duration_ <= 0) duration_ = std::max<LONGLONG>(shown_ + frameTime(), 1);
        base_ = duration_;
        ended_ = true;
        mode_ = TMPModes::mpStopped;
        finishPending(TMPNotifyValues::nvSuccessful);
    }

    void release() {
        KillTimer(window_.hwnd(), kClockTimer);
        stopWorker();
        sound_.close();
        // Wine's Media Foundation ends the process with a crash when a
        // reader is still alive at exit.
        reader_.Reset();
        {
            std::lock_guard lock(mutex_);
            queue_.clear();
            spare_.clear();
        }
        natural_.release();
        frame_.clear();
        open_ = ended_ = decoderDone_ = false;
        mode_ = TMPModes::mpNotReady;
        startPosition_.reset();
    }

    LONGLONG frameTime() const { return static_cast<LONGLONG>(kUnitsPerSecond / frameRate_); }
    double unitsPerSecond() const { return timeFormat_ == TMPTimeFormats::tfMilliseconds ? 1000.0 : frameRate_; }
    std::int64_t toUnits(LONGLONG time) const {
        return static_cast<std::int64_t>(static_cast<double>(time) * unitsPerSecond() / kUnitsPerSecond);
    }
    LONGLONG toTime(std::int64_t units) const {
        return static_cast<LONGLONG>(std::llround(static_cast<double>(units) * kUnitsPerSecond / unitsPerSecond()));
    }

    void finishPending(TMPNotifyValues value) {
        if (!pendingNotify_) return;
        pendingNotify_ = false;
        if (OnNotify) OnNotify(value);
    }
    // A command that completes at once reports it from the message loop.
    void notifyNow() {
        if (!notify_) return;
        notify_ = false;
        postNotify(TMPNotifyValues::nvSuccessful);
    }
    void postNotify(TMPNotifyValues value) {
        PostMessageW(window_.hwnd(), kNotifyMessage, static_cast<WPARAM>(value), 0);
    }

    MessageWindow window_;
    ClipSound sound_;
    std::string fileName_;
    ComPtr<IMFSourceReader> reader_;
    VideoFormat format_;  // the worker's while it runs
    double frameRate_ = 25.0;
    LONGLONG duration_ = 0;
    gfx::Bitmap natural_;  // the worker's frame before scaling

    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable space_;
    std::deque<Queued> queue_;
    std::vector<gfx::Bitmap> spare_;  // pictures shown or dropped, for reuse
    gfx::Size displaySize_;
    LONGLONG skipBefore_ = 0;
    bool quit_ = false;
    bool decoderDone_ = false;
    std::thread worker_;

    // The GUI thread's side.
    gfx::Bitmap frame_;
    LONGLONG shown_ = 0;
    LONGLONG base_ = 0;       // the clock when it last started or stopped
    LONGLONG playStart_ = 0;  // steady time of the last start
    std::optional<LONGLONG> startPosition_;
    gfx::Rect displayRect_;
    TMPModes mode_ = TMPModes::mpNotReady;
    TMPTimeFormats timeFormat_ = TMPTimeFormats::tfMilliseconds;
    bool open_ = false;
    bool ended_ = false;
    bool enabled_ = true;
    bool notify_ = false;
    bool pendingNotify_ = false;
    bool opening_ = false;
    bool closedWhileOpening_ = false;
};

}  // namespace

std::unique_ptr<MediaPlayer> createMfVideoPlayer() { return std::make_unique<MfVideoPlayer>(); }

}  // namespace qv::media::win32
