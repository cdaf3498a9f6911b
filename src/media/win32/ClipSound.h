#pragma once
// The sound of a video clip on Windows. A second source reader on the clip
// decodes its first audio stream to 16-bit PCM on a thread of its own, a few
// tenths of a second ahead, into the wave device, which the clip's player
// starts, pauses and moves along with its pictures. A clip without sound,
// or a machine without a sound device, plays silently.
#include <windows.h>

#include <memory>
#include <string>

namespace qv::media::win32 {

class ClipSound {
public:
    ClipSound();
    ~ClipSound();
    ClipSound(const ClipSound&) = delete;
    ClipSound& operator=(const ClipSound&) = delete;

    // False when the clip has no sound this system decodes or no device
    // plays it; the other calls then do nothing. Media Foundation must be
    // started.
    bool open(const std::wstring& file);
    void close();
    // Starts or resumes at the current place.
    void play();
    void pause();
    // Pauses and moves to the time (100 ns units from the start).
    void seek(LONGLONG time);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace qv::media::win32
