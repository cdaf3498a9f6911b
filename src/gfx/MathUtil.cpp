/*
 * Scales integers with rounding and draws repeatable pseudo-random numbers. Both draw methods step
 * the same 32-bit seed, so a call to either shifts what the other returns next, and randomize()
 * restarts the shared sequence.
 */
#include "gfx/MathUtil.h"

#include <chrono>
#include <cstdlib>
#include <limits>

namespace qv {

std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    const std::int64_t num = static_cast<std::int64_t>(a) * b;
    // Work with magnitudes so that the half rounds away from zero on both sides.
    const bool negative = (num < 0) != (c < 0);
    const std::uint64_t un = num < 0 ? static_cast<std::uint64_t>(-(num + 1)) + 1 : static_cast<std::uint64_t>(num);
    // Widened before negating, since the magnitude of INT32_MIN does not fit in 32 bits.
    const std::uint64_t uc = c < 0 ? static_cast<std::uint64_t>(-(static_cast<std::int64_t>(c)))
                                   : static_cast<std::uint64_t>(c);
    // Adding half the divisor rounds the truncating division: 7 / 2 gives (7 + 1) / 2 = 4.
    const std::uint64_t q = (un + uc / 2) / uc;
    if (!negative) {
        if (q > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return -1;
        return static_cast<std::int32_t>(q);
    }
    // The negative side reaches one further: a magnitude of 2147483648 is still INT32_MIN.
    if (q > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return -1;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(q));
}

std::int32_t Random::next(std::int32_t n) {
    // Steps even when n <= 0, so such calls also advance the sequence.
    seed_ = seed_ * 134775813u + 1u;
    if (n <= 0) return 0;
    // The high half of the product scales the seed to n: seed 2147483648 with n = 10 gives 5.
    return static_cast<std::int32_t>((static_cast<std::uint64_t>(seed_) * static_cast<std::uint32_t>(n)) >> 32);
}

double Random::nextDouble() {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<double>(seed_) / 4294967296.0;
}

Random& globalRandom() {
    static Random r;
    return r;
}

void randomize() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    globalRandom().seed(
        static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}

}  // namespace qv
