#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
// The suites that are cross-built run it under Wine too, on qv::fs's own
// Windows operations.
#include <random>
#include <string>
#include <vector>

#include "gfx/FileSystem.h"

namespace qv::test {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = qv::fs::temp_directory_path() / ("qv-test-" + std::to_string(rd()) + std::to_string(rd()));
        qv::fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        qv::fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const qv::fs::path& path() const { return path_; }
    qv::fs::path operator/(const qv::fs::path& name) const { return path_ / name; }
    // The names of the entries directly in the folder, in no set order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : qv::fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
        return names;
    }

private:
    qv::fs::path path_;
};

}  // namespace qv::test
