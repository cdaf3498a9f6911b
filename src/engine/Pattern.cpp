#include "engine/Pattern.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <numeric>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::engine {

const std::array<const char*, kPatternOperationCount> kPatternOperationNames = {
    "Prod",     "Sum",       "Sub",       "Xor",       "And",        "OutAnd",      "InAnd",
    "OutXor",   "InXor",     "OutMod",    "InMod",     "ProdXor",    "SumXor",      "SubXor",
    "ProdAnd",  "SumAnd",    "SubAnd",    "Inner",     "Outer",      "OutRed",      "InRed",
    "OutGreen", "InGreen",   "Outblue",   "InBlue",    "InModOut",   "OutModIn",    "OutModIn2",
    "ModMod",   "ModModXor", "Mod3",      "ModModSub", "ModModAdd",  "ModModAnd",   "ModModOr",
    "Xor3",     "XOr3Mod",   "SubXorSum", "SubProdSum", "ProdProdSum", "DrawXor"};

const std::array<const char*, kPatternPresetCount> kPatternPresets = {
    "User Define|0,0,0,1,1,1,1",
    "1-Angles|38,38,38,176,209,34,16",
    "2-Blinds 2|9,6,9,229,183,0,50",
    "3-Blinds Red|0,6,35,63,39,255,30",
    "4-Blinds|9,6,9,62,0,209,77",
    "5-Blue diagonal|1,22,19,0,0,0,255",
    "6-Blue Grid|0,6,29,255,0,0,19",
    "7-Blue Shading|19,21,23,255,0,0,16",
    "8-Border Worlds|17,2,18,0,0,0,255",
    "9-Caleidos|29,29,29,53,183,169,106",
    "10-CheckerBoard|0,6,29,0,0,240,33",
    "11-Columns Red|1,22,19,5,0,0,255",
    "12-Columns|9,6,9,27,99,38,77",
    "13-Construction|10,4,27,0,25,102,16",
    "14-Day and Night|17,2,2,0,0,0,91",
    "15-Escher|17,29,36,255,240,255,45",
    "16-Evening|17,1,18,0,0,0,255",
    "17-First Light|29,29,29,7,255,255,164",
    "18-Flyer|30,31,32,53,123,74,184",
    "19-Gold Field|0,29,29,48,139,219,16",
    "20-Gold of Green|9,37,9,31,46,51,16",
    "21-Gold|29,29,29,53,183,224,32",
    "22-Golden Temple|29,37,29,53,0,169,45",
    "23-Gray Horizontal|17,17,17,0,0,0,255",
    "24-Gray Shading 2|19,21,23,255,255,255,16",
    "25-Gray shading|20,22,24,255,255,255,16",
    "26-Gray Vertical|18,18,18,0,0,0,255",
    "27-Green Diagonal|24,1,19,0,0,0,255",
    "28-Green Field|0,3,29,0,62,0,16",
    "29-Green Shading|19,21,23,0,255,0,16",
    "30-Grid 2|28,28,28,79,58,62,27",
    "31-Grid Green Triangles|17,32,36,255,246,255,16",
    "32-Grid Red Dots|17,7,34,0,0,252,16",
    "33-Grid|28,28,28,39,255,0,16",
    "34-Honey|16,3,28,0,127,92,16",
    "35-Kings 2|17,4,13,0,121,76,69",
    "36-Kings Curtain|17,4,13,87,121,177,151",
    "37-Kings|17,4,18,0,108,76,69",
    "38-Lace Squares|39,33,39,139,190,44,59",
    "39-Lace Triangles|39,30,39,34,115,128,82",
    "40-Lace|39,39,39,0,0,0,96",
    "41-Maderna|20,35,31,0,0,0,16",
    "42-Matras Diagonal|9,2,18,152,110,0,16",
    "43-Matras Grid|0,2,29,255,197,31,16",
    "44-Matras|17,31,36,255,159,255,45",
    "45-Maze Gold|28,29,29,72,156,187,45",
    "46-Mist Blue|20,22,27,255,255,0,16",
    "47-Moir?|17,0,18,0,0,0,255",
    "48-Moir?2|17,11,18,0,0,0,255",
    "49-Morning|1,5,18,0,0,0,255",
    "50-Mosaic|10,4,27,229,190,0,16",
    "51-Neon|10,7,9,46,110,57,38",
    "52-Out of Dark|17,4,18,0,0,0,255",
    "53-Pyramid|16,25,26,154,121,97,16",
    "54-Red Cells|10,7,28,0,0,238,16",
    "55-Red Diagonal|23,22,1,0,0,0,255",
    "56-Red Grid|0,6,29,255,0,240,19",
    "57-Red Grid|16,23,28,0,0,0,16",
    "58-Red Shading|19,21,23,0,0,255,16",
    "59-Sea View 2|17,9,17,0,161,87,118",
    "60-Sea View|17,16,17,0,161,44,118",
    "61-Space|12,13,12,92,38,100,22",
    "62-Squares 2|9,8,3,221,0,248,16",
    "63-Squares|9,8,3,0,0,248,16",
    "64-Stage|30,30,30,0,44,60,200",
    "65-Stairs|9,26,33,84,0,248,64",
    "66-Tapistrie 2|17,3,18,0,0,0,203",
    "67-Tapistrie 3|3,3,2,4,0,80,118",
    "68-Tapistrie 4|3,3,2,4,53,80,172",
    "69-Tapistrie 5|3,3,2,4,53,80,226",
    "70-Tapistrie|17,3,18,0,0,0,255",
    "71-Tartan|12,13,12,108,43,255,22",
    "72-Tonal|17,9,25,199,139,156,255",
    "73-Transition 4-color|19,8,16,255,0,0,255",
    "74-Transition Blue-Green|19,22,23,255,255,0,16",
    "75-Transition Blue-red|19,21,24,255,0,255,16",
    "76-Transition Gold-Blue|20,21,23,255,255,255,16",
    "77-Transition Yellow-Red-Green|20,21,24,0,255,255,16",
    "78-Triangles|31,31,31,255,9,128,103",
};

namespace {

using u32 = std::uint32_t;
using i32 = std::int32_t;

// 32-bit wrap-around arithmetic on signed values, without undefined
// behaviour: computed on unsigned values and converted back (modular since
// C++20).
constexpr i32 wadd(i32 a, i32 b) { return static_cast<i32>(static_cast<u32>(a) + static_cast<u32>(b)); }
constexpr i32 wsub(i32 a, i32 b) { return static_cast<i32>(static_cast<u32>(a) - static_cast<u32>(b)); }
constexpr i32 wmul(i32 a, i32 b) { return static_cast<i32>(static_cast<u32>(a) * static_cast<u32>(b)); }
// Remainder truncated toward zero (sign of the dividend); false for 0.
constexpr bool srem(i32 a, i32 b, i32& out) {
    if (b == 0) return false;
    out = static_cast<i32>(static_cast<std::int64_t>(a) % b);
    return true;
}

// Operations that take a remainder by F at the first pixel when F is 0.
bool failsWithZeroFactor(int op) {
    switch (op) {
        case 0: case 1: case 2: case 3: case 4: case 9: case 10: case 25: case 26:
        case 28: case 29: case 30: case 31: case 32: case 33: case 34: case 36:
            return true;
        default:
            return false;
    }
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A 32-bit integer: optional sign, decimal digits, or hexadecimal after "$"
// or "0x".
bool parseInt(std::string_view s, i32& out) {
    bool neg = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    if (neg) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<i32>(v);
    return true;
}

// Fills period[P..W) by repeating period[0..P).
void repeatPeriod(std::uint8_t* line, int period, int width) {
    if (period <= 0) return;
    int have = std::min(period, width);
    while (have < width) {
        const int n = std::min(have, width - have);
        std::memcpy(line + have, line, static_cast<std::size_t>(n));
        have += n;
    }
}

// Exact remainder by a constant divisor for 32-bit unsigned dividends,
// without a division instruction (Lemire's fastmod).
struct FastMod {
    std::uint64_t m = 0;
    u32 d = 1;
    explicit FastMod(u32 divisor) : m(divisor ? UINT64_C(0xFFFFFFFFFFFFFFFF) / divisor + 1 : 0), d(divisor) {}
    u32 mod(u32 a) const {
        const std::uint64_t low = m * a;
        return static_cast<u32>((static_cast<unsigned __int128>(low) * d) >> 64);
    }
};

// Rows and columns this small keep every product y * x inside 32 bits, so
// the remainders below can be formed incrementally.
constexpr int kFastLimit = 46340;

// After how many rows an operation's line repeats: 1 for lines of the
// column alone; 256 where only the low byte of y counts (operations of +, -,
// *, xor, and, or); F where y counts by its remainder; 0 where every row has
// a line of its own.
int rowPeriod(int op, u32 F) {
    switch (op) {
        case 5: case 7: case 9: case 18: case 19: case 21: case 23: case 36: return 1;
        case 0: case 1: case 10: case 28: case 29: case 30: case 31: case 32: case 33: case 34:
            return static_cast<int>(F);
        case 2: case 3: case 4: case 25: case 26: case 27: return 0;
        default: return 256;
    }
}

class LineGenerator {
public:
    LineGenerator(const PatternParams& p, int width, std::vector<u32>& xm, std::vector<std::uint16_t>& rem)
        : p_(p), width_(width), fm_(p.factor), xm_(xm), rem_(rem) {
        const i32 f = static_cast<i32>(p.factor);
        xm_.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) xm_[static_cast<std::size_t>(x)] = f ? static_cast<u32>(x % f) : 0;
        for (u32 v = 0; v < 256; ++v) byteMod_[v] = static_cast<std::uint8_t>(f ? v % p.factor : 0);
    }

    // Writes low8(op(y, x)) for x = 0 .. width - 1. Rows are cheapest in
    // order, top to bottom.
    void fill(int op, int y, std::uint8_t* out) {
        const int w = width_;
        const u32 F = p_.factor;
        const auto fi = static_cast<i32>(F);
        const auto uy = static_cast<u32>(y);
        const u32 ym = F ? uy % F : 0;
        const u32* xm = xm_.data();
        // Lines are periodic: operations built from +, -, *, xor, and, or of
        // x, y and constants have a low byte that depends on the low byte of
        // x only (period 256); remainders by F repeat every F columns. Only
        // the first period is computed, the rest is copied.
        auto periodic = [&](int period, auto valueOf) {
            const int n = std::min(period, w);
            for (int x = 0; x < n; ++x) out[x] = static_cast<std::uint8_t>(valueOf(static_cast<u32>(x), x));
            repeatPeriod(out, n, w);
        };
        auto ring = [&](auto valueOf) { periodic(256, valueOf); };
        auto byF = [&](auto valueOf) { periodic(static_cast<int>(F), valueOf); };
        auto constant = [&](u32 v) { std::memset(out, static_cast<std::uint8_t>(v), static_cast<std::size_t>(w)); };
        switch (op) {
            case 0: {  // (y * x) mod F
                u32 v = 0;
                byF([&](u32, int) {
                    const u32 r = v;
                    v += ym;
                    if (v >= F) v -= F;
                    return r;
                });
                return;
            }
            case 1: byF([&](u32, int x) { const u32 s = ym + xm[x]; return s >= F ? s - F : s; }); return;
            case 2: {  // (x - y) mod F: negative left of the diagonal, each side periodic
                const int split = std::min(y, w);
                const int n1 = std::min<int>(static_cast<int>(F), split);
                for (int x = 0; x < n1; ++x) {
                    const i32 d = static_cast<i32>(ym) - static_cast<i32>(xm[x]);
                    const i32 r = d < 0 ? d + fi : d;
                    out[x] = static_cast<std::uint8_t>(-r);
                }
                repeatPeriod(out, n1, split);
                const int n2 = std::min<int>(static_cast<int>(F), w - split);
                for (int i = 0; i < n2; ++i) {
                    const i32 d = static_cast<i32>(xm[split + i]) - static_cast<i32>(ym);
                    const i32 r = d < 0 ? d + fi : d;
                    out[split + i] = static_cast<std::uint8_t>(r);
                }
                repeatPeriod(out + split, n2, w - split);
                return;
            }
            case 3:  // (y xor x) mod F
            case 4: {  // (y and x) mod F
                // y xor x (and) is the sum of its bits above the low eight
                // and of those below. The low part takes 256 values per row,
                // one table; each block of 256 columns adds the remainder of
                // its high part to it, modulo F.
                const u32 yl = uy & 0xFFu, yh = uy & ~0xFFu;
                std::uint8_t low[256];
                for (u32 i = 0; i < 256; ++i) low[i] = byteMod_[op == 3 ? (yl ^ i) : (yl & i)];
                for (int x0 = 0; x0 < w; x0 += 256) {
                    const auto hx = static_cast<u32>(x0);
                    const u32 high = fm_.mod(op == 3 ? (yh ^ hx) : (yh & hx));
                    addModulo(out + x0, low, static_cast<std::uint8_t>(high), std::min(256, w - x0));
                }
                return;
            }
            case 5: ring([&](u32 x, int) { return x & F; }); return;
            case 6: constant(uy & F); return;
            case 7: ring([&](u32 x, int) { return x ^ F; }); return;
            case 8: constant(uy ^ F); return;
            case 9: byF([&](u32, int x) { return xm[x]; }); return;
            case 10: constant(ym); return;
            case 11: ring([&](u32 x, int) { return (uy * x) ^ F; }); return;
            case 12: ring([&](u32 x, int) { return (uy + x) ^ F; }); return;
            case 13: ring([&](u32 x, int) { return (x - uy) ^ F; }); return;
            case 14: ring([&](u32 x, int) { return (uy * x) & F; }); return;
            case 15: ring([&](u32 x, int) { return (uy + x) & F; }); return;
            case 16: ring([&](u32 x, int) { return (x - uy) & F; }); return;
            case 17: constant(uy); return;
            case 18: ring([&](u32 x, int) { return x; }); return;
            case 19: ring([&](u32 x, int) { return x * p_.add[0]; }); return;
            case 20: constant(uy * p_.add[0]); return;
            case 21: ring([&](u32 x, int) { return x * p_.add[1]; }); return;
            case 22: constant(uy * p_.add[1]); return;
            case 23: ring([&](u32 x, int) { return x * p_.add[2]; }); return;
            case 24: constant(uy * p_.add[2]); return;
            case 25: {  // y mod max(x, F)
                // Columns below F: y mod F. Columns beyond y: y itself. In
                // between, y mod x, kept from the row before: it grows by one
                // and wraps to 0 at x.
                const int lowEnd = std::min<int>(static_cast<int>(F), w);
                std::memset(out, static_cast<std::uint8_t>(ym), static_cast<std::size_t>(lowEnd));
                const int midEnd = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(uy) + 1, w));
                advanceRemainders(y, lowEnd, midEnd);
                const std::uint16_t* rem = rem_.data();
                for (int x = lowEnd; x < midEnd; ++x) out[x] = static_cast<std::uint8_t>(rem[x]);
                const int tail = std::max(lowEnd, midEnd);
                std::memset(out + tail, static_cast<std::uint8_t>(uy), static_cast<std::size_t>(w - tail));
                return;
            }
            case 26:  // x mod max(y, F)
            case 27: {  // (x mod (y + 2)) mod (y + x + 2) = x mod (y + 2)
                // Within the first period the low byte of x repeats every
                // 256 columns: one ramp, copied up to d, then the period.
                const u32 d = op == 26 ? std::max(uy, F) : uy + 2;
                const int n = static_cast<int>(std::min<u32>(d, static_cast<u32>(w)));
                const int ramp = std::min(n, 256);
                for (int x = 0; x < ramp; ++x) out[x] = static_cast<std::uint8_t>(x);
                repeatPeriod(out, ramp, n);
                repeatPeriod(out, n, w);
                return;
            }
            case 28: byF([&](u32, int x) { return xm[x] * ym; }); return;
            case 29: byF([&](u32, int x) { return xm[x] ^ ym; }); return;
            case 30: { const u32 d = ym + 1; byF([&](u32, int x) { return xm[x] % d; }); return; }
            case 31: byF([&](u32, int x) { return xm[x] - ym; }); return;
            case 32: byF([&](u32, int x) { return xm[x] + ym; }); return;
            case 33: byF([&](u32, int x) { return xm[x] & ym; }); return;
            case 34: byF([&](u32, int x) { return xm[x] | ym; }); return;
            case 35: ring([&](u32 x, int) { return uy ^ x ^ F; }); return;
            case 36: ring([&](u32 x, int) { return x; }); return;
            case 37: ring([&](u32 x, int) { return (x - uy) ^ (uy + x); }); return;
            case 38: ring([&](u32 x, int) { return (x - uy) * (uy + x); }); return;
            case 39: ring([&](u32 x, int) { return uy * x * (uy + x); }); return;
            case 40: ring([&](u32 x, int) { return (x - F) ^ (uy + F); }); return;
            default: return;
        }
    }

private:
    // Brings rem_[x] = y mod x for columns lowEnd <= x < midEnd (at most y
    // + 1) to row y: from the row before by one step, else afresh.
    void advanceRemainders(int y, int lowEnd, int midEnd) {
        rem_.resize(static_cast<std::size_t>(width_));
        std::uint16_t* rem = rem_.data();
        if (y == remRow_ + 1) {
            const int grown = std::min(y, midEnd);  // column y joins with 0
            for (int x = lowEnd; x < grown; ++x) {
                const auto next = static_cast<std::uint16_t>(rem[x] + 1);
                rem[x] = next == x ? std::uint16_t{0} : next;
            }
            if (y < midEnd && y >= lowEnd) rem[y] = 0;
        } else {
            for (int x = lowEnd; x < midEnd; ++x) rem[x] = static_cast<std::uint16_t>(y % x);
        }
        remRow_ = y;
    }

    // out[i] = (low[i] + high) mod F for values below F, in bytes: the sum
    // wraps past F where low[i] reaches F - high.
    void addModulo(std::uint8_t* out, const std::uint8_t* low, std::uint8_t high, int n) const {
        if (high == 0) {
            std::memcpy(out, low, static_cast<std::size_t>(n));
            return;
        }
        const auto wrap = static_cast<std::uint8_t>(p_.factor - high);
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<std::uint8_t>(low[i] >= wrap ? low[i] - wrap : low[i] + high);
    }

    const PatternParams& p_;
    int width_;
    FastMod fm_;
    std::vector<u32>& xm_;           // x mod F for every column
    std::vector<std::uint16_t>& rem_;  // y mod x for the row remRow_
    int remRow_ = -2;
    std::uint8_t byteMod_[256] = {};  // v mod F for every byte v
};

}  // namespace

bool patternOpValue(int op, i32 y, i32 x, const PatternParams& p, i32& out) {
    const auto F = static_cast<i32>(p.factor);
    const auto A1 = static_cast<i32>(p.add[0]), A2 = static_cast<i32>(p.add[1]), A3 = static_cast<i32>(p.add[2]);
    i32 xm = 0, ym = 0;
    switch (op) {
        case 0: return srem(wmul(y, x), F, out);
        case 1: return srem(wadd(y, x), F, out);
        case 2: return srem(wsub(x, y), F, out);
        case 3: return srem(y ^ x, F, out);
        case 4: return srem(y & x, F, out);
        case 5: out = x & F; return true;
        case 6: out = y & F; return true;
        case 7: out = x ^ F; return true;
        case 8: out = y ^ F; return true;
        case 9: return srem(x, F, out);
        case 10: return srem(y, F, out);
        case 11: out = wmul(y, x) ^ F; return true;
        case 12: out = wadd(y, x) ^ F; return true;
        case 13: out = wsub(x, y) ^ F; return true;
        case 14: out = wmul(y, x) & F; return true;
        case 15: out = wadd(y, x) & F; return true;
        case 16: out = wsub(x, y) & F; return true;
        case 17: out = y; return true;
        case 18: out = x; return true;
        case 19: out = wmul(x, A1); return true;
        case 20: out = wmul(y, A1); return true;
        case 21: out = wmul(x, A2); return true;
        case 22: out = wmul(y, A2); return true;
        case 23: out = wmul(x, A3); return true;
        case 24: out = wmul(y, A3); return true;
        case 25: return srem(y, std::max(x, F), out);
        case 26: return srem(x, std::max(y, F), out);
        case 27: {
            i32 a;
            if (!srem(x, wadd(y, 2), a)) return false;
            return srem(a, wadd(wadd(y, x), 2), out);
        }
        default: break;
    }
    if (op >= 28 && op <= 34) {
        if (!srem(x, F, xm) || !srem(y, F, ym)) return false;
        switch (op) {
            case 28: out = wmul(xm, ym); return true;
            case 29: out = xm ^ ym; return true;
            case 30: return srem(xm, wadd(ym, 1), out);
            case 31: out = wsub(xm, ym); return true;
            case 32: out = wadd(xm, ym); return true;
            case 33: out = xm & ym; return true;
            default: out = xm | ym; return true;
        }
    }
    switch (op) {
        case 35: out = y ^ x ^ F; return true;
        case 36: {
            i32 unused;
            if (!srem(y, F, unused)) return false;
            out = x;
            return true;
        }
        case 37: out = wsub(x, y) ^ wadd(y, x); return true;
        case 38: out = wmul(wsub(x, y), wadd(y, x)); return true;
        case 39: out = wmul(wmul(y, x), wadd(y, x)); return true;
        case 40: out = wsub(x, F) ^ wadd(y, F); return true;
        default: return false;
    }
}

PatternParse parsePattern(std::string_view text, PatternParams& out) {
    const auto bar = text.find('|');
    if (bar == std::string_view::npos) return PatternParse::NoSeparator;
    std::string_view rest = text.substr(bar + 1);
    i32 v[7];
    for (int i = 0; i < 7; ++i) {
        const auto comma = rest.find(',');
        const std::string_view item = trimBlanks(rest.substr(0, comma));
        if (!parseInt(item, v[i])) return PatternParse::Bad;
        if (comma == std::string_view::npos) {
            if (i < 6) return PatternParse::Bad;
            rest = {};
        } else {
            rest = rest.substr(comma + 1);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (v[i] < 0 || v[i] >= kPatternOperationCount) return PatternParse::Bad;
        out.op[i] = v[i];
        out.add[i] = static_cast<u32>(v[3 + i]) & 0xFFu;
    }
    out.factor = static_cast<u32>(v[6]) & 0xFFu;
    return PatternParse::Ok;
}

void PackPatternRowPortable(Pixel* row, const std::uint8_t* b, const std::uint8_t* g, const std::uint8_t* r,
                            const std::uint8_t add[3], int n) {
    for (int x = 0; x < n; ++x)
        row[x] = kOpaque | (static_cast<u32>(static_cast<std::uint8_t>(r[x] + add[2])) << 16) |
                 (static_cast<u32>(static_cast<std::uint8_t>(g[x] + add[1])) << 8) |
                 static_cast<std::uint8_t>(b[x] + add[0]);
}

void PackPatternRow(Pixel* row, const std::uint8_t* b, const std::uint8_t* g, const std::uint8_t* r,
                    const std::uint8_t add[3], int n) {
    int x = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time: blue beside green and red beside an opaque
    // alpha byte, then the two pairs beside each other.
    const __m128i addB = _mm_set1_epi8(static_cast<char>(add[0]));
    const __m128i addG = _mm_set1_epi8(static_cast<char>(add[1]));
    const __m128i addR = _mm_set1_epi8(static_cast<char>(add[2]));
    const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; x + 16 <= n; x += 16) {
        const __m128i vb = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)), addB);
        const __m128i vg = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x)), addG);
        const __m128i vr = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x)), addR);
        const __m128i bgLo = _mm_unpacklo_epi8(vb, vg), bgHi = _mm_unpackhi_epi8(vb, vg);
        const __m128i raLo = _mm_unpacklo_epi8(vr, alpha), raHi = _mm_unpackhi_epi8(vr, alpha);
        auto* out = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(bgLo, raLo));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bgLo, raLo));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bgHi, raHi));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bgHi, raHi));
    }
#endif
    PackPatternRowPortable(row + x, b + x, g + x, r + x, add, n - x);
}

bool GeneratePattern(gfx::Bitmap& bmp, int width, int height, std::string_view pattern,
                     const std::function<void(const std::string&)>& showMessage) {
    auto fail = [&] {
        if (showMessage) showMessage(kPatternErrorMessage);
        return false;
    };
    PatternParams p;
    switch (parsePattern(pattern, p)) {
        case PatternParse::NoSeparator: return false;
        case PatternParse::Bad: return fail();
        case PatternParse::Ok: break;
    }
    bmp.resize(width, height);
    if (bmp.empty()) return true;
    const int w = bmp.width(), h = bmp.height();
    // With F = 0 every remainder-taking operation divides by zero at the
    // first pixel, before anything is written.
    if (p.factor == 0)
        for (int c = 0; c < 3; ++c)
            if (failsWithZeroFactor(p.op[c])) return fail();

    if (w > kFastLimit || h > kFastLimit) {
        // Sizes where products leave 32 bits: one pixel at a time.
        for (int y = 0; y < h; ++y) {
            Pixel* row = bmp.row(y);
            for (int x = 0; x < w; ++x) {
                u32 bytes[3];
                for (int c = 0; c < 3; ++c) {
                    i32 v = 0;
                    if (!patternOpValue(p.op[c], y, x, p, v)) return fail();
                    bytes[c] = (static_cast<u32>(v) + p.add[c]) & 0xFFu;
                }
                row[x] = kOpaque | (bytes[2] << 16) | (bytes[1] << 8) | bytes[0];
            }
        }
        return true;
    }

    // One line of bytes per operation and row, each computed by a loop
    // chosen once per row; channels of the same operation share a line, and
    // their addends are added as the pixels are packed. Lines of the column
    // alone are made once, and once every line has come round again the
    // rows repeat: the row a period up is copied. Scratch lines are kept
    // per thread: rendering again allocates nothing.
    thread_local std::vector<u32> xm;
    thread_local std::vector<std::uint16_t> rem;
    thread_local std::vector<std::uint8_t> lines;
    LineGenerator gen(p, w, xm, rem);
    int lineOf[3] = {0, 0, 0}, lineOp[3] = {0, 0, 0}, lineCount = 0;
    for (int c = 0; c < 3; ++c) {
        int l = 0;
        while (l < lineCount && lineOp[l] != p.op[c]) ++l;
        if (l == lineCount) lineOp[lineCount++] = p.op[c];
        lineOf[c] = l;
    }
    lines.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(lineCount));
    auto line = [&](int l) { return lines.data() + static_cast<std::size_t>(l) * static_cast<std::size_t>(w); };
    std::int64_t period = 1;
    for (int l = 0; l < lineCount; ++l) {
        const int lp = rowPeriod(lineOp[l], p.factor);
        period = lp && period ? std::lcm(period, std::int64_t{lp}) : 0;
        if (lp == 1) gen.fill(lineOp[l], 0, line(l));
    }
    const std::uint8_t add[3] = {static_cast<std::uint8_t>(p.add[0]), static_cast<std::uint8_t>(p.add[1]),
                                 static_cast<std::uint8_t>(p.add[2])};
    const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(Pixel);
    for (int y = 0; y < h; ++y) {
        Pixel* row = bmp.row(y);
        if (period && y >= period) {
            std::memcpy(row, bmp.row(y - static_cast<int>(period)), rowBytes);
            continue;
        }
        for (int l = 0; l < lineCount; ++l)
            if (rowPeriod(lineOp[l], p.factor) != 1) gen.fill(lineOp[l], y, line(l));
        PackPatternRow(row, line(lineOf[0]), line(lineOf[1]), line(lineOf[2]), add, w);
    }
    return true;
}

}  // namespace qv::engine
