#pragma once
// A new version of a file that nobody sees until it is complete. The bytes go
// to an unnamed file in the target's folder (on Linux, O_TMPFILE: nothing is
// left behind when the process is killed); commit() links it under a
// temporary name and renames it over the target, so the target is always the
// old file or the new one, whole.
//
// A kill between that link and the rename leaves the temporary name behind:
// the next save of the same target removes it once the process that made it
// has ended.
//
// The target is what a save means: a symbolic link is followed to the file
// it names (the link stays a link), and a target that exists but is not a
// regular file (a device, a FIFO, a folder) is refused, never replaced. A
// link that another user planted in a shared sticky folder (/tmp) is never
// followed.
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "gfx/File.h"
#include "gfx/FileSystem.h"
#include "gfx/Result.h"

namespace qv::project {

class AtomicFile {
public:
    // Opens the unnamed file beside the target (after following links).
    static Result<AtomicFile> create(const fs::path& target);

    AtomicFile(AtomicFile&&) noexcept;
    AtomicFile& operator=(AtomicFile&&) noexcept;
    ~AtomicFile();  // discards what was written unless committed

    // Where the new content goes.
    File& file();
    // The file that will be replaced: the target with links followed.
    const fs::path& resolvedTarget() const;

    // Flushes to disk and puts the file in place. perms: the permission bits
    // the new file gets; by default those of the file it replaces (or 0644
    // less the umask for a new one).
    Status commit(std::optional<fs::perms> perms = std::nullopt);

private:
    struct State;
    explicit AtomicFile(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The permission bits a newly created file gets (0666 less the umask).
fs::perms newFilePermissions();

// Follows symbolic links (relative ones against their folder) to the path
// they finally name, which need not exist. Fails on a loop, and on a link in
// a sticky folder that everyone may write to when neither this user nor the
// folder's owner owns it.
Result<fs::path> followLinks(const fs::path& path);

// Creates path only when nothing of that name exists (never following or
// replacing what is there); returns 0, or the errno of the failure.
int createExclusive(const fs::path& path);

// Whole-file convenience: writes bytes to target through an AtomicFile.
Status writeFileAtomically(const fs::path& target, std::string_view bytes,
                           std::optional<fs::perms> perms = std::nullopt);

}  // namespace qv::project
