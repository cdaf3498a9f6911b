#include "qtcommon/UserFolders.h"

#include <QCoreApplication>
#include <cstdlib>

namespace qv::qtcommon {

namespace fs = std::filesystem;

fs::path saverInstallDir() {
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d) return fs::path(d) / "quorvel" / "savers";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".local" / "share" / "quorvel" / "savers";
}

fs::path xscreensaverSettingsFile() {
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".xscreensaver";
}

fs::path programPath() { return QCoreApplication::applicationFilePath().toStdString(); }

}  // namespace qv::qtcommon
