#pragma once
// Where the Qt programs find their own file and the per-user folders.
#include <filesystem>

namespace qv::qtcommon {

// The per-user folder installed savers go to.
std::filesystem::path saverInstallDir();
// The X screen-saver daemon's per-user settings file.
std::filesystem::path xscreensaverSettingsFile();
// The program's own file.
std::filesystem::path programPath();

}  // namespace qv::qtcommon
