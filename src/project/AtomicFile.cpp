#include "project/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace qv::project {

namespace {

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

long processId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(::getpid());
#endif
}

// The names this code gives a file on its way to the target: "." + the
// target's name + "." + the process id + "." + a number + ".tmp". Earlier
// versions wrote the same without the process id.
std::string stagedPrefix(const fs::path& target) { return "." + target.filename().string() + "."; }

// A free name beside the target. create: make it (exclusively), or only
// find it (for a hard link).
Result<fs::path> freeSiblingName(const fs::path& target, bool create) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = stagedPrefix(target) + std::to_string(processId()) + ".";
    auto n = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 1000; ++attempt, n = n * 6364136223846793005ull + 1442695040888963407ull) {
        const fs::path p = dir / (prefix + std::to_string(n % 1000000007ull) + ".tmp");
        if (create) {
            const int err = createExclusive(p);
            if (err == 0) return p;
            if (err != EEXIST) break;
        } else {
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(p, ec))) return p;
        }
    }
    return Error{"cannot create a file in " + quoted(dir)};
}

// The digits of s, or -1 when s is empty or holds anything else.
long long number(std::string_view s) {
    if (s.empty() || s.size() > 18) return -1;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

#ifndef _WIN32
bool processAlive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }
#endif

// Removes the staged files of saves of this target that were killed between
// giving the finished file its temporary name and renaming it over the
// target (a window no system call closes when the target exists). A name is
// ours only when it has our exact form and is a regular file of this user;
// it is stale when the process its name gives has ended (a name of an
// earlier version, without the id, when it is an hour old). On Windows a
// file that another save still has open cannot be removed, which is what
// keeps that save's file.
void sweepStaleStaged(const fs::path& target) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = stagedPrefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        const std::string_view middle = std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4);
        const auto dot = middle.find('.');
        const long long pid = dot == std::string_view::npos ? -1 : number(middle.substr(0, dot));
        const bool legacy = dot == std::string_view::npos && number(middle) >= 0;
        if (!legacy && (pid <= 0 || number(middle.substr(dot + 1)) < 0)) continue;
#ifndef _WIN32
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (legacy ? std::time(nullptr) - st.st_mtime < 3600 : processAlive(static_cast<long>(pid))) continue;
#else
        if (!legacy && pid == processId()) continue;
#endif
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

#ifndef _WIN32
// A link in a folder that everyone may write to and whose sticky bit lets
// only owners remove files is followed only when it belongs to this user or
// to the folder's owner: another user can plant one there, pointing at a
// file of ours that a save would then replace. The rule of the kernel's
// protected_symlinks, kept here whatever the system's setting (and for root,
// whom it does not stop otherwise).
Status checkLinkOwner(const fs::path& link) {
    struct stat ls {
    }, ds{};
    const fs::path dir = link.has_parent_path() ? link.parent_path() : fs::path(".");
    if (::lstat(link.c_str(), &ls) != 0 || ::stat(dir.c_str(), &ds) != 0) return Status::success();
    const bool shared = (ds.st_mode & S_ISVTX) && (ds.st_mode & S_IWOTH);
    if (shared && ls.st_uid != ::geteuid() && ls.st_uid != ds.st_uid)
        return Error{quoted(link) + " is a link of another user in a shared folder: it is not followed"};
    return Status::success();
}
#endif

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
    int fd = -1;     // the unnamed file, when the system has them
    fs::path named;  // otherwise the temporary file's name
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
#ifndef _WIN32
        if (auto st = checkLinkOwner(p); !st) return Error{st.error()};
#endif
        fs::path next = fs::read_symlink(p, ec);
        if (ec) return Error{"cannot read the link " + quoted(p) + ": " + ec.message()};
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
        return Error{"cannot write " + quoted(target) + ": it is " + fileTypeName(st.type())};

    sweepStaleStaged(*resolved);
    auto state = std::make_unique<State>();
    state->target = *resolved;
#if defined(__linux__) && defined(O_TMPFILE)
    {
        const fs::path dir = resolved->has_parent_path() ? resolved->parent_path() : fs::path(".");
        state->fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (state->fd >= 0) {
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
