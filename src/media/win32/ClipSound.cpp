/*
 * Plays the first audio stream of a file: Media Foundation decodes it to 16-bit PCM, and a waveOut
 * device plays it from a small set of reused buffers. Opening leaves the device paused; play
 * starts a worker thread that decodes and queues sound, then lets the device run. The worker uses
 * the reader, the pending bytes and the headers without a lock, so seeking and closing join it
 * before they touch any of these.
 */
#include "media/win32/ClipSound.h"

#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <mmsystem.h>
#include <wrl/client.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace qv::media::win32 {
namespace {

using Microsoft::WRL::ComPtr;

constexpr DWORD kAudio = static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM);
// Four buffers of a tenth of a second: enough to ride out a busy moment,
// short enough that a pause or seek is heard at once.
constexpr std::size_t kBuffers = 4;
constexpr DWORD kBufferDivisor = 10;

}  // namespace

struct ClipSound::State {
    ComPtr<IMFSourceReader> reader;
    HWAVEOUT out = nullptr;
    HANDLE done = nullptr;  // signalled by the device as each buffer is played
    // headers[i] points into data[i], so a vector must keep its memory while the device holds its
    // header.
    std::array<WAVEHDR, kBuffers> headers{};
    std::array<std::vector<char>, kBuffers> data;
    // A whole number of sample frames, set once in open before a worker exists.
    DWORD bufferBytes = 0;
    std::vector<char> pending;  // decoded, not yet in a buffer
    std::thread worker;
    std::atomic<bool> quit{false};
    // Plain bool: the worker sets it, and seek clears it only after joining the worker.
    bool ended = false;

    // The order matters: the worker must stop queueing first, the reset makes the device give back
    // its buffers so that they can be unprepared, and the event outlives the device that signals
    // it.
    ~State() {
        stopWorker();
        if (out) {
            waveOutReset(out);
            for (WAVEHDR& h : headers)
                if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(out, &h, sizeof h);
            waveOutClose(out);
        }
        if (done) CloseHandle(done);
        // Wine's Media Foundation crashes at exit while a reader lives.
        reader.Reset();
    }

    // A header is free when it was never queued or the device has finished with it; null means
    // that all are still queued.
    WAVEHDR* freeHeader() {
        for (WAVEHDR& h : headers)
            if (!(h.dwFlags & WHDR_PREPARED) || (h.dwFlags & WHDR_DONE)) return &h;
        return nullptr;
    }

    // Hands up to one buffer's worth of pending sound to the device.
    bool submit(WAVEHDR& h, bool last) {
        // A short buffer goes out only at the end: with bufferBytes 2204 and 1000 bytes pending,
        // nothing is sent unless last is set, and then all 1000 are.
        if (pending.empty() || (!last && pending.size() < bufferBytes)) return false;
        if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(out, &h, sizeof h);
        const std::size_t i = static_cast<std::size_t>(&h - headers.data());
        const std::size_t n = std::min<std::size_t>(pending.size(), bufferBytes);
        std::memcpy(data[i].data(), pending.data(), n);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
        h = WAVEHDR{};
        h.lpData = data[i].data();
        h.dwBufferLength = static_cast<DWORD>(n);
        return waveOutPrepareHeader(out, &h, sizeof h) == MMSYSERR_NOERROR &&
               waveOutWrite(out, &h, sizeof h) == MMSYSERR_NOERROR;
    }

    // Reads and decodes until a buffer is full or the sound ends.
    void fill() {
        while (!ended && pending.size() < bufferBytes) {
            DWORD flags = 0;
            LONGLONG time = 0;
            ComPtr<IMFSample> sample;
            if (FAILED(reader->ReadSample(kAudio, 0, nullptr, &flags, &time, &sample)) ||
                (flags & (MF_SOURCE_READERF_ERROR | MF_SOURCE_READERF_ENDOFSTREAM))) {
                ended = true;
                break;
            }
            ComPtr<IMFMediaBuffer> buffer;
            BYTE* bytes = nullptr;
            DWORD length = 0;
            // A successful read can come without a sample, for instance at a gap in the stream, so
            // this reads on instead of ending.
            if (!sample || FAILED(sample->ConvertToContiguousBuffer(&buffer)) ||
                FAILED(buffer->Lock(&bytes, nullptr, &length)))
                continue;
            pending.insert(pending.end(), bytes, bytes + length);
            buffer->Unlock();
        }
    }

    void run() {
        const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        try {
            while (!quit) {
                WAVEHDR* h = freeHeader();
                if (!h) {
                    // The event resets itself and may stand for several finished buffers, so the
                    // headers are scanned again after each wait. The timeout lets the loop notice
                    // quit even while the device is paused.
                    WaitForSingleObject(done, 50);
                    continue;
                }
                fill();
                if (!submit(*h, ended)) break;  // the end, or the device failed
            }
        } catch (...) {
            // Out of memory: the rest of the sound is not played.
        }
        if (com) CoUninitialize();
    }

    void startWorker() {
        // A worker that has run out of sound stays joinable, so play starts a new one only after
        // seek has joined it.
        if (worker.joinable()) return;
        quit = false;
        worker = std::thread([this] { run(); });
    }

    void stopWorker() {
        quit = true;
        if (worker.joinable()) worker.join();
    }
};

ClipSound::ClipSound() = default;
ClipSound::~ClipSound() = default;

bool ClipSound::open(const std::wstring& file) {
    close();
    auto s = std::make_unique<State>();
    ComPtr<IMFMediaType> want, got;
    if (FAILED(MFCreateSourceReaderFromURL(file.c_str(), nullptr, &s->reader)) ||
        FAILED(s->reader->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE)) ||
        FAILED(s->reader->SetStreamSelection(kAudio, TRUE)) || FAILED(MFCreateMediaType(&want)) ||
        FAILED(want->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio)) ||
        FAILED(want->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM)) ||
        FAILED(want->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16)) ||
        FAILED(s->reader->SetCurrentMediaType(kAudio, nullptr, want.Get())) ||
        FAILED(s->reader->GetCurrentMediaType(kAudio, &got)))
        return false;
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<WORD>(MFGetAttributeUINT32(got.Get(), MF_MT_AUDIO_NUM_CHANNELS, 0));
    f.nSamplesPerSec = MFGetAttributeUINT32(got.Get(), MF_MT_AUDIO_SAMPLES_PER_SECOND, 0);
    f.wBitsPerSample = 16;
    f.nBlockAlign = static_cast<WORD>(f.nChannels * 2);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    // Missing attributes read as 0 and are refused here, which also keeps the block size below
    // from being a zero divisor.
    if (f.nChannels == 0 || f.nChannels > 8 || f.nSamplesPerSec < 8000 || f.nSamplesPerSec > 384000) return false;
    s->done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!s->done || waveOutOpen(&s->out, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(s->done), 0, CALLBACK_EVENT) !=
                        MMSYSERR_NOERROR) {
        s->out = nullptr;
        return false;
    }
    // Buffers are queued while paused; play starts the device.
    waveOutPause(s->out);
    // A tenth of a second, rounded down to whole frames: 11025 Hz mono gives 22050 bytes a second,
    // 2205 a tenth, and 2204 after rounding to 2-byte frames.
    s->bufferBytes = std::max<DWORD>(f.nBlockAlign,
                                     f.nAvgBytesPerSec / kBufferDivisor / f.nBlockAlign * f.nBlockAlign);
    for (auto& d : s->data) d.resize(s->bufferBytes);
    s_ = std::move(s);
    return true;
}

void ClipSound::close() { s_.reset(); }

void ClipSound::play() {
    if (!s_) return;
    s_->startWorker();
    waveOutRestart(s_->out);
}

void ClipSound::pause() {
    if (s_) waveOutPause(s_->out);
}

// Takes the time in 100-nanosecond units, so 10,000,000 is one second. Sound already queued or
// decoded is dropped, and the device stays paused with no worker until play is called.
void ClipSound::seek(LONGLONG time) {
    if (!s_) return;
    State& s = *s_;
    s.stopWorker();
    waveOutReset(s.out);
    waveOutPause(s.out);
    s.pending.clear();
    s.ended = false;
    PROPVARIANT p;
    PropVariantInit(&p);
    p.vt = VT_I8;
    p.hVal.QuadPart = time;
    (void)s.reader->SetCurrentPosition(GUID_NULL, p);
}

}  // namespace qv::media::win32
