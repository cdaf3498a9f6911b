#pragma once
// A FIFO for tests of readers that must never wait on one. A reader that
// does wait in open() would hang its test for good; the FIFO lets it go after
// a while by opening its writing end, and says so, so that the test fails
// instead of hanging.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace qv::test {

class Fifo {
public:
    explicit Fifo(std::filesystem::path path) : path_(std::move(path)) {
        ok_ = ::mkfifo(path_.c_str(), 0600) == 0;
        watch_ = std::thread([this] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (done_) return;
            // Succeeds only while a reader waits in open(); it then reads
            // the end of the file.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released_ = true;
                ::close(fd);
            }
        });
    }
    ~Fifo() {
        done_ = true;
        watch_.join();
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool made() const { return ok_; }
    const std::filesystem::path& path() const { return path_; }
    // True when a reader had to be let go.
    bool readerWaited() const { return released_; }

private:
    std::filesystem::path path_;
    bool ok_ = false;
    std::atomic<bool> done_{false}, released_{false};
    std::thread watch_;
};

}  // namespace qv::test
#endif
