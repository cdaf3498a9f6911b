/*
 * Wraps a C FILE* in a handle that owns it and can be moved but not copied, and builds whole-file
 * reads and writes on top. Reading goes through two templates shared by strings and byte vectors:
 * one opens the path, the other pulls in pieces until a read comes up short. A short write sets
 * failed_, which blocks later writes and makes close() return false. A writer must therefore call
 * close() and check it, because the destructor drops the result.
 */
#include "gfx/File.h"

#include <utility>

#ifdef __linux__
#include <fcntl.h>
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
    // On a stream that cannot seek, both values are -1, so the size tests are skipped and the loop
    // alone enforces maxBytes.
    const std::int64_t here = f.tell();
    const std::int64_t size = f.size();
    if (size > here && static_cast<std::uint64_t>(size - here) > maxBytes) return Error{"the file is too large"};
    // The size is a hint only: some files (pipes, /proc) report none, and a
    // folder may report anything.
    if (size > here && size - here <= (std::int64_t{1} << 30)) out.reserve(static_cast<std::size_t>(size - here));
    constexpr std::size_t kPiece = 1 << 16;
    for (;;) {
        const std::size_t had = out.size();
        out.resize(had + kPiece);
        // The pointer is taken after the resize, which may have moved the buffer. A 70000-byte
        // file gives 65536 bytes, then 4464, and the short piece ends the loop.
        const std::size_t got = f.readSome(out.data() + had, kPiece);
        out.resize(had + got);
        if (out.size() > maxBytes) return Error{"the file is too large"};
        if (got < kPiece) break;
    }
    // A short read can mean the end or an error; only the end of file without an error counts as
    // success.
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

}  // namespace

File::File(const fs::path& path, Mode mode) : f_(openFile(path, mode)) {}

// The source is left with no handle, so its destructor has nothing to close.
File::File(File&& other) noexcept
    : f_(std::exchange(other.f_, nullptr)), failed_(std::exchange(other.failed_, false)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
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
    // The failure sticks: bytes written after a gap would not make a valid file.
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
    // The position is put back even when the seek to the end failed; if that cannot be done, the
    // size is reported as -1 too.
    return seek(here) ? end : -1;
}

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

bool File::close() {
    // A repeated call returns the first call's result, which failed_ keeps.
    if (!f_) return !failed_;
    // ferror catches an earlier error that a successful flush would hide. fclose runs whatever the
    // flush returned, so the handle is released either way.
    const bool flushed = std::fflush(f_) == 0 && !std::ferror(f_);
    const bool closed = std::fclose(f_) == 0;
    f_ = nullptr;
    const bool ok = flushed && closed && !failed_;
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
    // When the write fails, close() is skipped here and the destructor closes the file, leaving
    // what was written on disk.
    if (!f.write(bytes) || !f.close()) return Error{"cannot write " + path.string()};
    return Status::success();
}

}  // namespace qv
