#pragma once
// Video frames as decoders hand them out: 8-bit Y'CbCr 4:2:0 in three planes
// (I420: Y, then Cb, then Cr, each chroma sample covering a 2 x 2 block), and
// their conversion to the engine's 32-bit bitmaps. Decoders pad every row of
// a plane (Wine's to 4 bytes, others to 16 or more), and frames of odd size
// have one more chroma row or column than half the picture: the reader must
// follow each plane's pitch, and never read past the buffer it was given.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "gfx/Bitmap.h"

namespace qv::gfx {

struct I420Planes {
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;  // Cb
    const std::uint8_t* v = nullptr;  // Cr
    int yPitch = 0;
    int chromaPitch = 0;
    int width = 0;
    int height = 0;
};

// The bytes a contiguous I420 buffer of this size and these pitches takes.
std::size_t i420BufferSize(int height, int yPitch, int chromaPitch);

// The planes of one contiguous I420 buffer of `length` bytes holding a
// width x height picture. yPitch 0 means the decoder did not say: the pitches
// are then those whose planes fill the buffer exactly, rows padded to 4 bytes
// or not padded at all; a buffer larger than both layouts is read with rows
// padded to 4 bytes. (A given yPitch implies a chroma pitch of half of it,
// as on decoders that report a pitch.) Nothing when the picture does not fit.
std::optional<I420Planes> i420Planes(const std::uint8_t* data, std::size_t length, int width, int height,
                                     int yPitch = 0);

// The colour matrices of video: BT.601 for standard definition, BT.709 for
// high definition (decoders that do not say which are read by the picture's
// height, as players do: 720 rows or more is high definition).
enum class YuvMatrix : std::uint8_t { Bt601, Bt709 };
inline YuvMatrix matrixForHeight(int height) { return height >= 720 ? YuvMatrix::Bt709 : YuvMatrix::Bt601; }

// Converts with the given matrix in studio range (Y 16 to 235, chroma 16 to
// 240) into out, resized to the picture's size.
void i420ToBitmap(const I420Planes& in, Bitmap& out, YuvMatrix matrix = YuvMatrix::Bt601);

}  // namespace qv::gfx
