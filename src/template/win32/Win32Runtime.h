#pragma once
// Services of the Windows runtime shared by its forms: message boxes, the
// named mutex, the private temporary folder of a run, the program's paths,
// the install folders and the registry side of installing.
#include <windows.h>

#include <string>

#include "gfx/FileSystem.h"
#include "project/Prompt.h"
#include "template/Installer.h"

namespace qv::tmpl::win32 {

// Message boxes titled with the given title, owned by the given window.
class Win32Prompt : public Prompt {
public:
    explicit Win32Prompt(std::string title, HWND owner = nullptr) : title_(std::move(title)), owner_(owner) {}
    void setTitle(std::string title) { title_ = std::move(title); }
    void setOwner(HWND owner) { owner_ = owner; }
    void message(MessageKind kind, const std::string& text) override;
    using Prompt::ask;
    bool ask(const std::string& question, DefaultButton byDefault) override;

private:
    std::string title_;
    HWND owner_;
};

// The named mutex that admits one saver (or one preview) at a time.
class NamedMutex {
public:
    explicit NamedMutex(const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    // False when another process had created it first.
    bool acquired() const { return handle_ && !existed_; }

private:
    HANDLE handle_ = nullptr;
    bool existed_ = false;
};

// The program's own file, in its long form (a short 8.3 start path is
// expanded, so that the configuration file keeps one name).
fs::path programPath();

// Where installed savers go: the Windows folder when this program may write
// there, else a per-user folder (no administrator rights needed).
struct InstallLocation {
    fs::path folder;
    bool perUser = false;
};
InstallLocation installLocation();

// The uninstall entry (machine-wide or per user) and selecting the saver with
// the system's own install command.
class WindowsSaverRegistry : public SaverRegistry {
public:
    explicit WindowsSaverRegistry(bool perUser) : perUser_(perUser) {}
    Status registerSaver(const std::string& displayName, const fs::path& target) override;
    void unregisterSaver(const std::string& displayName, const fs::path& target) override;
    void selectSaver(const fs::path& target) override;

private:
    bool perUser_;
};

// The uninstall key below HKLM or HKCU.
std::wstring uninstallKey(const std::string& displayName);

// The lines of the batch file that deletes the program once it has exited,
// and then itself. The program's path is quoted, and percent signs are
// doubled so that the command interpreter does not expand them.
std::string deleteMeBatch(const std::string& programPathInBatchCodePage);
// Writes the batch file beside the program and starts it minimized.
void removeProgramAfterExit(const fs::path& program);

}  // namespace qv::tmpl::win32
