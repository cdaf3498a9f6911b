#include "template/win32/Win32Runtime.h"

#include <shlobj.h>

#include <vector>

#include "gfx/File.h"
#include "media/win32/Win32Media.h"

namespace qv::tmpl::win32 {

using media::win32::narrow;
using media::win32::widen;

// Blocks until the box is closed; a kind other than Error or Warning gets the information icon.
void Win32Prompt::message(MessageKind kind, const std::string& text) {
    const UINT icon = kind == MessageKind::Error     ? MB_ICONERROR
                      : kind == MessageKind::Warning ? MB_ICONWARNING
                                                     : MB_ICONINFORMATION;
    MessageBoxW(owner_, widen(text).c_str(), widen(title_).c_str(), MB_OK | icon | MB_SETFOREGROUND);
}

bool Win32Prompt::ask(const std::string& question, DefaultButton byDefault) {
    const UINT preset = byDefault == DefaultButton::No ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
    return MessageBoxW(owner_, widen(question).c_str(), widen(title_).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND | preset) == IDYES;
}

NamedMutex::NamedMutex(const std::string& name) {
    // FALSE leaves the mutex unowned: it is the existence of the name that carries the
    // information, not a lock.
    handle_ = CreateMutexW(nullptr, FALSE, widen(name).c_str());
    // CreateMutexW also succeeds when the name exists, so only the last error tells the two apart.
    // Read it before another API call can overwrite it.
    existed_ = GetLastError() == ERROR_ALREADY_EXISTS;
}

NamedMutex::~NamedMutex() {
    // The system drops the name once the last handle to it is closed, so the object must live as
    // long as the name should be seen.
    if (handle_) CloseHandle(handle_);
}

fs::path programPath() {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        // A path that does not fit is cut and n equals the buffer size, so only n < size proves it
        // whole. Otherwise the buffer doubles, 260 to 520 and so on, and the call is repeated.
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(buf.size() * 2);
    }
    const std::wstring shortForm(buf.begin(), buf.end());
    // The sizing call counts the terminating null, the second call does not; resizing to m drops
    // it. If either call fails, the path is returned as Windows first gave it.
    const DWORD n = GetLongPathNameW(shortForm.c_str(), nullptr, 0);
    if (n == 0) return fs::path(shortForm);
    std::wstring longForm(n, L'\0');
    const DWORD m = GetLongPathNameW(shortForm.c_str(), longForm.data(), n);
    longForm.resize(m);
    return fs::path(m ? longForm : shortForm);
}

namespace {

fs::path knownFolder(REFKNOWNFOLDERID id) {
    PWSTR p = nullptr;
    fs::path out;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &p))) out = p;
    // Freed on failure too, as the shell function requires; a null pointer is accepted.
    CoTaskMemFree(p);
    return out;
}

// Tests by creating a file, which takes permissions and read-only media into account together.
// CREATE_NEW never touches an existing file, and closing the handle deletes the probe.
bool folderWritable(const fs::path& folder) {
    const fs::path probe = folder / L"~qvprobe.tmp";
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

std::wstring quoted(const fs::path& p) { return L"\"" + p.wstring() + L"\""; }

}  // namespace

InstallLocation installLocation() {
    wchar_t windir[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryW(windir, MAX_PATH + 1);
    // A result above MAX_PATH is the size needed, not a length, and leaves no usable path in the
    // buffer.
    if (n > 0 && n <= MAX_PATH && folderWritable(windir)) return {windir, false};
    // Without rights to the Windows folder: the user's own program folder.
    fs::path local = knownFolder(FOLDERID_LocalAppData);
    if (local.empty()) local = fs::temp_directory_path();
    return {local / L"Quorvel" / L"Screen Savers", true};
}

std::wstring uninstallKey(const std::string& displayName) {
    return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + widen(displayName);
}

Status WindowsSaverRegistry::registerSaver(const std::string& displayName, const fs::path& target) {
    HKEY key = nullptr;
    const HKEY root = perUser_ ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    if (RegCreateKeyExW(root, uninstallKey(displayName).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return Error{"cannot write the uninstall entry"};
    // The path is quoted: Windows folders such as "Program Files" hold spaces.
    const std::wstring name = widen(displayName);
    const std::wstring command = quoted(target) + L" /U";
    auto setString = [&](const wchar_t* value, const std::wstring& s) {
        // The registry wants the size in bytes with the terminating null: a name of 4 characters
        // is stored as 10 bytes.
        return RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                              static_cast<DWORD>((s.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    };
    const bool ok = setString(L"DisplayName", name) && setString(L"UninstallString", command);
    RegCloseKey(key);
    if (!ok) return Error{"cannot write the uninstall entry"};
    return {};
}

void WindowsSaverRegistry::unregisterSaver(const std::string& displayName, const fs::path&) {
    // The entry is where the install put it: machine-wide or for this user.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY key = nullptr;
        // Opening only tests whether the entry exists under this root; a root without it is
        // skipped and the other is still tried.
        if (RegOpenKeyExW(root, uninstallKey(displayName).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        RegCloseKey(key);
        RegDeleteKeyW(root, uninstallKey(displayName).c_str());
    }
}

void WindowsSaverRegistry::selectSaver(const fs::path& target) {
    wchar_t windir[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(windir, MAX_PATH + 1);
    fs::path rundll = fs::path(windir) / L"rundll32.exe";
    std::error_code ec;
    if (!fs::exists(rundll, ec)) {
        wchar_t sysdir[MAX_PATH + 1] = {};
        GetSystemDirectoryW(sysdir, MAX_PATH + 1);
        rundll = fs::path(sysdir) / L"rundll32.exe";
    }
    // The display settings take the rest of the line as the saver's path.
    std::wstring cmd = quoted(rundll) + L" desk.cpl,InstallScreenSaver " + target.wstring();
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNOACTIVATE;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer, not a
    // constant. Nothing waits for the new process: closing both handles merely lets go of it.
    if (CreateProcessW(rundll.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

std::string deleteMeBatch(const std::string& p) {
    std::string escaped;
    for (char c : p) {
        escaped += c;
        if (c == '%') escaped += '%';
    }
    const std::string q = "\"" + escaped + "\"";
    return ":try\r\n"
           "del " +
           q +
           "\r\n"
           "if exist " +
           q +
           " goto try\r\n"
           "goto end\r\n"
           ":end\r\n"
           // The batch file's own full path, quoted: %0 alone breaks on spaces.
           "del \"%~f0\"\r\n";
}

void removeProgramAfterExit(const fs::path& program) {
    // The command interpreter reads batch files in the OEM code page; a name
    // that code page cannot spell is written in its short form instead.
    std::wstring path = program.wstring();
    BOOL lossy = FALSE;
    auto toOem = [&](const std::wstring& w) {
        const int n = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, w.c_str(), static_cast<int>(w.size()),
                                          nullptr, 0, nullptr, &lossy);
        std::string s(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, w.c_str(), static_cast<int>(w.size()), s.data(), n,
                            nullptr, &lossy);
        return s;
    };
    std::string oem = toOem(path);
    if (lossy) {
        wchar_t shortPath[MAX_PATH + 1] = {};
        if (GetShortPathNameW(path.c_str(), shortPath, MAX_PATH + 1)) oem = toOem(shortPath);
    }
    fs::path batch = program.parent_path() / L"_deleteme.bat";
    {
        if (!writeFile(batch, deleteMeBatch(oem))) {
            // A folder the user may not write: the batch file goes to the
            // temporary folder; it deletes itself all the same.
            batch = fs::temp_directory_path() / L"_deleteme.bat";
            (void)writeFile(batch, deleteMeBatch(oem));
        }
    }
    wchar_t sysdir[MAX_PATH + 1] = {};
    GetSystemDirectoryW(sysdir, MAX_PATH + 1);
    const fs::path cmdExe = fs::path(sysdir) / L"cmd.exe";
    // cmd /c strips the outer quotation marks and keeps the quoted path.
    std::wstring cmd = quoted(cmdExe) + L" /d /c \"" + quoted(batch) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(cmdExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, batch.parent_path().c_str(),
                       &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

}  // namespace qv::tmpl::win32

namespace qv::tmpl {

// The run folders' owners, for the portable run folder code.
long currentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

// Zero and negative ids are never alive. A process that may not be opened does exist, so access
// denied counts as alive; other failures count as gone. The exit code is checked as well because a
// process object can outlast its process while someone holds a handle.
bool processAlive(long pid) {
    if (pid <= 0) return false;
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
}

}  // namespace qv::tmpl
