#include "template/RunTempDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qv::tmpl {

namespace {

constexpr const char* kRunPrefix = "run-";

[[maybe_unused]] bool isFolder(const char* path) {
    std::error_code ec;
    return path && *path && fs::path(path).is_absolute() && fs::is_directory(path, ec);
}

// Makes folder (one level) and checks that it is a folder of this user's
// that nobody else can write to: extracted media and the lock go there, and
// a folder another user made in a shared place could be swapped under us.
Result<fs::path> privateFolder(const fs::path& folder) {
#ifdef _WIN32
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (!fs::is_directory(folder, ec)) return Error{"cannot make the folder " + folder.string()};
    return folder;
#else
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Error{"cannot make the folder " + folder.string() + ": " + std::strerror(errno)};
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return Error{"cannot use the folder " + folder.string() + ": " + std::strerror(errno)};
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return Error{folder.string() + " is not a private folder of this user"};
    return folder;
#endif
}

}  // namespace

#ifndef _WIN32
long currentProcessId() { return static_cast<long>(::getpid()); }

bool processAlive(long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
#endif

Result<fs::path> diskRunFolderBase() {
#ifdef _WIN32
    // The temporary folder of Windows is the user's own already.
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return Error{"there is no temporary folder"};
    return privateFolder(temp / "quorvel");
#else
    const char* tmp = std::getenv("TMPDIR");
    const fs::path temp = isFolder(tmp) ? fs::path(tmp) : fs::path("/tmp");
    return privateFolder(temp / ("quorvel-" + std::to_string(::getuid())));
#endif
}

Result<fs::path> runFolderBase() {
#ifndef _WIN32
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); isFolder(runtime))
        return privateFolder(fs::path(runtime) / "quorvel");
#endif
    return diskRunFolderBase();
}

Result<fs::path> diskRunFolder() {
    // One per process, made on first use and removed at exit with its base
    // when nothing else is left there; two folders of one process would
    // share a name, and making the second removes the first.
    struct Disk {
        std::optional<RunTempDir> dir;
        std::string error;
        ~Disk() {
            if (!dir) return;
            const fs::path base = dir->path().parent_path();
            dir.reset();
            std::error_code ec;
            fs::remove(base, ec);  // only when empty
        }
    };
    static std::mutex m;
    static Disk disk;
    std::lock_guard lock(m);
    if (!disk.dir && disk.error.empty()) {
        auto base = diskRunFolderBase();
        // Where the runtime folder is the disk already, this process's
        // folder there is the one it runs in (and making another of the same
        // name would remove it).
        if (auto runtime = runFolderBase(); base && runtime && *runtime == *base)
            base = Error{"the runtime folder is on the disk already"};
        auto made = base ? RunTempDir::make(*base) : Result<RunTempDir>(Error{base.error()});
        if (made)
            disk.dir.emplace(std::move(*made));
        else
            disk.error = made.error();
    }
    if (!disk.dir) return Error{disk.error};
    return disk.dir->path();
}

Result<RunTempDir> RunTempDir::make(const fs::path& base) {
    const long self = currentProcessId();
    std::error_code ec;
    // Folders of runs that were killed: their owners are gone.
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kRunPrefix, 0) != 0) continue;
        char* rest = nullptr;
        const long pid = std::strtol(name.c_str() + std::strlen(kRunPrefix), &rest, 10);
        if (!rest || *rest != '\0' || pid <= 0) continue;
        if (pid == self || !processAlive(pid)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
    const fs::path folder = base / (kRunPrefix + std::to_string(self));
    if (!fs::create_directory(folder, ec) || ec)
        return Error{"cannot make the folder " + folder.string() + (ec ? ": " + ec.message() : std::string())};
    return RunTempDir(folder);
}

RunTempDir::~RunTempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace qv::tmpl
