// Media Foundation is started once per process, on first use, and left
// running until the process ends.
#include <windows.h>
#include <mfapi.h>

#include <mutex>

#include "media/win32/Win32Media.h"

namespace qv::media::win32 {

bool startMediaFoundation() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_FULL)); });
    return started;
}

}  // namespace qv::media::win32
