#include "package/ExtractBlock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

#include "gfx/BmpIO.h"
#include "package/BlockCodec.h"
#include "project/AtomicFile.h"

namespace qv::package {

namespace {

std::atomic<int> g_busy{0};

struct BusyGuard {
    BusyGuard() { ++g_busy; }
    ~BusyGuard() { --g_busy; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

// Names of the system's unique-name kind: "tmp" and up to four hex digits.
unsigned nextUniqueNumber() {
    static std::atomic<unsigned> counter{[] {
        std::random_device rd;
        return static_cast<unsigned>(
            rd() ^ static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    }()};
    return (counter++ & 0xFFFFu);
}

void removeQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// Removes a file on every way out unless it is handed to the caller.
struct FileGuard {
    fs::path path;
    bool keep = false;
    ~FileGuard() {
        if (!keep) removeQuietly(path);
    }
};

// Room a file of length bytes leaves free in its folder: as much again, up
// to 64 MB. The folder is often the runtime folder, a memory file system
// sized from the machine's memory; a small package INI must extract into a
// nearly full one, and a large clip must not take the last of it.
constexpr std::uint64_t kTempFolderReserve = std::uint64_t{64} << 20;

bool roomFor(const fs::path& folder, std::uint64_t length) {
    std::error_code ec;
    const auto space = fs::space(folder, ec);
    return ec || length + std::min(length, kTempFolderReserve) <= space.available;
}

// Media files are compressed already and barely shrink when stored; even
// uncompressed sound and pictures shrink a few times. A large block that
// inflates far beyond that holds no real media (it is padding, such as a
// gigabyte of zeros) and is not written out.
constexpr std::uint64_t kPlainMediaLength = std::uint64_t{64} << 20;
constexpr std::uint64_t kMaxMediaInflation = 32;

}  // namespace

std::optional<std::string> inflationRefusal(std::uint64_t length, std::uint64_t stored) {
    if (length > kPlainMediaLength && length > stored * kMaxMediaInflation)
        return "a block of " + std::to_string(stored) + " bytes inflates to " + std::to_string(length) +
               " bytes, which no media file does";
    return std::nullopt;
}

namespace {

// Why a block of this length may not be extracted in this mode, or nothing.
std::optional<std::string> refusal(int mode, std::uint64_t length, std::uint64_t stored) {
    if (mode != emFile && length > kMaxPictureBlockLength)
        return "a picture of " + std::to_string(length) + " bytes is larger than any picture this player decodes";
    if (auto why = inflationRefusal(length, stored)) return why;
    return std::nullopt;
}

}  // namespace

int extractBusyCount() { return g_busy.load(); }

// The stored extension comes from the package: it may only add an ending to
// a file name, never lead into another folder.
bool isPlainExtension(const std::string& ext) {
    if (ext.empty()) return true;
    if (ext[0] != '.' || ext == "." || ext == "..") return false;
    return std::none_of(ext.begin(), ext.end(),
                        [](char c) { return c == '/' || c == '\\' || c == ':' || c == '\0'; });
}

std::vector<std::uint8_t> savePictureAsBitmap(const gfx::Bitmap& picture) {
    return gfx::encodeBmp(picture, gfx::BmpWriteOptions{24, false});
}

Result<gfx::Bitmap> loadBmpPictureFile(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".bmp" && ext != ".dib") return Error{"Unknown picture file type or corrupted picture file."};
    return gfx::readBmpFile(path);
}

Result<fs::path> createUniqueTempFile(const fs::path& folder, const std::string& extension) {
    if (!isPlainExtension(extension)) return Error{"unsafe file extension"};
    for (int attempt = 0; attempt < 0x10000; ++attempt) {
        char name[16];
        std::snprintf(name, sizeof name, "tmp%X", nextUniqueNumber());
        fs::path p = folder / (std::string(name) + extension);
        const int err = project::createExclusive(p);
        if (err == 0) return p;
        if (err != EEXIST) return Error{"cannot create a temporary file in " + folder.string()};
    }
    return Error{"no free temporary file name in " + folder.string()};
}

BlockExtractor::BlockExtractor(fs::path packagePath, fs::path tempDir, PictureFileLoader loader)
    : package_(std::move(packagePath)), tempDir_(std::move(tempDir)), loader_(std::move(loader)) {
    if (tempDir_.empty()) {
        std::error_code ec;
        tempDir_ = fs::temp_directory_path(ec);
    }
    if (!loader_) loader_ = loadBmpPictureFile;
}

bool BlockExtractor::ExtractBlock(int mode, const std::string& extension, std::int32_t filePos, std::int32_t fileSize,
                                  std::string& fileName, std::optional<gfx::Bitmap>& picture) {
    if (filePos == -1 && fileSize == 0) return false;
    if (mode < emBitmap || mode > emPictureFile) return false;
    BusyGuard busy;
    try {
        if (cancelled()) return false;
        auto reader = PackageReader::open(package_);
        if (!reader) return false;
        reader->setCancelFlag(cancelled_.get());
        const BlockRef ref{filePos, fileSize};
        const auto length = reader->blockLength(ref);
        if (!length) return false;
        if (const auto why = refusal(mode, *length, static_cast<std::uint64_t>(fileSize) - kBlockHeaderSize)) {
            std::fprintf(stderr, "quorvel: block at %d refused: %s\n", static_cast<int>(filePos), why->c_str());
            return false;
        }

        if (mode == emBitmap) {
            auto bytes = reader->readBlock(ref);
            if (!bytes) return false;
            // A block stored without an extension is a Windows bitmap file image.
            auto bmp = gfx::decodeBmp(*bytes);
            if (!bmp || cancelled()) return false;
            picture = std::move(*bmp);
            return true;
        }

        // The temporary folder first, then the fallback when the first has
        // no room for the file or fails to take it; a stream that does not
        // inflate is not tried twice.
        std::optional<fs::path> placed;
        bool streamFailed = false;
        auto placeIn = [&](const fs::path& folder) {
            if (!roomFor(folder, *length)) {
                std::fprintf(stderr, "quorvel: no room for %u bytes in %s\n", static_cast<unsigned>(*length),
                             folder.string().c_str());
                return;
            }
            auto tmp = createUniqueTempFile(folder, extension);
            if (!tmp) return;
            FileGuard guard{*tmp};
            File out(*tmp, File::Mode::Write);
            if (!out) return;
            auto st = reader->inflateBlockToFile(ref, out);
            const bool stored = static_cast<bool>(out);
            if (out.close() && st.ok()) {
                guard.keep = true;
                placed = *tmp;
            } else {
                streamFailed = stored && !st.ok();
            }
        };
        placeIn(tempDir_);
        if (!placed && !streamFailed && !cancelled() && fallback_) {
            if (auto other = fallback_(); other && *other != tempDir_) placeIn(*other);
        }
        if (!placed) return false;
        const fs::path path = *placed;
        FileGuard guard{path};
        if (mode == emFile) {
            fileName = path.string();
            guard.keep = true;
            return true;
        }
        auto pic = loader_(path);
        if (!pic || cancelled()) return false;
        fileName = path.string();
        picture = std::move(*pic);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace qv::package
