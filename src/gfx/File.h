#pragma once
// Binary files through the C library, the one place the portable core opens
// files. The C++ streams pull the whole locale machinery of libstdc++ into a
// static Windows program (most of a megabyte); FILE* costs next to nothing.
// Paths open as the system spells them: wide (_wfopen) on Windows, so names
// outside the ANSI code page open too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/FileSystem.h"
#include "gfx/Result.h"

namespace qv {

class File {
public:
    enum class Mode {
        Read,   // an existing file
        Write,  // created, or emptied when it exists
    };

    File() = default;
    File(const fs::path& path, Mode mode);
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool isOpen() const { return f_ != nullptr; }
    explicit operator bool() const { return isOpen() && !failed_; }

    // Exactly n bytes, or false (a short file or a read error).
    bool read(void* dst, std::size_t n);
    // Up to n bytes; fewer only at the end of the file or on an error.
    std::size_t readSome(void* dst, std::size_t n);
    bool write(const void* src, std::size_t n);
    bool write(std::string_view s) { return write(s.data(), s.size()); }
    bool write(std::span<const std::uint8_t> b) { return write(b.data(), b.size()); }

    // Moves to offset bytes from the start.
    bool seek(std::int64_t offset);
    std::int64_t tell();
    // The size in bytes (the position is kept), or -1.
    std::int64_t size();
    // True once a read has met the end of the file.
    bool atEnd() const;
    // Tells the file system that a file about to be written will hold size
    // bytes, so that it sets the room aside at once instead of write by
    // write. Only a hint: where the system cannot (or on Windows), nothing
    // happens. The file's length becomes size, so the caller must write
    // all of it or remove the file.
    void preallocate(std::int64_t size);

    // Flushes and closes; false when any write or the flush failed, so a
    // full disk is never reported as a saved file.
    bool close();
    // Flushes and cuts the file to size bytes (the position is kept).
    bool truncate(std::int64_t size);

    // Opens an outside file for reading as readRegularFile reads it (the
    // same checks, the same errors); size receives its length.
    static Result<File> openRegular(const fs::path& path, std::uint64_t maxBytes, std::uint64_t& size);

private:
    explicit File(std::FILE* f) : f_(f) {}
    std::FILE* f_ = nullptr;
    bool failed_ = false;
};

// The rest of an open file, from its position to its end (more than
// maxBytes: an error).
Result<std::string> readRest(File& f, std::uint64_t maxBytes = UINT64_MAX);
// The whole file. Fails when it cannot be opened or read, and when it holds
// more than maxBytes.
Result<std::string> readFileText(const fs::path& path, std::uint64_t maxBytes = UINT64_MAX);
Result<std::vector<std::uint8_t>> readFileBytes(const fs::path& path, std::uint64_t maxBytes = UINT64_MAX);
// Files that come from outside: a project, a picture, a sound or a readme
// the user chose, a path a project file names. They are read the way the
// package builder reads its media, so that no path can hang the program or
// exhaust its memory: the name is looked at first without following links;
// only a regular file is read (a link only when it leads to one), never a
// FIFO, device, socket or folder, and it is opened without waiting (a FIFO
// put in its place meanwhile is refused, not waited on); a file larger than
// maxBytes is refused before anything is read; a file that grows or shrinks
// while it is read is refused too. The error says which of these it was.
//
// The size of such a file, or why it would be refused: for files handed to
// a reader that opens them itself (the media player).
// What a file that is not a regular one is, for messages: "a folder", "a
// FIFO", "a device", "a socket".
std::string fileTypeName(fs::file_type t);

Result<std::uint64_t> regularFileSize(const fs::path& path, std::uint64_t maxBytes = UINT64_MAX);
Result<std::vector<std::uint8_t>> readRegularFile(const fs::path& path, std::uint64_t maxBytes);
Result<std::string> readRegularFileText(const fs::path& path, std::uint64_t maxBytes);

// Creates or replaces path with bytes (in place: see AtomicFile for a save
// that is never half done).
Status writeFile(const fs::path& path, std::span<const std::uint8_t> bytes);
inline Status writeFile(const fs::path& path, std::string_view text) {
    return writeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace qv
