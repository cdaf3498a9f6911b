#pragma once
// The Windows backend of the media services: pictures through the Windows
// Imaging Component, caption text through GDI, video clips through the Media
// Foundation source reader, sounds through MCI or decoded by Media Foundation
// into the wave device.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "gfx/Bitmap.h"
#include "gfx/Result.h"
#include "media/MediaService.h"
#include "media/PictureLoader.h"
#include "media/TextService.h"

namespace qv::media::win32 {

// UTF-8 <-> UTF-16 for the wide Windows calls.
std::wstring widen(const std::string& s);
std::string narrow(const std::wstring& s);

// Makes qv::media::loadPicture decode through WIC, on any thread (one that
// has no COM yet gets it on its first picture).
void installPictureDecoder();
// The formats WIC reads have a size of their own: a requested size, which
// only scalable pictures use, is ignored.
Result<gfx::Bitmap> decodeWithWic(std::span<const std::uint8_t> bytes, const PictureFormat& format,
                                  gfx::Size requested = {});

// Captions may be drawn on a worker thread while the GUI thread measures:
// the one device context is used by one thread at a time.
class GdiTextService final : public TTextService {
public:
    GdiTextService();
    ~GdiTextService() override;
    gfx::Size TextExtent(const gfx::Font& font, const std::string& text) override;
    void TextOut(gfx::Bitmap& canvas, int x, int y, const gfx::Font& font, const std::string& text) override;

private:
    gfx::Size extent(const gfx::Font& font, const std::string& text);

    std::mutex mutex_;
    void* dc_ = nullptr;  // a memory device context for measuring and drawing
};

// Starts Media Foundation for the process (once; later calls say whether
// that worked). COM must be initialised on the calling thread.
bool startMediaFoundation();

// A video clip player on the Media Foundation source reader, with the clip's
// sound. Open fails for files without a picture stream this system decodes.
std::unique_ptr<MediaPlayer> createMfVideoPlayer();

// A sound player that decodes through the Media Foundation source reader
// and plays through the wave device, reporting the end once the sound has
// been heard. Open fails for files without a sound this system decodes, and
// without a wave device.
std::unique_ptr<MediaPlayer> createReaderSoundPlayer();

// The players and timers of the GUI thread. A player takes video clips
// through Media Foundation, WAV and MIDI sounds through MCI, and other sounds
// (and what has no picture) through Media Foundation into the wave device,
// or MCI when that fails; a file none opens fails to open, and the slideshow
// or the playlist skips it.
class Win32MediaService final : public TMediaService {
public:
    std::unique_ptr<MediaPlayer> CreatePlayer() override;
    std::unique_ptr<TMediaTimer> CreateTimer() override;
    void ProcessMessages() override;
    std::int64_t TickCount() const override;
};

}  // namespace qv::media::win32
