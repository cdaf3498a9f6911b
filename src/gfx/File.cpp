/*
 * Moves bytes between disk and memory over two reading routes and one writing route. The plain
 * route opens a FILE* and reads pieces until the stream ends, so a reported size is a hint there.
 * The route for outside files checks type and length first, then requires the content to match
 * that length exactly; on POSIX it checks the opened descriptor again. A File owns its stream and
 * remembers a failed write or close in failed_. Written data counts as saved once close() returns
 * true, so a writer has to call it and look at the answer.
 */
#include "gfx/File.h"

#include <cerrno>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include <io.h>
#endif
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qv {

namespace {

std::FILE* openFile(const fs::path& path, File::Mode mode) {
#ifdef _WIN32
    return _wfopen(fs::systemPath(path).c_str(), mode == File::Mode::Read ? L"rb" : L"wb");
#else
    return std::fopen(path.c_str(), mode == File::Mode::Read ? "rb" : "wb");
#endif
}

// Reads the rest of f into out, refusing more than maxBytes in all.
template <typename Bytes>
Status readRestInto(File& f, std::uint64_t maxBytes, Bytes& out) {
    // Both values are -1 on a File that did not open. The tests below then skip the size, the loop
    // reads nothing, and atEnd() turns the result into an error.
    const std::int64_t here = f.tell();
    const std::int64_t size = f.size();
    // What counts is the rest, not the whole file: at position 40 of a 100-byte file, 60 bytes are
    // held against maxBytes.
    if (size > here && static_cast<std::uint64_t>(size - here) > maxBytes) return Error{"the file is too large"};
    // The size is a hint only: some files (pipes, /proc) report none, and a
    // folder may report anything.
    if (size > here && size - here <= (std::int64_t{1} << 30)) out.reserve(static_cast<std::size_t>(size - here));
    constexpr std::size_t kPiece = 1 << 16;
    for (;;) {
        const std::size_t had = out.size();
        // The buffer grows by a full piece before the read and is cut back to what arrived. A
        // 70000-byte file takes two rounds: 65536 bytes, then 4464, which is short and ends the
        // loop.
        out.resize(had + kPiece);
        const std::size_t got = f.readSome(out.data() + had, kPiece);
        out.resize(had + got);
        // Repeated on the real count because the size may have been missing or wrong. The buffer
        // can pass the limit by at most one piece before this stops it.
        if (out.size() > maxBytes) return Error{"the file is too large"};
        if (got < kPiece) break;
    }
    // A short read means either the end or an error, and only the stream's flags tell them apart.
    // Without this test a read error would pass as a shorter file.
    if (!f.atEnd()) return Error{"cannot read the file"};
    return Status::success();
}

template <typename Bytes>
Result<Bytes> readWhole(const fs::path& path, std::uint64_t maxBytes) {
    File f(path, File::Mode::Read);
    if (!f) return Error{"cannot open " + path.string()};
    Bytes bytes;
    if (auto st = readRestInto(f, maxBytes, bytes); !st) return Error{st.error() + ": " + path.string()};
    return bytes;
}

Error notRegular(const fs::path& path, fs::file_type t) {
    return Error{path.string() + " is " + fileTypeName(t) + ", not a file that can be read"};
}

Error tooLarge(const fs::path& path, std::uint64_t size, std::uint64_t maxBytes) {
    return Error{path.string() + " is too large (" + std::to_string(size) + " bytes, at most " +
                 std::to_string(maxBytes) + " are read)"};
}

#ifndef _WIN32
fs::file_type typeOf(mode_t m) {
    if (S_ISREG(m)) return fs::file_type::regular;
    if (S_ISDIR(m)) return fs::file_type::directory;
    if (S_ISFIFO(m)) return fs::file_type::fifo;
    if (S_ISCHR(m)) return fs::file_type::character;
    if (S_ISBLK(m)) return fs::file_type::block;
    if (S_ISSOCK(m)) return fs::file_type::socket;
    return fs::file_type::unknown;
}

// The status of what path finally names: lstat first, stat only for a link.
Result<struct stat> outsideStatus(const fs::path& path) {
    struct stat st {};
    // The second call overwrites st with the link's target, so callers never see a link type. A
    // dangling link fails here.
    if (::lstat(path.c_str(), &st) != 0 || (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0))
        return Error{"cannot open " + path.string() + ": " + std::strerror(errno)};
    return st;
}

// An open descriptor of the regular file path names, never blocking in open.
Result<int> openRegularFd(const fs::path& path, std::uint64_t maxBytes, std::uint64_t& size) {
    auto st = outsideStatus(path);
    if (!st) return Error{st.error()};
    if (!S_ISREG(st->st_mode)) return notRegular(path, typeOf(st->st_mode));
    // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has taken the name since the
    // check above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Error{"cannot open " + path.string() + ": " + std::strerror(errno)};
    struct stat now {};
    // Device and inode together identify a file, so a mismatch means the name led to another file
    // between the two looks.
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != st->st_dev || now.st_ino != st->st_ino) {
        ::close(fd);
        return Error{path.string() + " changed while it was opened"};
    }
    size = static_cast<std::uint64_t>(now.st_size);
    if (size > maxBytes) {
        ::close(fd);
        return tooLarge(path, size, maxBytes);
    }
    return fd;
}
#endif

template <typename Bytes>
Result<Bytes> readRegular(const fs::path& path, std::uint64_t maxBytes) {
    std::uint64_t size = 0;
#ifndef _WIN32
    auto fd = openRegularFd(path, maxBytes, size);
    if (!fd) return Error{fd.error()};
    // Closes the descriptor on every return below, errors included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{*fd};
    Bytes bytes(static_cast<std::size_t>(size), 0);
    std::size_t got = 0;
    for (;;) {
        // One byte more than the size, to see that the file ends there.
        char more = 0;
        // Once the buffer is full, one extra byte is requested. For a 5-byte file, 5 bytes arrive,
        // then the extra read must return 0. A sixth byte means the file grew, and a 0 before the
        // fifth means it shrank. An empty file starts in this state.
        const bool tail = got == bytes.size();
        const ssize_t n = tail ? ::read(*fd, &more, 1) : ::read(*fd, bytes.data() + got, bytes.size() - got);
        // A signal interrupted the call before any data came, so the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Error{"cannot read " + path.string() + ": " + std::strerror(errno)};
        if (tail || n == 0) {
            if (tail && n == 0) break;
            return Error{"cannot read " + path.string() + ": it does not hold the size it reports"};
        }
        got += static_cast<std::size_t>(n);
    }
    return bytes;
#else
    auto known = regularFileSize(path, maxBytes);
    if (!known) return Error{known.error()};
    size = *known;
    File in(path, File::Mode::Read);
    if (!in) return Error{"cannot open " + path.string()};
    Bytes bytes(static_cast<std::size_t>(size), 0);
    char more = 0;
    if (!in.read(bytes.data(), bytes.size()) || in.readSome(&more, 1) != 0)
        return Error{"cannot read " + path.string() + ": it does not hold the size it reports"};
    return bytes;
#endif
}

}  // namespace

std::string fileTypeName(fs::file_type t) {
    switch (t) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::character:
        case fs::file_type::block: return "a device";
        case fs::file_type::socket: return "a socket";
        default: return "not a regular file";
    }
}

Result<std::uint64_t> regularFileSize(const fs::path& path, std::uint64_t maxBytes) {
#ifndef _WIN32
    auto st = outsideStatus(path);
    if (!st) return Error{st.error()};
    if (!S_ISREG(st->st_mode)) return notRegular(path, typeOf(st->st_mode));
    const auto size = static_cast<std::uint64_t>(st->st_size);
#else
    std::error_code ec;
    const auto st = fs::status(path, ec);
    if (ec) return Error{"cannot open " + path.string() + ": " + ec.message()};
    if (!fs::is_regular_file(st)) return notRegular(path, st.type());
    const auto size = static_cast<std::uint64_t>(fs::file_size(path, ec));
    if (ec) return Error{"cannot open " + path.string() + ": " + ec.message()};
#endif
    // A file of exactly maxBytes is accepted.
    if (size > maxBytes) return tooLarge(path, size, maxBytes);
    return size;
}

Result<File> File::openRegular(const fs::path& path, std::uint64_t maxBytes, std::uint64_t& size) {
#ifndef _WIN32
    auto fd = openRegularFd(path, maxBytes, size);
    if (!fd) return Error{fd.error()};
    // From here the stream owns the descriptor and fclose closes it. If fdopen fails, ownership
    // has not passed, hence the close below.
    std::FILE* f = ::fdopen(*fd, "rb");
    if (!f) {
        ::close(*fd);
        return Error{"cannot open " + path.string()};
    }
    return File(f);
#else
    auto known = regularFileSize(path, maxBytes);
    if (!known) return Error{known.error()};
    size = *known;
    File f(path, Mode::Read);
    if (!f) return Error{"cannot open " + path.string()};
    return f;
#endif
}

Result<std::vector<std::uint8_t>> readRegularFile(const fs::path& path, std::uint64_t maxBytes) {
    return readRegular<std::vector<std::uint8_t>>(path, maxBytes);
}

Result<std::string> readRegularFileText(const fs::path& path, std::uint64_t maxBytes) {
    return readRegular<std::string>(path, maxBytes);
}

File::File(const fs::path& path, Mode mode) : f_(openFile(path, mode)) {}

// The source is left closed and without a failure, so its destructor does nothing.
File::File(File&& other) noexcept
    : f_(std::exchange(other.f_, nullptr)), failed_(std::exchange(other.failed_, false)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The old stream's result is dropped here, as in the destructor. Call close() first when
        // it matters.
        close();
        f_ = std::exchange(other.f_, nullptr);
        failed_ = std::exchange(other.failed_, false);
    }
    return *this;
}

File::~File() { close(); }

bool File::read(void* dst, std::size_t n) { return readSome(dst, n) == n; }

std::size_t File::readSome(void* dst, std::size_t n) {
    if (!f_ || n == 0) return 0;
    return std::fread(dst, 1, n, f_);
}

bool File::write(const void* src, std::size_t n) {
    if (!f_ || failed_) return false;
    // A short write sets failed_ for good: later writes are refused and close() reports false,
    // even if the caller ignored this result.
    if (n != 0 && std::fwrite(src, 1, n, f_) != n) failed_ = true;
    return !failed_;
}

bool File::seek(std::int64_t offset) {
    if (!f_ || offset < 0) return false;
#ifdef _WIN32
    return _fseeki64(f_, offset, SEEK_SET) == 0;
#else
    return fseeko(f_, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

std::int64_t File::tell() {
    if (!f_) return -1;
#ifdef _WIN32
    return _ftelli64(f_);
#else
    return static_cast<std::int64_t>(ftello(f_));
#endif
}

std::int64_t File::size() {
    const std::int64_t here = tell();
    if (here < 0) return -1;
#ifdef _WIN32
    const bool atEnd = _fseeki64(f_, 0, SEEK_END) == 0;
#else
    const bool atEnd = fseeko(f_, 0, SEEK_END) == 0;
#endif
    const std::int64_t end = atEnd ? tell() : -1;
    // The position must be restored or the next read would start at the end, so failing to go back
    // counts as failing altogether.
    return seek(here) ? end : -1;
}

// fread returns a short count for both outcomes; the end flag without the error flag means the
// data is complete.
bool File::atEnd() const { return f_ && std::feof(f_) && !std::ferror(f_); }

void File::preallocate(std::int64_t size) {
#ifdef __linux__
    // fallocate itself, not posix_fallocate: where the file system cannot
    // reserve room, the latter writes the whole length once, which would
    // double the work this is meant to save.
    if (f_ && size > 0) (void)::fallocate(fileno(f_), 0, 0, static_cast<off_t>(size));
#else
    (void)size;
#endif
}

bool File::truncate(std::int64_t size) {
    // Buffered bytes must reach the file before the cut, otherwise a later flush could write them
    // past the new end.
    if (!f_ || failed_ || size < 0 || std::fflush(f_) != 0) return false;
#ifdef _WIN32
    return _chsize_s(_fileno(f_), size) == 0;
#else
    return ::ftruncate(fileno(f_), static_cast<off_t>(size)) == 0;
#endif
}

bool File::close() {
    if (!f_) return !failed_;
    // The error flag has to be read before fclose, after which the stream no longer exists.
    const bool flushed = std::fflush(f_) == 0 && !std::ferror(f_);
    const bool closed = std::fclose(f_) == 0;
    f_ = nullptr;
    const bool ok = flushed && closed && !failed_;
    // Kept so that a second close() gives the same answer as the first.
    failed_ = !ok;
    return ok;
}

Result<std::string> readRest(File& f, std::uint64_t maxBytes) {
    std::string text;
    if (auto st = readRestInto(f, maxBytes, text); !st) return Error{st.error()};
    return text;
}

Result<std::string> readFileText(const fs::path& path, std::uint64_t maxBytes) {
    return readWhole<std::string>(path, maxBytes);
}

Result<std::vector<std::uint8_t>> readFileBytes(const fs::path& path, std::uint64_t maxBytes) {
    return readWhole<std::vector<std::uint8_t>>(path, maxBytes);
}

Status writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    File f(path, File::Mode::Write);
    if (!f.isOpen()) return Error{"cannot create " + path.string()};
    // close() is part of the test because a full disk may show up only when the buffer is flushed.
    // If the write fails, the destructor closes the stream.
    if (!f.write(bytes) || !f.close()) return Error{"cannot write " + path.string()};
    return Status::success();
}

}  // namespace qv
