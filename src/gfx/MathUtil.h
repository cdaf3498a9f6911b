#pragma once
#include <cstdint>

namespace qv {

// Windows MulDiv: a * b / c with a 64-bit intermediate product, rounded to
// the nearest integer, halves away from zero. Returns -1 when c is 0 or the
// result does not fit in 32 bits, as Windows does.
std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// A seedable pseudo-random generator (a 32-bit linear congruential one), so
// that anything drawn "at random" can be replayed exactly in tests.
class Random {
public:
    explicit Random(std::uint32_t seed = 0) : seed_(seed) {}
    void seed(std::uint32_t s) { seed_ = s; }
    std::uint32_t state() const { return seed_; }
    // A value in [0, n); 0 when n <= 0.
    std::int32_t next(std::int32_t n);
    // A value in [0, 1).
    double nextDouble();

private:
    std::uint32_t seed_;
};

// The process-wide generator behind random(n). Seed it from the clock at start
// (randomize) or from a fixed value in tests. Use from the GUI thread only.
Random& globalRandom();
inline std::int32_t random(std::int32_t n) { return globalRandom().next(n); }
void randomize();

}  // namespace qv
