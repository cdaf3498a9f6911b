/*
 * Blends a picture in place over a target, each pixel weighted by a grey mask and an overall
 * opacity. Weights come either from MaskWeights::build, made once and used by BlendMask for a
 * whole bitmap, or from BlendMaskRow, which works them out block by block for a single row. Both
 * routes end in BlendWeightsRow, which runs the widest vector loop the processor offers and
 * finishes the rest pixel by pixel. The scalar, SSE2 and AVX2 versions must keep the same
 * arithmetic, since one row can be split between them.
 */
#include "engine/MaskBlend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qv::engine {

namespace {

// Reads the mask's lowest byte only. Opacity 255 is a case of its own because (255 * 255) >> 8 is
// 254, which would keep a white mask from reaching full weight. With opacity 128, a mask value of
// 200 gives 25600 >> 8 = 100.
std::uint8_t weightOf(Pixel mask, std::uint32_t o) {
    const std::uint32_t m = mask & 0xFFu;
    return static_cast<std::uint8_t>(o == 255 ? m : (m * o) >> 8);
}

// One pixel: red and blue side by side in 16-bit lanes, green alone; no lane
// exceeds 255 * 255, so the sums do not spill into each other.
inline Pixel blendPixel(Pixel p, Pixel t, std::uint32_t a) {
    const std::uint32_t b = 255 - a;
    const std::uint32_t rb = (p & 0x00FF00FFu) * a + (t & 0x00FF00FFu) * b;
    const std::uint32_t g = (p & 0x0000FF00u) * a + (t & 0x0000FF00u) * b;
    // The shift divides by 256 rather than 255, so 1 is added back: at weight 255 a component of
    // 200 gives 51000 >> 8 = 199, then 200. A sum of at most 65025 shifts down to 254, so the
    // added 1 cannot carry into the next component. Results run from 1 to 255; a 0 becomes 1.
    return 0xFF000000u | (((rb >> 8) & 0x00FF00FFu) + 0x00010001u) | (((g >> 8) & 0x0000FF00u) + 0x00000100u);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define QV_MASK_BLEND_AVX2 1
// Eight pixels at a time with AVX2, the same arithmetic as the SSE2 loop
// below; chosen at run time, since the program is built for plain x86-64.
// Returns how many pixels it blended (a multiple of 8).
__attribute__((target("avx2"))) int BlendWeightsAvx2(Pixel* pic, const std::uint8_t* weights, const Pixel* target,
                                                     int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // Unpacking works within 128-bit halves: the low unpack holds pixels 0, 1
    // and 4, 5, the high one 2, 3 and 6, 7. Each weight byte goes to the four
    // 16-bit lanes of its pixel (-1 selects a zero byte).
    const __m256i toLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 4, -1, 4, -1, 4, -1,
                                          4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i toHi = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1, 6, -1, 6, -1, 6, -1,
                                          6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w8;
        std::memcpy(&w8, weights + i, sizeof w8);
        // The byte shuffle cannot cross 128-bit halves, so all eight weights are copied into both
        // halves, and each half picks the ones for its own pixels.
        const __m256i w = _mm256_set1_epi64x(static_cast<long long>(w8));
        const __m256i aLo = _mm256_shuffle_epi8(w, toLo);
        const __m256i aHi = _mm256_shuffle_epi8(w, toHi);
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pic + i));
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + i));
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), aLo),
                                      _mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), _mm256_sub_epi16(c255, aLo)));
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), aHi),
                                      _mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), _mm256_sub_epi16(c255, aHi)));
        // The shift must be the logical one, since sums up to 65025 use the top bit of the lane.
        // Afterwards the values lie in 1..255, so the pack below does not clamp them. It works
        // within the same halves as the unpack and so restores the pixel order.
        lo = _mm256_add_epi16(_mm256_srli_epi16(lo, 8), one);
        hi = _mm256_add_epi16(_mm256_srli_epi16(hi, 8), one);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pic + i),
                            _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    return i;
}

// The processor is asked once; later calls read the stored answer.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

// When false, BlendWeightsRow takes the scalar loop for the whole row. The pixels come out the
// same either way.
bool g_maskBlendSimd = true;

// Stores one weight per pixel, row after row without padding, which is how BlendMask indexes them.
// Opacity is folded into the weights, so a new opacity needs a new build. Only its low 8 bits
// count: 256 acts as 0.
void MaskWeights::build(const gfx::Bitmap& mask, int opacity) {
    width = mask.width();
    height = mask.height();
    a.resize(static_cast<std::size_t>(width) * height);
    const auto o = static_cast<std::uint32_t>(opacity) & 0xFFu;
    const Pixel* m = mask.data();
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = weightOf(m[i], o);
}

// The loops share i, each going on where the last one stopped. For n = 21 the AVX2 loop does 16
// pixels, the SSE2 loop finds fewer than 8 left and does none, and the scalar loop does the last
// 5. Without AVX2, SSE2 does the 16.
void BlendWeightsRow(Pixel* pic, const std::uint8_t* weights, const Pixel* target, int n) {
    int i = 0;
    if (!g_maskBlendSimd) {
        for (; i < n; ++i) pic[i] = blendPixel(pic[i], target[i], weights[i]);
        return;
    }
#if defined(QV_MASK_BLEND_AVX2)
    if (HasAvx2()) i = BlendWeightsAvx2(pic, weights, target, n);
#endif
#if defined(__SSE2__)
    // Four pixels at a time on 16-bit lanes: P * a + T * (255 - a) never
    // exceeds 255 * 255.
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Blends four pixels of out in place; aLo holds the weights of the first two, aHi those of the
    // last two. The alpha lanes are blended along with the rest and then overwritten by opaque.
    auto blend4 = [&](Pixel* out, const Pixel* tgt, __m128i aLo, __m128i aHi) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tgt));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), aLo),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), _mm_sub_epi16(c255, aLo)));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), aHi),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), _mm_sub_epi16(c255, aHi)));
        lo = _mm_add_epi16(_mm_srli_epi16(lo, 8), one);
        hi = _mm_add_epi16(_mm_srli_epi16(hi, 8), one);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    };
    for (; i + 8 <= n; i += 8) {
        // a0..a7 -> each weight on the four 16-bit lanes of its pixel
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + i)), zero);
        // Doubling twice spreads the weights: a0 a0 a1 a1 a2 a2 a3 a3 here, then a0 four times and
        // a1 four times from the 32-bit unpack.
        const __m128i a03 = _mm_unpacklo_epi16(a, a);
        const __m128i a47 = _mm_unpackhi_epi16(a, a);
        blend4(pic + i, target + i, _mm_unpacklo_epi32(a03, a03), _mm_unpackhi_epi32(a03, a03));
        blend4(pic + i + 4, target + i + 4, _mm_unpacklo_epi32(a47, a47), _mm_unpackhi_epi32(a47, a47));
    }
#endif
    for (; i < n; ++i) pic[i] = blendPixel(pic[i], target[i], weights[i]);
}

// The weights go through a fixed buffer on the stack, so a row of any length needs no allocation.
// For n = 600 the blocks are 256, 256 and 88 pixels.
void BlendMaskRow(Pixel* pic, const Pixel* mask, const Pixel* target, int n, int opacity) {
    const auto o = static_cast<std::uint32_t>(opacity) & 0xFFu;
    constexpr int kBlock = 256;
    std::uint8_t a[kBlock];
    for (int start = 0; start < n; start += kBlock) {
        const int count = std::min(kBlock, n - start);
        for (int i = 0; i < count; ++i) a[i] = weightOf(mask[start + i], o);
        BlendWeightsRow(pic + start, a, target + start, count);
    }
}

// (tx, ty) is where the picture's top left corner lies on the target, and it may be negative.
// Weights of another size than the picture leave it unchanged. Target pixels beyond the target's
// edges count as opaque black.
void BlendMask(gfx::Bitmap& pic, const MaskWeights& weights, const gfx::Bitmap& target, int tx, int ty) {
    const int w = pic.width(), h = pic.height();
    if (pic.empty() || weights.width != w || weights.height != h) return;
    const gfx::Rect area = gfx::Rect::fromSize(tx, ty, w, h);
    const gfx::Rect inside = area.intersected(target.rect());
    const bool whole = inside == area;
    std::vector<Pixel> row;
    if (!whole) row.resize(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        const Pixel* t;
        if (whole) {
            // With the picture wholly inside the target, its rows are read directly and nothing is
            // copied.
            t = target.row(ty + y) + tx;
        } else {
            // Refilled for every row, as the previous one left its target pixels here. With tx =
            // -10, a width of 100 and a wide enough target, the first 10 pixels stay black and
            // target columns 0 to 89 land at 10 to 99.
            std::fill(row.begin(), row.end(), 0xFF000000u);
            const int sy = ty + y;
            if (sy >= inside.top && sy < inside.bottom)
                std::copy(target.row(sy) + inside.left, target.row(sy) + inside.right,
                          row.begin() + (inside.left - tx));
            t = row.data();
        }
        BlendWeightsRow(pic.row(y), weights.a.data() + static_cast<std::size_t>(y) * w, t, w);
    }
}

}  // namespace qv::engine
