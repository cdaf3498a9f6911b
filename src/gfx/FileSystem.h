#pragma once
// Paths and file operations of the portable core, as qv::fs.
//
// On Linux qv::fs is std::filesystem itself. On Windows it is a small
// replacement with the same names and meanings for the part the core uses:
// libstdc++'s std::filesystem::path converts narrow strings through the
// locale machinery, and linking any of it brings every standard facet and
// the file streams into a static program (about 800 KB of a saver that
// should cost little more than its media). Here a path holds the wide
// native string, narrow strings are UTF-8 both ways (as in the INI files),
// and the operations are wide Win32 calls. Errors come back as
// std::error_code in the generic category (errno values), like libstdc++'s.
#ifndef _WIN32

#include <filesystem>

namespace qv {
namespace fs = std::filesystem;
}  // namespace qv

#else

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace qv::fs {

class path {
public:
    using value_type = wchar_t;
    using string_type = std::wstring;
    static constexpr value_type preferred_separator = L'\\';

    path() = default;
    path(std::wstring s) : s_(std::move(s)) {}
    path(std::wstring_view s) : s_(s) {}
    path(const wchar_t* s) : s_(s) {}
    // Narrow strings are UTF-8.
    path(std::string_view utf8);
    path(const std::string& utf8) : path(std::string_view(utf8)) {}
    path(const char* utf8) : path(std::string_view(utf8)) {}
    path(std::u8string_view utf8) : path(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size())) {}
    path(const char8_t* utf8) : path(std::u8string_view(utf8)) {}

    const std::wstring& native() const noexcept { return s_; }
    const wchar_t* c_str() const noexcept { return s_.c_str(); }
    std::wstring wstring() const { return s_; }
    std::string string() const;          // UTF-8
    std::string generic_string() const;  // UTF-8, with "/" between the elements
    bool empty() const noexcept { return s_.empty(); }
    void clear() noexcept { s_.clear(); }

    path& operator/=(const path& p);
    friend path operator/(path a, const path& b) { return a /= b; }

    path root_name() const;
    path root_directory() const;
    path relative_path() const;
    path parent_path() const;
    path filename() const;
    path stem() const;
    path extension() const;
    bool has_root_name() const { return !root_name().empty(); }
    bool has_root_directory() const { return !root_directory().empty(); }
    bool has_relative_path() const { return !relative_path().empty(); }
    bool has_parent_path() const { return !parent_path().empty(); }
    bool has_filename() const { return !filename().empty(); }
    bool has_stem() const { return !stem().empty(); }
    bool has_extension() const { return !extension().empty(); }
    // A drive or server and a root folder: "C:\x", "\\server\share".
    bool is_absolute() const { return has_root_name() && has_root_directory(); }
    bool is_relative() const { return !is_absolute(); }

    path& replace_extension(const path& replacement = {});
    path& make_preferred();
    // "." and "a\.." removed, separators made "\", as std::filesystem does.
    path lexically_normal() const;

    // Equal when equal element by element: "/" and "\" are the same separator.
    int compare(const path& other) const noexcept;
    friend bool operator==(const path& a, const path& b) noexcept { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const path& a, const path& b) noexcept { return a.compare(b) <=> 0; }

    // Quoted, as std::filesystem prints paths (test messages).
    template <typename Stream>
    friend Stream& operator<<(Stream& out, const path& p) {
        out << '"' << p.string() << '"';
        return out;
    }

private:
    std::wstring s_;
};

path u8path(std::string_view utf8);

// The string to hand to wide system calls for p. Long absolute paths get the
// "\\?\" prefix, which lifts the 260-character limit of the plain form (and
// with it the system's own clean-up of "." and "/", done here instead).
std::wstring systemPath(const path& p);

enum class file_type : signed char {
    none = 0,
    not_found = -1,
    regular = 1,
    directory,
    symlink,
    block,
    character,
    fifo,
    socket,
    unknown,
};

enum class perms : unsigned {
    none = 0,
    owner_read = 0400,
    owner_write = 0200,
    owner_exec = 0100,
    owner_all = 0700,
    group_read = 040,
    group_write = 020,
    group_exec = 010,
    group_all = 070,
    others_read = 04,
    others_write = 02,
    others_exec = 01,
    others_all = 07,
    all = 0777,
    set_uid = 04000,
    set_gid = 02000,
    sticky_bit = 01000,
    mask = 07777,
    unknown = 0xFFFF,
};
constexpr perms operator|(perms a, perms b) { return perms(unsigned(a) | unsigned(b)); }
constexpr perms operator&(perms a, perms b) { return perms(unsigned(a) & unsigned(b)); }
constexpr perms operator^(perms a, perms b) { return perms(unsigned(a) ^ unsigned(b)); }
constexpr perms operator~(perms a) { return perms(~unsigned(a) & unsigned(perms::mask)); }
constexpr perms& operator|=(perms& a, perms b) { return a = a | b; }
constexpr perms& operator&=(perms& a, perms b) { return a = a & b; }

class file_status {
public:
    explicit file_status(file_type t = file_type::none, perms p = perms::unknown) : type_(t), perms_(p) {}
    file_type type() const noexcept { return type_; }
    perms permissions() const noexcept { return perms_; }

private:
    file_type type_;
    perms perms_;
};

struct space_info {
    std::uintmax_t capacity;
    std::uintmax_t free;
    std::uintmax_t available;
};

// Links are followed: Windows savers never make them, and libstdc++ on
// Windows does not tell them apart either.
file_status status(const path& p, std::error_code& ec);
file_status status(const path& p);
inline file_status symlink_status(const path& p, std::error_code& ec) { return status(p, ec); }
// Always fails with operation_not_supported (no links: see status).
path read_symlink(const path& p, std::error_code& ec);

inline bool exists(file_status s) { return s.type() != file_type::none && s.type() != file_type::not_found; }
inline bool is_regular_file(file_status s) { return s.type() == file_type::regular; }
inline bool is_directory(file_status s) { return s.type() == file_type::directory; }
inline bool is_symlink(file_status s) { return s.type() == file_type::symlink; }
bool exists(const path& p, std::error_code& ec);
bool exists(const path& p);
bool is_regular_file(const path& p, std::error_code& ec);
bool is_regular_file(const path& p);
bool is_directory(const path& p, std::error_code& ec);
bool is_directory(const path& p);
// An empty file or a folder with nothing in it.
bool is_empty(const path& p, std::error_code& ec);
bool is_empty(const path& p);

// False, and no error, when there was nothing to remove.
bool remove(const path& p, std::error_code& ec);
bool remove(const path& p);
// How many files and folders were removed; -1 on an error.
std::uintmax_t remove_all(const path& p, std::error_code& ec);
std::uintmax_t remove_all(const path& p);
// False, and no error, when the folder exists already.
bool create_directory(const path& p, std::error_code& ec);
bool create_directory(const path& p);
bool create_directories(const path& p, std::error_code& ec);
bool create_directories(const path& p);
// Replaces an existing file at to.
void rename(const path& from, const path& to, std::error_code& ec);
std::uintmax_t file_size(const path& p, std::error_code& ec);
std::uintmax_t file_size(const path& p);
// The same file, reached by two names.
bool equivalent(const path& a, const path& b, std::error_code& ec);
// Only the read-only attribute follows owner_write.
void permissions(const path& p, perms prms, std::error_code& ec);
void permissions(const path& p, perms prms);
space_info space(const path& p, std::error_code& ec);
path temp_directory_path(std::error_code& ec);
path temp_directory_path();
path absolute(const path& p, std::error_code& ec);
path absolute(const path& p);
path current_path();

class directory_entry {
public:
    directory_entry() = default;
    explicit directory_entry(fs::path p) : path_(std::move(p)) {}
    const fs::path& path() const noexcept { return path_; }
    operator const fs::path&() const noexcept { return path_; }
    bool is_directory() const { return fs::is_directory(path_); }
    bool is_regular_file() const { return fs::is_regular_file(path_); }

private:
    fs::path path_;
};

// The entries of one folder, without "." and "..", in the system's order.
class directory_iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = directory_entry;
    using difference_type = std::ptrdiff_t;
    using pointer = const directory_entry*;
    using reference = const directory_entry&;

    directory_iterator() noexcept = default;
    explicit directory_iterator(const path& folder);
    directory_iterator(const path& folder, std::error_code& ec);

    const directory_entry& operator*() const { return entry_; }
    const directory_entry* operator->() const { return &entry_; }
    directory_iterator& increment(std::error_code& ec);
    directory_iterator& operator++();
    friend bool operator==(const directory_iterator& a, const directory_iterator& b) noexcept {
        return a.search_ == b.search_;
    }

private:
    struct Search;
    std::shared_ptr<Search> search_;  // shared by copies, as std::filesystem's is; none at the end
    directory_entry entry_;
};
inline directory_iterator begin(directory_iterator it) noexcept { return it; }
inline directory_iterator end(const directory_iterator&) noexcept { return {}; }

}  // namespace qv::fs

#endif
