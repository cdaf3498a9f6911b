#include "media/LocalMedia.h"

#include <array>

#include "gfx/File.h"

namespace qv::media {

bool opensAsText(std::span<const std::uint8_t> head) {
    if (head.size() >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) head = head.subspan(3);
    // A file of a handful of bytes plays nothing either way; below this many
    // the check would only guess.
    constexpr std::size_t kFewest = 4;
    if (head.size() < kFewest) return false;
    for (std::size_t i = 0; i < head.size();) {
        const std::uint8_t b = head[i];
        if (b < 0x80) {
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') return false;
            ++i;
            continue;
        }
        // UTF-8: a lead byte and its continuation bytes; a sequence cut by
        // the end of the probe still counts as text.
        const std::size_t extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
        if (extra == 0 || b == 0xC0 || b == 0xC1) return false;
        for (std::size_t k = 1; k <= extra && i + k < head.size(); ++k)
            if ((head[i + k] & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

Status checkLocalMediaFile(const fs::path& path) {
    // Only a regular file is opened: a FIFO would hold the open for good.
    if (auto regular = regularFileSize(path); !regular) return Error{regular.error()};
    File in(path, File::Mode::Read);
    if (!in.isOpen()) return Error{"cannot open " + path.string()};
    std::array<std::uint8_t, kLocalMediaProbeBytes> head{};
    const std::size_t got = in.readSome(head.data(), head.size());
    if (opensAsText(std::span<const std::uint8_t>(head.data(), got)))
        return Error{"cannot open " + path.string() + ": a playlist or text file, not a local media file"};
    return {};
}

}  // namespace qv::media
