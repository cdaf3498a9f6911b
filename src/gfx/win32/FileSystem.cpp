// qv::fs on Windows: paths as wide strings, operations through wide Win32
// calls (see gfx/FileSystem.h for why not std::filesystem).
#include "gfx/FileSystem.h"

#include <windows.h>

#include <cerrno>
#include <type_traits>
#include <vector>

namespace qv::fs {

namespace {

bool isSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// "C:" or "\\server" (two separators and a name).
std::size_t rootNameLength(std::wstring_view s) {
    // Only ASCII letters count as drives, so "1:" has no root name.
    if (s.size() >= 2 && s[1] == L':' && ((s[0] >= L'A' && s[0] <= L'Z') || (s[0] >= L'a' && s[0] <= L'z'))) return 2;
    // The third character must be a name's, so three leading separators are a plain root
    // directory. "\\server\share" gives 8, the length of "\\server"; the share belongs to the
    // relative part.
    if (s.size() >= 3 && isSeparator(s[0]) && isSeparator(s[1]) && !isSeparator(s[2])) {
        std::size_t i = 2;
        while (i < s.size() && !isSeparator(s[i])) ++i;
        return i;
    }
    return 0;
}

// Where the relative part starts: after the root name and its separators.
std::size_t rootLength(std::wstring_view s) {
    // All separators after the root name are skipped: "C:\a" gives 3, "C:a" gives 2 and "a" gives
    // 0.
    std::size_t i = rootNameLength(s);
    while (i < s.size() && isSeparator(s[i])) ++i;
    return i;
}

// Where the last element starts (the end, when the path ends in a separator).
std::size_t filenameStart(std::wstring_view s) {
    const std::size_t root = rootLength(s);
    // Searches backwards but stops at the root, so "C:a" yields "a" and "\\server" has no file
    // name.
    std::size_t i = s.size();
    while (i > root && !isSeparator(s[i - 1])) --i;
    return i;
}

// The view points into the caller's string, which must outlive it and stay unchanged meanwhile.
std::wstring_view filenameOf(std::wstring_view s) { return s.substr(filenameStart(s)); }

// Where the extension starts in a file name, or its size when it has none.
std::size_t extensionStart(std::wstring_view name) {
    if (name == L"." || name == L"..") return name.size();
    // A dot in front is part of the name: ".profile" has no extension, "a.tar.gz" has ".gz", and
    // "a." has just ".".
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring_view::npos || dot == 0 ? name.size() : dot;
}

// Folds Win32 errors into errno values. Code below branches on two of them: ENOENT decides what
// counts as missing, and EEXIST lets create_directory() accept a folder that is already there.
// Moving a code into or out of those groups changes that behaviour. Unlisted codes, zero included,
// become EIO, so a failed call is not mistaken for success.
int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_NOT_SUPPORTED: return ENOTSUP;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        default: return EIO;
    }
}

// Call this straight after the failing function, because another Win32 call may replace the
// thread's last error.
std::error_code lastError() { return {errnoOf(GetLastError()), std::generic_category()}; }

void throwIf(const std::error_code& ec, const char* what) {
    if (ec) throw std::system_error(ec, what);
}

// The throwing form of an operation: call(ec) is its error-code form, and an
// error it reports is thrown with the text what.
template <typename Call>
decltype(auto) orThrow(const char* what, Call&& call) {
    std::error_code ec;
    // A void result cannot be stored in a variable, so that case needs its own branch.
    if constexpr (std::is_void_v<std::invoke_result_t<Call&, std::error_code&>>) {
        call(ec);
        throwIf(ec, what);
    } else {
        // decltype(auto) keeps a reference a reference: operator++ gets back the iterator itself
        // and not a copy.
        decltype(auto) result = call(ec);
        throwIf(ec, what);
        return result;
    }
}

bool isNotFound(const std::error_code& ec) { return ec.value() == ENOENT; }

}  // namespace

// --- path ------------------------------------------------------------------

path::path(std::string_view utf8) {
    // MultiByteToWideChar treats a length of zero as an error, so the empty path is settled first.
    if (utf8.empty()) return;
    // The first call measures and the second converts. The length is passed explicitly, so utf8
    // need not end in a null and no terminator is counted in n.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    s_.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), s_.data(), n);
}

std::string path::string() const {
    if (s_.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, s_.data(), static_cast<int>(s_.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s_.data(), static_cast<int>(s_.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string path::generic_string() const {
    std::string out = string();
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

path u8path(std::string_view utf8) { return path(utf8); }

path& path::operator/=(const path& p) {
    const std::size_t pRootName = rootNameLength(p.s_);
    // An absolute p, or one on another root, replaces the whole path: "C:\a" / "D:b" gives "D:b".
    if (p.is_absolute() || (pRootName != 0 && p.root_name() != root_name())) return *this = p;
    // A p that starts at the root keeps only this path's root name: "C:\a" / "\b" gives "C:\b".
    if (p.has_root_directory()) {
        s_ = root_name().s_ + p.s_.substr(pRootName);
        return *this;
    }
    // The separator is added even when p is empty, so "a" / "" gives "a\". A p with the same root
    // name loses it: "C:\a" / "C:b" gives "C:\a\b".
    if (has_filename()) s_ += preferred_separator;
    s_ += p.s_.substr(pRootName);
    return *this;
}

path path::root_name() const { return path(s_.substr(0, rootNameLength(s_))); }

// Returns just the first separator, as it was written, however many follow the root name.
path path::root_directory() const {
    const std::size_t n = rootNameLength(s_);
    return n < s_.size() && isSeparator(s_[n]) ? path(s_.substr(n, 1)) : path();
}

path path::relative_path() const { return path(s_.substr(rootLength(s_))); }

path path::parent_path() const {
    const std::size_t root = rootLength(s_);
    // A bare root is its own parent, so a loop that walks upwards must stop when the path no
    // longer changes.
    if (root == s_.size()) return *this;
    // Cuts the last element and the separators before it, but not into the root: "C:\a\\b" gives
    // "C:\a", "C:\a" gives "C:\", and "a\b\" gives "a\b".
    std::size_t end = filenameStart(s_);
    while (end > root && isSeparator(s_[end - 1])) --end;
    return path(s_.substr(0, end));
}

path path::filename() const { return path(std::wstring(filenameOf(s_))); }

path path::stem() const {
    const std::wstring_view name = filenameOf(s_);
    return path(std::wstring(name.substr(0, extensionStart(name))));
}

path path::extension() const {
    const std::wstring_view name = filenameOf(s_);
    return path(std::wstring(name.substr(extensionStart(name))));
}

path& path::replace_extension(const path& replacement) {
    // The extension is the tail of the string, so shortening by its length removes it. "a.txt"
    // becomes "a.bak" with either "bak" or ".bak", and "a" with an empty replacement.
    s_.resize(s_.size() - extension().s_.size());
    if (!replacement.empty()) {
        if (replacement.s_.front() != L'.') s_ += L'.';
        s_ += replacement.s_;
    }
    return *this;
}

path& path::make_preferred() {
    for (wchar_t& c : s_)
        if (c == L'/') c = preferred_separator;
    return *this;
}

// Works on the text alone and does not ask the disk. Elements go onto a stack that ".." pops:
// "C:/a/./b/../c" keeps a, drops ".", pushes and pops b, then pushes c, giving "C:\a\c".
path path::lexically_normal() const {
    if (s_.empty()) return {};
    std::wstring out = root_name().s_;
    for (wchar_t& c : out)
        if (c == L'/') c = preferred_separator;
    const bool rooted = has_root_directory();
    if (rooted) out += preferred_separator;

    // These views point into s_, which stays untouched until the result is joined.
    std::vector<std::wstring_view> kept;
    bool trailing = false;  // the result ends in a separator: "a\." and "a\b\.." give "a\"
    const std::wstring_view rel = std::wstring_view(s_).substr(rootLength(s_));
    for (std::size_t i = 0; i < rel.size();) {
        std::size_t j = i;
        while (j < rel.size() && !isSeparator(rel[j])) ++j;
        const std::wstring_view element = rel.substr(i, j - i);
        std::size_t next = j;
        while (next < rel.size() && isSeparator(rel[next])) ++next;
        if (element == L".") {
            trailing = true;
        } else if (element == L"..") {
            // Only a real name can be cancelled. In a relative path "..\.." keeps both elements,
            // as the first leads to an unknown folder.
            if (!kept.empty() && kept.back() != L"..") {
                kept.pop_back();
                trailing = true;
            } else if (!rooted) {
                kept.push_back(element);  // nothing to go up from; above the root, ".." is dropped
            }
        } else {
            kept.push_back(element);
            trailing = next > j;
        }
        i = next;
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (k) out += preferred_separator;
        out += kept[k];
    }
    if (!kept.empty() && trailing && kept.back() != L"..") out += preferred_separator;
    // A relative path that cancels out entirely, such as "a\..", is the current folder, not the
    // empty path.
    if (out.empty()) out = L".";
    return path(std::move(out));
}

// Compares code units with both separators taken as equal, so "a/b" equals "a\b". Letter case and
// repeated separators still count, and a path sorts before its own extensions. Whether two paths
// reach the same file is a question for equivalent().
int path::compare(const path& other) const noexcept {
    const std::wstring& a = s_;
    const std::wstring& b = other.s_;
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t x = isSeparator(a[i]) ? L'\\' : a[i];
        const wchar_t y = isSeparator(b[i]) ? L'\\' : b[i];
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::wstring systemPath(const path& p) {
    // CreateDirectoryW's limit is 248 characters, the others' 260.
    constexpr std::size_t kPlainLimit = 240;
    const std::wstring& s = p.native();
    // Short paths go through as they are. So do relative ones, which the long-path prefix does not
    // allow, and paths that already carry it.
    if (s.size() < kPlainLimit || !p.is_absolute() || s.rfind(L"\\\\?\\", 0) == 0) return s;
    // Windows does not tidy a path behind the prefix: "/" , "." and ".." would be taken literally,
    // so they must be resolved here first.
    const std::wstring full = p.lexically_normal().native();
    if (full.size() >= 2 && full[1] == L':') return L"\\\\?\\" + full;
    return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\x
}

// --- operations ----------------------------------------------------------------

namespace {

// Clears ec on success. remove() and file_size() rely on this and do not clear it again.
bool attributesOf(const path& p, WIN32_FILE_ATTRIBUTE_DATA& data, std::error_code& ec) {
    if (GetFileAttributesExW(systemPath(p).c_str(), GetFileExInfoStandard, &data)) {
        ec.clear();
        return true;
    }
    ec = lastError();
    return false;
}

}  // namespace

file_status status(const path& p, std::error_code& ec) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A missing file is not_found, any other failure is none, and ec stays set in both cases.
    // Callers for whom a missing file is a normal answer must clear it, as exists() does.
    if (!attributesOf(p, data, ec)) return file_status(isNotFound(ec) ? file_type::not_found : file_type::none);
    // What the C runtime's stat reports: everyone reads, writes unless the
    // file is read-only.
    perms prms = perms::owner_read | perms::group_read | perms::others_read;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
        prms |= perms::owner_write | perms::group_write | perms::others_write;
    const bool folder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    if (folder) prms |= perms::owner_exec | perms::group_exec | perms::others_exec;
    return file_status(folder ? file_type::directory : file_type::regular, prms);
}

file_status status(const path& p) {
    std::error_code ec;
    const file_status s = status(p, ec);
    // A missing file does not throw here; its status is returned.
    if (s.type() == file_type::none) throwIf(ec, "cannot read a file's kind");
    return s;
}

path read_symlink(const path&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::operation_not_supported);
    return {};
}

bool exists(const path& p, std::error_code& ec) {
    const file_status s = status(p, ec);
    // ec stays set only when the answer is unknown; a file known to be missing gives false and no
    // error.
    if (s.type() == file_type::none) return false;
    ec.clear();
    return exists(s);
}

bool exists(const path& p) {
    return orThrow("cannot check whether a file exists", [&](std::error_code& ec) { return exists(p, ec); });
}

bool is_regular_file(const path& p, std::error_code& ec) { return is_regular_file(status(p, ec)); }
bool is_directory(const path& p, std::error_code& ec) { return is_directory(status(p, ec)); }

// status() throws when it cannot tell the kind, as these must.
bool is_regular_file(const path& p) { return is_regular_file(status(p)); }
bool is_directory(const path& p) { return is_directory(status(p)); }

bool is_empty(const path& p, std::error_code& ec) {
    const file_status s = status(p, ec);
    // A missing file is an error here, unlike in exists().
    if (ec) return false;
    if (is_directory(s)) {
        // The iterator skips "." and "..", so a folder holding nothing else is at its end straight
        // away.
        directory_iterator it(p, ec);
        return !ec && it == directory_iterator();
    }
    return file_size(p, ec) == 0;
}

bool is_empty(const path& p) {
    return orThrow("cannot check whether a file is empty", [&](std::error_code& ec) { return is_empty(p, ec); });
}

bool remove(const path& p, std::error_code& ec) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!attributesOf(p, data, ec)) {
        // Having nothing to remove is no error: the result is false with ec clear.
        if (isNotFound(ec)) ec.clear();
        return false;
    }
    const std::wstring name = systemPath(p);
    const bool folder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    // Folders and files need different calls, and RemoveDirectoryW takes only an empty folder.
    if (folder ? RemoveDirectoryW(name.c_str()) : DeleteFileW(name.c_str())) return true;
    ec = lastError();
    return false;
}

bool remove(const path& p) {
    return orThrow("cannot remove a file", [&](std::error_code& ec) { return remove(p, ec); });
}

std::uintmax_t remove_all(const path& p, std::error_code& ec) {
    const file_status s = status(p, ec);
    // Must come before the test of ec, because status() sets ec for a missing file too.
    if (s.type() == file_type::not_found) {
        ec.clear();
        return 0;
    }
    if (ec) return static_cast<std::uintmax_t>(-1);
    std::uintmax_t count = 0;
    if (is_directory(s)) {
        // Contents go first, since a folder must be empty to be removed. The first error ends the
        // walk, and what was removed until then stays removed.
        for (directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
            const std::uintmax_t n = remove_all(it->path(), ec);
            if (ec) return static_cast<std::uintmax_t>(-1);
            count += n;
        }
        // Catches a failure to open or continue the listing, which ends the loop just as the last
        // entry does.
        if (ec) return static_cast<std::uintmax_t>(-1);
    }
    if (!remove(p, ec) && ec) return static_cast<std::uintmax_t>(-1);
    // Counts p itself: a folder with two files gives 3.
    return count + 1;
}

std::uintmax_t remove_all(const path& p) {
    return orThrow("cannot remove a folder", [&](std::error_code& ec) { return remove_all(p, ec); });
}

bool create_directory(const path& p, std::error_code& ec) {
    if (CreateDirectoryW(systemPath(p).c_str(), nullptr)) {
        ec.clear();
        return true;
    }
    ec = lastError();
    std::error_code ignored;
    // The name may belong to a file, and then the error stands. An existing folder gives false
    // without an error. The separate code keeps status() from overwriting ec.
    if (ec.value() == EEXIST && is_directory(status(p, ignored))) ec.clear();
    return false;
}

bool create_directory(const path& p) {
    return orThrow("cannot make a folder", [&](std::error_code& ec) { return create_directory(p, ec); });
}

bool create_directories(const path& p, std::error_code& ec) {
    if (p.empty()) {
        ec.clear();
        return false;
    }
    const file_status s = status(p, ec);
    if (is_directory(s)) {
        ec.clear();
        return false;
    }
    if (exists(s)) {
        ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    const path parent = p.parent_path();
    // Parents are made first, from the top down. With only "C:\a" present, "C:\a\b\c" recurses to
    // "C:\a\b", whose parent exists, then makes b and c. A parent that is a bare root is not
    // created, which also ends the recursion.
    if (!parent.empty() && parent != p && !parent.relative_path().empty()) {
        create_directories(parent, ec);
        if (ec) return false;
    }
    return create_directory(p, ec);
}

bool create_directories(const path& p) {
    return orThrow("cannot make a folder", [&](std::error_code& ec) { return create_directories(p, ec); });
}

void rename(const path& from, const path& to, std::error_code& ec) {
    // An existing target file is replaced. Copying is not allowed as a fallback, so moving a file
    // to another volume fails with EXDEV.
    if (MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        ec.clear();
    else
        ec = lastError();
}

std::uintmax_t file_size(const path& p, std::error_code& ec) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!attributesOf(p, data, ec)) return static_cast<std::uintmax_t>(-1);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        ec = std::make_error_code(std::errc::is_a_directory);
        return static_cast<std::uintmax_t>(-1);
    }
    // The high half is widened before the shift, as 32 bits would lose it: high 1 and low 5 give
    // 4294967301.
    return (std::uintmax_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::uintmax_t file_size(const path& p) {
    return orThrow("cannot read a file's size", [&](std::error_code& ec) { return file_size(p, ec); });
}

namespace {

// The volume and file index of p, which name one file whatever path reaches it.
bool identityOf(const path& p, BY_HANDLE_FILE_INFORMATION& info, std::error_code& ec) {
    // FILE_FLAG_BACKUP_SEMANTICS opens folders too.
    HANDLE h = CreateFileW(systemPath(p).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ec = lastError();
        return false;
    }
    const bool ok = GetFileInformationByHandle(h, &info);
    // The error is read before CloseHandle, which could replace it.
    if (!ok) ec = lastError();
    CloseHandle(h);
    return ok;
}

}  // namespace

bool equivalent(const path& a, const path& b, std::error_code& ec) {
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    // If either path cannot be opened the result is false with ec set, so false alone does not
    // prove two different files.
    if (!identityOf(a, x, ec) || !identityOf(b, y, ec)) return false;
    ec.clear();
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow;
}

void permissions(const path& p, perms prms, std::error_code& ec) {
    const std::wstring name = systemPath(p);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        ec = lastError();
        return;
    }
    // Only the owner's write bit has an effect, because the read-only attribute is all that is
    // changed; the other bits of prms are ignored.
    const bool readOnly = (prms & perms::owner_write) == perms::none;
    const DWORD wanted = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                  : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
    if (wanted == attributes || SetFileAttributesW(name.c_str(), wanted))
        ec.clear();
    else
        ec = lastError();
}

void permissions(const path& p, perms prms) {
    orThrow("cannot change a file's permissions", [&](std::error_code& ec) { permissions(p, prms, ec); });
}

space_info space(const path& p, std::error_code& ec) {
    ULARGE_INTEGER available{}, total{}, free{};
    if (!GetDiskFreeSpaceExW(systemPath(p).c_str(), &available, &total, &free)) {
        ec = lastError();
        const auto unknown = static_cast<std::uintmax_t>(-1);
        return {unknown, unknown, unknown};
    }
    ec.clear();
    // The call reports available space first, while space_info takes capacity, free and available.
    // Available can be less than free where the user has a quota.
    return {total.QuadPart, free.QuadPart, available.QuadPart};
}

path temp_directory_path(std::error_code& ec) {
    wchar_t buf[MAX_PATH + 2];
    const DWORD n = GetTempPathW(MAX_PATH + 2, buf);
    // Zero is a failure; a value beyond the buffer is the size that would have been needed, and
    // buf then holds no path.
    if (n == 0 || n > MAX_PATH + 1) {
        ec = lastError();
        return {};
    }
    path p(std::wstring(buf, n));
    // GetTempPathW ends the folder with a separator; std::filesystem does not.
    std::wstring s = p.native();
    while (s.size() > 3 && isSeparator(s.back())) s.pop_back();
    // The loop above stops at three characters so that "C:\" keeps its separator; "C:" would mean
    // the current folder of that drive.
    p = path(std::move(s));
    if (!is_directory(status(p, ec))) {
        // status() has already set ec when the folder is missing; this covers a path that exists
        // but is a file.
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        return {};
    }
    ec.clear();
    return p;
}

path temp_directory_path() {
    return orThrow("there is no temporary folder", [](std::error_code& ec) { return temp_directory_path(ec); });
}

path absolute(const path& p, std::error_code& ec) {
    if (p.empty() || p.is_absolute()) {
        ec.clear();
        return p;
    }
    // Asked with no buffer, the call returns the length with the terminator; the second call
    // returns it without. For "C:\a" n is 5 and m is 4.
    const DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
    std::wstring out(n, L'\0');
    const DWORD m = n ? GetFullPathNameW(p.c_str(), n, out.data(), nullptr) : 0;
    // m reaches n only if the buffer was too small after all, as when the current folder changed
    // between the two calls.
    if (m == 0 || m >= n) {
        ec = lastError();
        return {};
    }
    out.resize(m);
    ec.clear();
    return path(std::move(out));
}

path absolute(const path& p) {
    return orThrow("cannot make a path absolute", [&](std::error_code& ec) { return absolute(p, ec); });
}

path current_path() {
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring out(n, L'\0');
    const DWORD m = n ? GetCurrentDirectoryW(n, out.data()) : 0;
    // Same two-call pattern as in absolute(): success means m is below n, and the terminator's
    // place is then cut off.
    if (m == 0 || m >= n) throw std::system_error(lastError(), "cannot read the current folder");
    out.resize(m);
    return path(std::move(out));
}

// --- directory_iterator ---------------------------------------------------------

struct directory_iterator::Search {
    HANDLE handle = INVALID_HANDLE_VALUE;
    path folder;
    WIN32_FIND_DATAW data{};
    ~Search() {
        // A search that failed to open is destroyed too, with nothing to close. Otherwise the
        // handle is closed when the last iterator sharing this search lets go of it.
        if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
    }
};

namespace {

// Matches exactly "." and "..", so names such as ".git" or "..." are listed.
bool isDots(const wchar_t* name) { return name[0] == L'.' && (!name[1] || (name[1] == L'.' && !name[2])); }

}  // namespace

directory_iterator::directory_iterator(const path& folder, std::error_code& ec) {
    auto search = std::make_shared<Search>();
    search->folder = folder;
    search->handle = FindFirstFileW(systemPath(folder / L"*").c_str(), &search->data);
    if (search->handle == INVALID_HANDLE_VALUE) {
        // search_ stays null, so after a failure the iterator is already at its end.
        ec = lastError();
        return;
    }
    ec.clear();
    search_ = std::move(search);
    // FindFirstFileW has already delivered an entry. It is used unless it is a dot entry; calling
    // increment() regardless would lose a real first entry.
    if (isDots(search_->data.cFileName))
        increment(ec);
    else
        entry_ = directory_entry(search_->folder / search_->data.cFileName);
}

directory_iterator::directory_iterator(const path& folder) {
    *this = orThrow("cannot list a folder", [&](std::error_code& ec) { return directory_iterator(folder, ec); });
}

directory_iterator& directory_iterator::increment(std::error_code& ec) {
    ec.clear();
    while (search_) {
        if (!FindNextFileW(search_->handle, &search_->data)) {
            // Running out of files is the normal end. Other errors end the iteration as well, so
            // loops must check ec to tell the two apart. It is read before reset(), which may
            // close the search and disturb the last error.
            if (GetLastError() != ERROR_NO_MORE_FILES) ec = lastError();
            search_.reset();
            entry_ = {};
            break;
        }
        if (!isDots(search_->data.cFileName)) {
            entry_ = directory_entry(search_->folder / search_->data.cFileName);
            break;
        }
    }
    return *this;
}

directory_iterator& directory_iterator::operator++() {
    return orThrow("cannot list a folder",
                   [this](std::error_code& ec) -> directory_iterator& { return increment(ec); });
}

}  // namespace qv::fs
