/*
 * The constructor builds a file name from the title and the user id, opens that file and takes a
 * non-blocking flock on it. The open descriptor in fd_ is the lock itself: a negative value means
 * not acquired, and closing it gives the lock up.
 */
#include "qtcommon/InstanceLock.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace qv::qtcommon {

namespace fs = std::filesystem;

namespace {

fs::path runtimeDir() {
    if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d && fs::is_directory(d)) return d;
    std::error_code ec;
    return fs::temp_directory_path(ec);
}

std::string fileSafe(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return out;
}

}  // namespace

InstanceLock::InstanceLock(const std::string& title, const std::filesystem::path& folder) {
    const fs::path file = (folder.empty() ? runtimeDir() : folder) /
                          ("quorvel-" + fileSafe(title) + "-" + std::to_string(::getuid()) + ".lock");
    // An existing file is opened as it is, since only the flock counts, not the file's presence.
    // O_NOFOLLOW refuses a symbolic link under that name.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        // Not a second copy: the lock cannot be had at all.
        error_ = "cannot make the lock file " + file.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK leaves error_ empty, so callers can tell another holder from a real failure.
        if (errno != EWOULDBLOCK) error_ = "cannot lock " + file.string() + ": " + std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

}  // namespace qv::qtcommon
