#pragma once
// Clips and sounds are played from local files only. A media framework
// picks its demuxer from the content, not the name: a text playlist (HLS,
// DASH, Smooth Streaming, a shoutcast or ASX list, an SDP session) stored in
// a package as "sound.mp3" or "clip.mp4" makes it fetch the addresses the
// text names, so a package could reach the network and tell a server who
// played it. Every media file we play is binary from its first bytes, so any
// file that opens with text is refused before a player sees it.
#include <cstdint>
#include <span>
#include <string>

#include "gfx/FileSystem.h"
#include "gfx/Result.h"

namespace qv::media {

// How many leading bytes the check reads.
inline constexpr std::size_t kLocalMediaProbeBytes = 512;

// True when the bytes open like a text document (a playlist, a session
// description, markup): printable characters, white space and UTF-8 only,
// with at least a few of them. A byte-order mark is skipped.
bool opensAsText(std::span<const std::uint8_t> head);

// Refuses a media file that is not a regular one (gfx/File's
// regularFileSize: a FIFO would hold the player's open for good) or whose
// head opens as text; the message names the file. An unreadable file is an
// error too.
Status checkLocalMediaFile(const fs::path& path);

}  // namespace qv::media
