#pragma once
// One instance per title and user.
#include <string>

namespace qv::qtcommon {

// An exclusive lock on a file that the system releases when the process
// ends, however it ends.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& title);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // False when another process holds the lock.
    bool acquired() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace qv::qtcommon
