#pragma once
// One instance per title and user.
#include <filesystem>
#include <string>

namespace qv::qtcommon {

// An exclusive lock on a file that the system releases when the process
// ends, however it ends.
class InstanceLock {
public:
    // The lock file goes into folder, or into the user's runtime folder
    // (the temporary folder when there is none) when folder is empty.
    explicit InstanceLock(const std::string& title, const std::filesystem::path& folder = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // False when another process holds the lock, or when it cannot be made.
    bool acquired() const { return fd_ >= 0; }
    // Why the lock file could not be made or locked, other than another
    // process holding it; empty otherwise.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace qv::qtcommon
