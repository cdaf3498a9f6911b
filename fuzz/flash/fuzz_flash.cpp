// Flash movie headers and EPS previews are outside input: any bytes must give
// a size or an error, never a read outside the buffer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "media/FlashSize.h"
#include "media/PictureLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)qv::media::flashSizeFromBytes(bytes);
    if (size >= 9) (void)qv::media::flashRectSize(bytes.first(9));
    const auto preview = qv::media::epsTiffPreview(bytes);
    if (!preview.empty() && (preview.data() < data || preview.data() + preview.size() > data + size))
        __builtin_trap();
    return 0;
}
