#pragma once
// The private folder of one run of the runtime: where its extracted media
// and its single-instance lock live. Runs keep these folders side by side in
// one folder of the user's, and a run killed before it could clean up leaves
// its folder there: the next run removes it once its owner is gone.
#include <string>

#include "gfx/FileSystem.h"
#include "gfx/Result.h"

namespace qv::tmpl {

// The folder the runs of this user keep their private folders and locks in:
// "quorvel" under XDG_RUNTIME_DIR when that names a folder, else a folder of
// this user's alone under the temporary folder (TMPDIR when it names a
// folder, else the system's). Made when missing; an error says why it cannot
// be used.
Result<fs::path> runFolderBase();
// The same folder on the disk: under TMPDIR (else /tmp) on POSIX systems,
// the temporary folder on Windows.
Result<fs::path> diskRunFolderBase();
// This process's private folder under diskRunFolderBase(), made on first
// use and removed when the process ends: where extraction puts what the
// runtime folder has no room for.
Result<fs::path> diskRunFolder();

// This process's id, and whether a process of the given id still runs (the
// Windows program defines these; POSIX systems have them here).
long currentProcessId();
bool processAlive(long pid);

class RunTempDir {
public:
    // Removes the folders of runs that have ended, then makes this run's.
    static Result<RunTempDir> make(const fs::path& base);

    RunTempDir(RunTempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    RunTempDir& operator=(RunTempDir&&) = delete;
    RunTempDir(const RunTempDir&) = delete;
    RunTempDir& operator=(const RunTempDir&) = delete;
    // Removes the folder with everything in it.
    ~RunTempDir();

    const fs::path& path() const { return path_; }

private:
    explicit RunTempDir(fs::path path) : path_(std::move(path)) {}
    fs::path path_;
};

}  // namespace qv::tmpl
