#pragma once
// Installing a self-installing screen saver and uninstalling the installed
// copy. The copy goes into a per-user saver folder; the system side (the
// screen-saver daemon's list, choosing the default saver) is behind
// SaverRegistry.
#include <cstdint>
#include <functional>
#include <string>

#include "gfx/FileSystem.h"
#include "gfx/Result.h"

namespace qv {
class Prompt;
}

namespace qv::tmpl {

inline constexpr const char* kInstallTitle = "Installing Screen Saver";
inline constexpr const char* kOverwriteQuestion = "The destination has existed, overwrite it?";
inline constexpr const char* kInstallCompleted = "Installing Completed!";
inline constexpr const char* kInstallFailed = "Installing Failed! Please Try again!";
inline constexpr const char* kUninstallQuestion = "Are you sure you want to uninstall the product?";
inline constexpr const char* kUninstalled = "Uninstalled completely";
inline constexpr std::size_t kCopyChunk = 32769;

struct InstallPaths {
    std::string name;       // the program's file name without extension
    fs::path target;        // installDir / name + ".scr"
    fs::path targetConfig;  // target with ".ini"
};
InstallPaths installPaths(const fs::path& programPath, const fs::path& installDir);

// Where the system learns about installed savers.
class SaverRegistry {
public:
    virtual ~SaverRegistry() = default;
    // Records the saver (display name, installed file); an error fails the install.
    virtual Status registerSaver(const std::string& displayName, const fs::path& target) = 0;
    virtual void unregisterSaver(const std::string& displayName, const fs::path& target) = 0;
    // Makes the saver the one the system runs.
    virtual void selectSaver(const fs::path& target) = 0;
};

// Copies the saver to target in chunks and writes the copy's trailer with
// InstallKind 0, so that the copy is a standard screen saver. progress gets
// (bytes copied, total) after each chunk.
Status copySaverAsStandard(const fs::path& source, const fs::path& target,
                           const std::function<void(std::uint64_t, std::uint64_t)>& progress = {});

struct InstallRequest {
    std::string mode;        // "" from the dialog, "I" or "O" from the command line
    bool setDefault = true;  // the dialog's "Set as windows default screen saver."
    std::function<void(std::uint64_t, std::uint64_t)> progress;
};

// Installs programPath into installDir. False when declined or failed; a
// partly written copy stays as written. The question is asked with the
// title kInstallTitle, the uninstall question with the saver's name: hosts
// show their prompt with those titles.
bool install(const fs::path& programPath, const fs::path& installDir, const InstallRequest& request, Prompt& prompt,
             SaverRegistry& registry);

// The question asked when a saver of the same name is already installed
// while a freshly built saver is made the default; target path appended.
inline constexpr const char* kDefaultSaverExistsQuestion =
    "When application try to set this screen saver as your \n"
    "default screen saver, it must copy the screen saver to \n"
    "windows system directory, but a similar name file has \n"
    "existed in the directory, overwrite it?\n"
    "The file is ";

// Makes a built standard saver the user's screen saver: copies it byte for
// byte into installDir under its own file name (asking first when a file of
// that name is there), removes the old configuration file of that name, and
// registers and selects it. True when installed, false when the user kept
// the existing file; an error when the copy or the registration failed.
Result<bool> installAsDefault(const fs::path& saver, const fs::path& installDir, Prompt& prompt,
                              SaverRegistry& registry);

// Asks, then removes the registration, the configuration file and the
// program file itself. Where a running program's file cannot be deleted,
// removeProgram arranges its removal after exit (by default the file is
// unlinked at once). Returns false when the user declined.
bool uninstall(const fs::path& programPath, Prompt& prompt, SaverRegistry& registry,
               const std::function<void(const fs::path&)>& removeProgram = {});

}  // namespace qv::tmpl
