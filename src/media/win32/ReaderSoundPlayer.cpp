// Sounds decoded by the Media Foundation source reader and played through the
// wave device, for the compressed kinds (MP3, WMA, ...). The MPEG device and a
// media session report the end of a play once the last data reaches the audio
// renderer and then stop it, which cuts the end of the sound; the wave device
// reports each buffer once it has been heard, so the end of the last one is
// the real end of the sound, and the playlist's Close cuts nothing.
//
// Everything runs on the GUI thread: the wave device reports finished buffers
// to a message-only window, which decodes the next tenth of a second into
// the buffer and queues it again.
#include <windows.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <vector>

#include "media/LocalMedia.h"
#include "media/win32/SoundPlayer.h"
#include "media/win32/Win32Media.h"
#include "win32/MessageWindow.h"

namespace qv::media::win32 {
namespace {

using qv::win32::MessageWindow;

constexpr UINT kEndAtOnce = WM_APP + 18;
constexpr std::int64_t kTicksPerMs = 10000;  // Media Foundation counts 100 ns
constexpr int kBuffers = 4;
constexpr int kBufferMs = 100;

template <typename T>
void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

class ReaderSoundPlayer final : public SoundPlayer {
public:
    ReaderSoundPlayer()
        : window_([this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
              if (msg == MM_WOM_DONE) {
                  onBufferDone(reinterpret_cast<WAVEHDR*>(lp));
                  return 0;
              }
              if (msg == kEndAtOnce) {
                  if (wp == generation_) endNotify(ended(lp != 0));
                  return 0;
              }
              return DefWindowProcW(h, msg, wp, lp);
          }) {}
    ~ReaderSoundPlayer() override {
        OnNotify = nullptr;
        shutdown();
    }


    Status Open() override {
        shutdown();
        const Error failed{"cannot open " + fileName_};
        if (fileName_.empty() || !startMediaFoundation()) return failed;
        if (Status local = checkLocalMediaFile(fs::u8path(fileName_)); !local) return local;
        if (FAILED(MFCreateSourceReaderFromURL(widen(fileName_).c_str(), nullptr, &reader_)) ||
            FAILED(reader_->SetStreamSelection(MF_SOURCE_READER_ALL_STREAMS, FALSE)) ||
            FAILED(reader_->SetStreamSelection(MF_SOURCE_READER_FIRST_AUDIO_STREAM, TRUE)) || !choosePcm() ||
            waveOutOpen(&device_, WAVE_MAPPER, format_, reinterpret_cast<DWORD_PTR>(window_.hwnd()), 0,
                        CALLBACK_WINDOW) != MMSYSERR_NOERROR) {
            shutdown();
            return failed;
        }
        PROPVARIANT duration;
        PropVariantInit(&duration);
        if (SUCCEEDED(reader_->GetPresentationAttribute(MF_SOURCE_READER_MEDIASOURCE, MF_PD_DURATION, &duration)))
            lengthMs_ = static_cast<std::int64_t>(duration.uhVal.QuadPart) / kTicksPerMs;
        PropVariantClear(&duration);
        const std::size_t bytes = std::max<std::size_t>(format_->nBlockAlign,
                                                        format_->nAvgBytesPerSec / (1000 / kBufferMs));
        for (Buffer& b : buffers_) b.data.reserve(bytes);
        bufferBytes_ = bytes;
        mode_ = TMPModes::mpStopped;
        return {};
    }

    Status Close() override {
        if (!device_) return Error{"not open"};
        endNotify(TMPNotifyValues::nvAborted);
        shutdown();
        return {};
    }

    Status Play() override {
        if (!device_) return Error{"not open"};
        armNotify();
        if (mode_ == TMPModes::mpPlaying) return {};
        mode_ = TMPModes::mpPlaying;
        startQueue();
        return {};
    }

    Status Pause() override {
        if (!device_) return Error{"not open"};
        if (mode_ == TMPModes::mpPaused) return Play();
        if (mode_ != TMPModes::mpPlaying || waveOutPause(device_) != MMSYSERR_NOERROR)
            return Error{"the command failed"};
        mode_ = TMPModes::mpPaused;
        return {};
    }

    Status Stop() override {
        if (!device_) return Error{"not open"};
        endNotify(TMPNotifyValues::nvAborted);
        // Paused: the queued buffers stay, and the next Play goes on from here.
        if (mode_ == TMPModes::mpPlaying) waveOutPause(device_);
        mode_ = TMPModes::mpStopped;
        return {};
    }

    Status Rewind() override {
        if (!device_) return Error{"not open"};
        seek(0);
        return {};
    }

    TMPModes Mode() const override { return mode_; }
    std::int64_t Length() const override { return device_ ? lengthMs_ : 0; }
    std::int64_t Position() const override {
        if (!device_) return 0;
        MMTIME t{};
        t.wType = TIME_SAMPLES;
        std::int64_t played = 0;
        if (waveOutGetPosition(device_, &t, sizeof t) == MMSYSERR_NOERROR && t.wType == TIME_SAMPLES)
            played = static_cast<std::int64_t>(t.u.sample) * 1000 / format_->nSamplesPerSec;
        return lengthMs_ > 0 ? std::min(lengthMs_, startMs_ + played) : startMs_ + played;
    }
    void SetPosition(std::int64_t position) override {
        if (!device_) return;
        const bool playing = mode_ == TMPModes::mpPlaying;
        seek(std::max<std::int64_t>(0, lengthMs_ > 0 ? std::min(position, lengthMs_) : position));
        if (playing) {
            mode_ = TMPModes::mpPlaying;
            startQueue();
        }
    }

private:
    struct Buffer {
        WAVEHDR header{};
        std::vector<char> data;
        bool queued = false;
    };

    // 16-bit PCM, which every wave device takes; float where the decoder
    // offers nothing else.
    bool choosePcm() {
        for (const GUID& subtype : {MFAudioFormat_PCM, MFAudioFormat_Float}) {
            IMFMediaType* wanted = nullptr;
            IMFMediaType* current = nullptr;
            UINT32 size = 0;
            bool ok = SUCCEEDED(MFCreateMediaType(&wanted)) &&
                      SUCCEEDED(wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio)) &&
                      SUCCEEDED(wanted->SetGUID(MF_MT_SUBTYPE, subtype)) &&
                      (subtype != MFAudioFormat_PCM ||
                       SUCCEEDED(wanted->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16))) &&
                      SUCCEEDED(reader_->SetCurrentMediaType(MF_SOURCE_READER_FIRST_AUDIO_STREAM, nullptr, wanted)) &&
                      SUCCEEDED(reader_->GetCurrentMediaType(MF_SOURCE_READER_FIRST_AUDIO_STREAM, &current)) &&
                      SUCCEEDED(MFCreateWaveFormatExFromMFMediaType(current, &format_, &size, 0)) &&
                      format_->nSamplesPerSec > 0 && format_->nBlockAlign > 0;
            release(current);
            release(wanted);
            if (ok) return true;
            CoTaskMemFree(format_);
            format_ = nullptr;
        }
        return false;
    }

    // Decodes up to a buffer's worth and queues it; false at the end of the
    // sound (or when it no longer decodes).
    bool queue(Buffer& b) {
        if (b.queued || ended_) return false;
        b.data.clear();
        while (!ended_ && b.data.size() < bufferBytes_) {
            DWORD flags = 0;
            IMFSample* sample = nullptr;
            if (FAILED(
                    reader_->ReadSample(MF_SOURCE_READER_FIRST_AUDIO_STREAM, 0, nullptr, &flags, nullptr, &sample))) {
                failed_ = true;
                ended_ = true;
            } else if (flags & (MF_SOURCE_READERF_ENDOFSTREAM | MF_SOURCE_READERF_ERROR)) {
                failed_ = (flags & MF_SOURCE_READERF_ERROR) != 0;
                ended_ = true;
            }
            IMFMediaBuffer* mb = nullptr;
            BYTE* p = nullptr;
            DWORD n = 0;
            if (sample && SUCCEEDED(sample->ConvertToContiguousBuffer(&mb)) && SUCCEEDED(mb->Lock(&p, nullptr, &n))) {
                b.data.insert(b.data.end(), p, p + n);
                mb->Unlock();
            }
            release(mb);
            release(sample);
        }
        b.data.resize(b.data.size() - b.data.size() % format_->nBlockAlign);
        if (b.data.empty()) return false;
        b.header = {};
        b.header.lpData = b.data.data();
        b.header.dwBufferLength = static_cast<DWORD>(b.data.size());
        if (waveOutPrepareHeader(device_, &b.header, sizeof b.header) != MMSYSERR_NOERROR) return false;
        if (waveOutWrite(device_, &b.header, sizeof b.header) != MMSYSERR_NOERROR) {
            waveOutUnprepareHeader(device_, &b.header, sizeof b.header);
            failed_ = ended_ = true;
            return false;
        }
        b.queued = true;
        return true;
    }

    int queued() const {
        return static_cast<int>(
            std::count_if(buffers_.begin(), buffers_.end(), [](const Buffer& b) { return b.queued; }));
    }

    void onBufferDone(WAVEHDR* header) {
        // A report for a buffer already taken back by a reset, or queued
        // again since, has nothing to say.
        auto b = std::find_if(buffers_.begin(), buffers_.end(),
                              [header](const Buffer& x) { return &x.header == header; });
        if (b == buffers_.end() || !b->queued || !(header->dwFlags & WHDR_DONE)) return;
        waveOutUnprepareHeader(device_, header, sizeof *header);
        b->queued = false;
        if (mode_ != TMPModes::mpPlaying) return;
        // Every free buffer: one that came back while paused was not refilled.
        for (Buffer& x : buffers_) queue(x);
        if (queued() == 0) {
            // The last buffer has been heard: the real end of the sound.
            stopAtEnd();
            endNotify(ended(failed_));
        }
    }

    // Goes on from where the device and the decoder are. A play with nothing
    // left to play completes at once; its report waits for the message loop,
    // as the device's own reports do.
    void startQueue() {
        waveOutRestart(device_);
        for (Buffer& b : buffers_) queue(b);
        if (queued() > 0) return;
        stopAtEnd();
        PostMessageW(window_.hwnd(), kEndAtOnce, generation_, failed_ ? 1 : 0);
    }

    void stopAtEnd() {
        mode_ = TMPModes::mpStopped;
        waveOutReset(device_);
        startMs_ = lengthMs_;
    }

    static TMPNotifyValues ended(bool failed) {
        return failed ? TMPNotifyValues::nvFailure : TMPNotifyValues::nvSuccessful;
    }

    // Takes every buffer back and moves the decoder; the next Play starts at
    // ms.
    void seek(std::int64_t ms) {
        if (!device_) return;
        waveOutReset(device_);
        unprepareAll();
        PROPVARIANT at;
        PropVariantInit(&at);
        at.vt = VT_I8;
        at.hVal.QuadPart = ms * kTicksPerMs;
        reader_->SetCurrentPosition(GUID_NULL, at);
        startMs_ = ms;
        ended_ = failed_ = false;
        mode_ = TMPModes::mpStopped;
        ++generation_;
    }

    void unprepareAll() {
        for (Buffer& b : buffers_) {
            if (!b.queued) continue;
            waveOutUnprepareHeader(device_, &b.header, sizeof b.header);
            b.queued = false;
        }
    }

    // A command that asks for its own report supersedes the one waited for;
    // one that does not leaves it be.
    void armNotify() {
        if (!notify_) return;
        notify_ = false;
        endNotify(TMPNotifyValues::nvSuperseded);
        notifyArmed_ = true;
    }
    void endNotify(TMPNotifyValues value) {
        if (!notifyArmed_) return;
        notifyArmed_ = false;
        if (OnNotify) OnNotify(value);
    }

    void shutdown() {
        if (device_) {
            waveOutReset(device_);
            unprepareAll();
            waveOutClose(device_);
            device_ = nullptr;
        }
        release(reader_);
        CoTaskMemFree(format_);
        format_ = nullptr;
        mode_ = TMPModes::mpNotReady;
        lengthMs_ = startMs_ = 0;
        ended_ = failed_ = notifyArmed_ = false;
        ++generation_;
    }

    MessageWindow window_;
    IMFSourceReader* reader_ = nullptr;
    WAVEFORMATEX* format_ = nullptr;
    HWAVEOUT device_ = nullptr;
    std::array<Buffer, kBuffers> buffers_;
    std::size_t bufferBytes_ = 0;
    TMPModes mode_ = TMPModes::mpNotReady;
    std::int64_t lengthMs_ = 0;
    std::int64_t startMs_ = 0;  // where the device's count of played samples started
    WPARAM generation_ = 0;     // counts resets: a report from before one is stale
    bool ended_ = false;        // the decoder has given its last sample
    bool failed_ = false;
    bool notifyArmed_ = false;
};

}  // namespace

std::unique_ptr<MediaPlayer> createReaderSoundPlayer() { return std::make_unique<ReaderSoundPlayer>(); }

}  // namespace qv::media::win32
