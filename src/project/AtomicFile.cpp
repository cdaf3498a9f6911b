/*
 * Stages new content beside a file and swaps it in as the last step of commit(). create() resolves
 * the target and fills a State that moves along with the AtomicFile; it holds either a descriptor
 * of an unnamed file or the name of a temporary one, and commit() branches on which. Callers write
 * through file() and then call commit() once, since it closes the output first. A commit() that
 * returns early leaves committed false, and State's destructor then removes the temporary name, if
 * there is one.
 */
#include "project/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace qv::project {

namespace {

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

const char* kindName(fs::file_type t) {
    switch (t) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::character:
        case fs::file_type::block: return "a device";
        case fs::file_type::socket: return "a socket";
        default: return "not a regular file";
    }
}

// A free name beside the target: "." + its name + a number + ".tmp".
// create: make it (exclusively), or only find it (for a hard link).
Result<fs::path> freeSiblingName(const fs::path& target, bool create) {
    // The name has to be in the target's own folder, because a rename replaces a file in one step
    // only within one file system.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    auto n = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 1000; ++attempt, n = n * 6364136223846793005ull + 1442695040888963407ull) {
        const fs::path p = dir / ("." + target.filename().string() + "." + std::to_string(n % 1000000007ull) + ".tmp");
        if (create) {
            const int err = createExclusive(p);
            if (err == 0) return p;
            // Only a taken name is worth another try; other errors, such as a folder without write
            // permission, would come back for each name.
            if (err != EEXIST) break;
        } else {
            std::error_code ec;
            // symlink_status() sees the link itself, so a dangling link counts as taken. The name
            // is free only at this moment: commit() has to cope with somebody else taking it
            // first.
            if (!fs::exists(fs::symlink_status(p, ec))) return p;
        }
    }
    return Error{"cannot create a file in " + quoted(dir)};
}

}  // namespace

fs::perms newFilePermissions() {
#ifdef _WIN32
    return fs::perms::owner_read | fs::perms::owner_write;
#else
    // umask() can be read only by setting it. The mask belongs to the whole process, so the call
    // that restores it must follow at once. A mask of 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<fs::perms>(0666 & ~mask);
#endif
}

struct AtomicFile::State {
    fs::path target;
    File out;
    int fd = -1;       // the unnamed file, when the system has them
    fs::path named;    // otherwise the temporary file's name
    bool committed = false;

    ~State() {
        // The output is closed before the file is removed, since Windows does not normally delete
        // an open file.
        out.close();
#ifndef _WIN32
        if (fd >= 0) ::close(fd);
#endif
        if (!committed && !named.empty()) {
            std::error_code ec;
            fs::remove(named, ec);
        }
    }
};

Result<fs::path> followLinks(const fs::path& path) {
    fs::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
        fs::path next = fs::read_symlink(p, ec);
        if (ec) return Error{"cannot read the link " + quoted(p) + ": " + ec.message()};
        // A relative link counts from the folder it is in: "/a/b/link" pointing to "../c" leads to
        // "/a/b/../c".
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return Error{quoted(path) + " is a loop of links"};
}

AtomicFile::AtomicFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Moving leaves state_ null in the source, so file(), resolvedTarget() and commit() must not be
// called on it afterwards.
AtomicFile::AtomicFile(AtomicFile&&) noexcept = default;
AtomicFile& AtomicFile::operator=(AtomicFile&&) noexcept = default;
AtomicFile::~AtomicFile() = default;

File& AtomicFile::file() { return state_->out; }
const fs::path& AtomicFile::resolvedTarget() const { return state_->target; }

Result<AtomicFile> AtomicFile::create(const fs::path& target) {
    auto resolved = followLinks(target);
    if (!resolved) return Error{resolved.error()};
    std::error_code ec;
    const auto st = fs::status(*resolved, ec);
    if (fs::exists(st) && !fs::is_regular_file(st))
        return Error{"cannot write " + quoted(target) + ": it is " + kindName(st.type())};

    auto state = std::make_unique<State>();
    state->target = *resolved;
#if defined(__linux__) && defined(O_TMPFILE)
    {
        const fs::path dir = resolved->has_parent_path() ? resolved->parent_path() : fs::path(".");
        // Where the kernel or file system has no unnamed files, open() fails and the named file
        // below takes over. Mode 0600 keeps the content private until commit() sets the final
        // bits.
        state->fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (state->fd >= 0) {
            // A second handle to the same file, for writing. state->fd has to stay open past
            // out.close(), as an unnamed file is gone with its last descriptor.
            state->out = File("/proc/self/fd/" + std::to_string(state->fd), File::Mode::Write);
            if (!state->out) {
                ::close(state->fd);
                state->fd = -1;
            }
        }
    }
#endif
    if (state->fd < 0) {
        auto named = freeSiblingName(*resolved, true);
        if (!named) return Error{named.error()};
        // Recorded before the open, so that State's destructor removes the file if the open fails.
        state->named = *named;
        state->out = File(*named, File::Mode::Write);
        if (!state->out) return Error{"cannot create " + quoted(*named)};
    }
    return AtomicFile(std::move(state));
}

Status AtomicFile::commit(std::optional<fs::perms> perms) {
    State& s = *state_;
    if (!s.out.close()) return Error{"cannot write " + quoted(s.target)};
    std::error_code ec;
    if (!perms) {
        // Read now and not in create(), so the new file gets the bits the target has at the time
        // of the commit.
        const auto st = fs::status(s.target, ec);
        perms = fs::exists(st) ? st.permissions() : newFilePermissions();
    }
    fs::path staged = s.named;
#ifndef _WIN32
    if (s.fd >= 0) {
        // The bits and the data are settled before the file gets any name, so no incomplete file
        // can turn up in the folder.
        if (::fchmod(s.fd, static_cast<mode_t>(*perms)) != 0 || ::fsync(s.fd) != 0)
            return Error{"cannot write " + quoted(s.target)};
        // The unnamed file gets a name only now that it is complete.
        const std::string self = "/proc/self/fd/" + std::to_string(s.fd);
        int err = EEXIST;
        for (int attempt = 0; attempt < 10 && err == EEXIST; ++attempt) {
            auto name = freeSiblingName(s.target, false);
            if (!name) return Error{name.error()};
            staged = *name;
            // /proc/self/fd/N is itself a symbolic link, and AT_SYMLINK_FOLLOW makes linkat() link
            // the file behind it. linkat() does not overwrite: a name taken since
            // freeSiblingName() looked gives EEXIST and another round, and the target itself can
            // only be replaced by the rename below.
            err = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, staged.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        }
        if (err != 0) return Error{"cannot write " + quoted(s.target) + ": " + std::generic_category().message(err)};
        s.named = staged;  // removed by the destructor unless the rename succeeds
    } else {
        fs::permissions(staged, *perms, ec);
        // out is already closed, and fsync() needs a descriptor, so the file is opened once more.
        const int fd = ::open(staged.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
#else
    fs::permissions(staged, *perms, ec);
#endif
    fs::rename(staged, s.target, ec);
    if (ec) return Error{"cannot replace " + quoted(s.target) + ": " + ec.message()};
    s.committed = true;
    return Status::success();
}

Status writeFileAtomically(const fs::path& target, std::string_view bytes, std::optional<fs::perms> perms) {
    auto file = AtomicFile::create(target);
    if (!file) return Error{file.error()};
    // Until commit() renames, the target is untouched; on failure the staged content goes when
    // file is destroyed at the return.
    file->file().write(bytes);
    return file->commit(perms);
}

// Exclusive creation makes the test and the creation one step, so two processes cannot both get
// the same name. The file is left empty and closed; AtomicFile::create() opens it again by name.
int createExclusive(const fs::path& path) {
#ifdef _WIN32
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return errno;
    _close(fd);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    ::close(fd);
#endif
    return 0;
}

}  // namespace qv::project
