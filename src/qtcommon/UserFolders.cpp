#include "qtcommon/UserFolders.h"

#include <QCoreApplication>
#include <cstdlib>

namespace qv::qtcommon {

namespace fs = std::filesystem;

fs::path saverInstallDir() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory
    // convention says: it would install relative to the current folder.
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d && fs::path(d).is_absolute())
        return fs::path(d) / "quorvel" / "savers";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".local" / "share" / "quorvel" / "savers";
}

fs::path xscreensaverSettingsFile() {
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".xscreensaver";
}

fs::path programPath() { return QCoreApplication::applicationFilePath().toStdString(); }

}  // namespace qv::qtcommon
