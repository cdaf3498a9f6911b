// Sounds through MCI (the system's own player: WAV, MIDI, and MP3 or WMA
// through the MPEG device), timers through SetTimer. Each player has a
// message-only window that receives MCI's completion notifications. The
// service's players put the video clip player and the player of compressed
// sounds (ReaderSoundPlayer.cpp) in front of MCI.
//
// The wave device reports the end of a play once the last of the sound has
// been heard, so the playlist's Close and the next sound cut nothing. A Media
// Foundation media session (and the MPEG device) report the end when the last
// data reaches the audio renderer and then stop it: under Wine 8 that cuts the
// end of every sound, some 50 to 90 ms through a session and about 200 ms
// through the MPEG device.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <chrono>
#include <cwctype>

#include "media/ChoosingPlayer.h"
#include "media/LocalMedia.h"
#include "media/win32/SoundPlayer.h"
#include "media/win32/Win32Media.h"
#include "win32/MessageWindow.h"

namespace qv::media::win32 {
namespace {

using qv::win32::MessageWindow;

// Extensions that hold sound only; clips with pictures are not played here.
const wchar_t* deviceTypeFor(const std::string& extension) {
    const std::string e = lowerExtension(fs::u8path("x" + extension));
    if (e == "wav" || e == "wave") return L"waveaudio";
    if (e == "mid" || e == "midi" || e == "rmi") return L"sequencer";
    if (e == "mp3" || e == "mp2" || e == "wma" || e == "aif" || e == "aiff" || e == "au" || e == "snd")
        return L"mpegvideo";
    return nullptr;
}

class MciMediaPlayer final : public SoundPlayer {
public:
    MciMediaPlayer()
        : alias_(L"qvsnd" + std::to_wstring(++counter_)),
          window_([this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
              if (msg == MM_MCINOTIFY) {
                  const TMPNotifyValues v = wp == MCI_NOTIFY_SUCCESSFUL   ? TMPNotifyValues::nvSuccessful
                                            : wp == MCI_NOTIFY_SUPERSEDED ? TMPNotifyValues::nvSuperseded
                                            : wp == MCI_NOTIFY_ABORTED    ? TMPNotifyValues::nvAborted
                                                                          : TMPNotifyValues::nvFailure;
                  if (OnNotify) OnNotify(v);
                  return 0;
              }
              return DefWindowProcW(h, msg, wp, lp);
          }) {}
    ~MciMediaPlayer() override {
        OnNotify = nullptr;
        if (open_) send(L"close " + alias_);
    }


    Status Open() override {
        if (open_) send(L"close " + alias_);
        open_ = false;
        const fs::path path = fs::u8path(fileName_);
        const wchar_t* type = deviceTypeFor(path.extension().string());
        if (fileName_.empty() || !type) return Error{"cannot play " + fileName_ + " on this system"};
        if (Status local = checkLocalMediaFile(path); !local) return local;
        // Windows paths cannot hold a double quotation mark, so quoting is safe.
        if (!send(L"open \"" + path.wstring() + L"\" type " + type + L" alias " + alias_, false))
            return Error{"cannot open " + fileName_};
        open_ = true;
        send(L"set " + alias_ + L" time format milliseconds", false);
        return {};
    }
    Status Close() override {
        if (!open_) return Error{"not open"};
        open_ = false;
        return ok(send(L"close " + alias_));
    }
    Status Play() override { return ok(open_ && send(L"play " + alias_)); }
    Status Pause() override {
        if (!open_) return Error{"not open"};
        return ok(send((Mode() == TMPModes::mpPaused ? L"resume " : L"pause ") + alias_));
    }
    Status Stop() override { return ok(open_ && send(L"stop " + alias_)); }
    Status Rewind() override { return ok(open_ && send(L"seek " + alias_ + L" to start")); }

    TMPModes Mode() const override {
        if (!open_) return TMPModes::mpNotReady;
        const std::wstring m = query(L"status " + alias_ + L" mode");
        if (m == L"playing") return TMPModes::mpPlaying;
        if (m == L"paused") return TMPModes::mpPaused;
        if (m == L"seeking") return TMPModes::mpSeeking;
        if (m == L"recording") return TMPModes::mpRecording;
        if (m == L"open") return TMPModes::mpOpen;
        if (m == L"stopped") return TMPModes::mpStopped;
        return TMPModes::mpNotReady;
    }
    std::int64_t Length() const override { return number(L"status " + alias_ + L" length"); }
    std::int64_t Position() const override { return number(L"status " + alias_ + L" position"); }
    void SetPosition(std::int64_t position) override {
        if (open_) send(L"seek " + alias_ + L" to " + std::to_wstring(position), false);
    }

private:
    static Status ok(bool b) { return b ? Status{} : Status{Error{"the command failed"}}; }
    // Sends a command; with notify armed, its completion is reported.
    bool send(const std::wstring& command, bool useNotify = true) {
        std::wstring c = command;
        HWND callback = nullptr;
        if (useNotify && notify_) {
            c += L" notify";
            callback = window_.hwnd();
            notify_ = false;
        }
        return mciSendStringW(c.c_str(), nullptr, 0, callback) == 0;
    }
    std::wstring query(const std::wstring& command) const {
        wchar_t buf[128] = {};
        if (!open_ || mciSendStringW(command.c_str(), buf, 128, nullptr) != 0) return {};
        return buf;
    }
    std::int64_t number(const std::wstring& command) const {
        const std::wstring s = query(command);
        return s.empty() ? 0 : _wtoi64(s.c_str());
    }

    static inline std::atomic<int> counter_{0};
    std::wstring alias_;
    MessageWindow window_;
    bool open_ = false;
};

class Win32MediaTimer final : public TMediaTimer {
public:
    Win32MediaTimer()
        : window_([this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
              if (msg == WM_TIMER) {
                  if (OnTimer) OnTimer();
                  return 0;
              }
              return DefWindowProcW(h, msg, wp, lp);
          }) {}
    ~Win32MediaTimer() override { SetEnabled(false); }
    void SetInterval(int ms) override {
        interval_ = ms;
        if (enabled_) SetTimer(window_.hwnd(), 1, static_cast<UINT>(interval_), nullptr);
    }
    int Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override {
        enabled_ = enabled;
        if (enabled)
            SetTimer(window_.hwnd(), 1, static_cast<UINT>(interval_), nullptr);
        else
            KillTimer(window_.hwnd(), 1);
    }
    bool Enabled() const override { return enabled_; }

private:
    MessageWindow window_;
    int interval_ = 1000;
    bool enabled_ = false;
};

}  // namespace

std::unique_ptr<MediaPlayer> Win32MediaService::CreatePlayer() {
    auto player = std::make_unique<ChoosingPlayer>();
    auto type = [](const std::string& fileName) {
        const wchar_t* t = deviceTypeFor(fs::u8path(fileName).extension().string());
        return std::wstring(t ? t : L"");
    };
    // Files of the sound kinds are not tried as clips; any other is, and one
    // without a picture (an M4A sound, say) goes on to the sound players.
    player->add(createMfVideoPlayer(), [type](const std::string& fileName) { return type(fileName).empty(); });
    // WAV through the wave device, which plays to the end, and MIDI through
    // the sequencer; compressed sounds decoded by Media Foundation into the
    // wave device, and through the MPEG device when that fails.
    player->add(createReaderSoundPlayer(), [type](const std::string& fileName) {
        const std::wstring t = type(fileName);
        return t != L"waveaudio" && t != L"sequencer";
    });
    player->add(std::make_unique<MciMediaPlayer>());
    return player;
}
std::unique_ptr<TMediaTimer> Win32MediaService::CreateTimer() { return std::make_unique<Win32MediaTimer>(); }
void Win32MediaService::ProcessMessages() { qv::win32::PumpPending(); }
std::int64_t Win32MediaService::TickCount() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace qv::media::win32
