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

// Only the low byte of an operation counts. Operations built from +, -, *,
// xor, and, or of x, y and constants have a low byte that depends on the low
// bytes of x and y alone: their lines repeat every 256 columns, and every
// 256 rows.
constexpr int kByteRing = 256;

// The operands of the per-pixel definitions, as 32-bit signed values.
struct Terms {
    i32 F, A1, A2, A3;
    explicit Terms(const PatternParams& p)
        : F(static_cast<i32>(p.factor)),
          A1(static_cast<i32>(p.add[0])),
          A2(static_cast<i32>(p.add[1])),
          A3(static_cast<i32>(p.add[2])) {}
};

// The value of an operation at row y, column x; false for a remainder by 0.
using PixelRule = bool (*)(i32 y, i32 x, const Terms& t, i32& out);

// A rule with a value at every pixel.
template <auto V>
bool Exact(i32 y, i32 x, const Terms& t, i32& out) {
    out = V(y, x, t);
    return true;
}

// A rule that is the remainder of V by F.
template <auto V>
bool ModF(i32 y, i32 x, const Terms& t, i32& out) {
    return srem(V(y, x, t), t.F, out);
}

// A rule of x mod F and y mod F.
template <auto V>
bool OfRemainders(i32 y, i32 x, const Terms& t, i32& out) {
    i32 xm = 0, ym = 0;
    if (!srem(x, t.F, xm) || !srem(y, t.F, ym)) return false;
    out = V(xm, ym);
    return true;
}

// After how many rows an operation's line comes round again.
enum class RowPeriod : std::uint8_t {
    Column,  // 1: the line is one of the column alone
    Byte,    // kByteRing: only the low byte of y counts
    Factor,  // F: y counts by its remainder
    None,    // every row has a line of its own
};

int RowsPerPeriod(RowPeriod period, u32 F) {
    switch (period) {
        case RowPeriod::Column: return 1;
        case RowPeriod::Byte: return kByteRing;
        case RowPeriod::Factor: return static_cast<int>(F);
        case RowPeriod::None: break;
    }
    return 0;
}

// What a line of one row is computed from.
struct LineRow {
    u32 y;   // the row
    u32 ym;  // y mod F (0 when F is 0)
    u32 F;
    const u32* A;  // the addends A1, A2, A3
};

class LineGenerator;
// Writes low8(op(y, x)) for every column of the row.
using LineRule = void (*)(LineGenerator& g, const LineRow& r, std::uint8_t* out);

class LineGenerator {
public:
    LineGenerator(const PatternParams& p, int width, std::vector<u32>& xm, std::vector<std::uint16_t>& rem)
        : p_(p), width_(width), fm_(p.factor), xm_(xm), rem_(rem) {
        const i32 f = static_cast<i32>(p.factor);
        xm_.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) xm_[static_cast<std::size_t>(x)] = f ? static_cast<u32>(x % f) : 0;
        for (u32 v = 0; v < 256; ++v) byteMod_[v] = static_cast<std::uint8_t>(f ? v % p.factor : 0);
    }

    // The line of operation op for row y. Rows are cheapest in order, top
    // to bottom.
    void fill(int op, int y, std::uint8_t* out);

    int width() const { return width_; }
    const u32* xm() const { return xm_.data(); }  // x mod F for every column
    u32 byteMod(u32 v) const { return byteMod_[v]; }
    u32 mod(u32 v) const { return fm_.mod(v); }

    // Lines are periodic: only the first period is computed, the rest is
    // copied.
    template <class ValueOf>
    void periodic(std::uint8_t* out, int period, ValueOf valueOf) const {
        const int n = std::min(period, width_);
        for (int x = 0; x < n; ++x) out[x] = static_cast<std::uint8_t>(valueOf(static_cast<u32>(x), x));
        repeatPeriod(out, n, width_);
    }

    // Brings rem_[x] = y mod x for columns lowEnd <= x < midEnd (at most y
    // + 1) to row y: from the row before by one step, else afresh.
    const std::uint16_t* remainders(int y, int lowEnd, int midEnd) {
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
        return rem;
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

private:
    const PatternParams& p_;
    int width_;
    FastMod fm_;
    std::vector<u32>& xm_;
    std::vector<std::uint16_t>& rem_;  // y mod x for the row remRow_
    int remRow_ = -2;
    std::uint8_t byteMod_[256] = {};  // v mod F for every byte v
};

// The line kinds most operations share, each given the value of a column.
// Lines of +, -, *, xor, and, or: V(row, x) repeats every kByteRing columns.
template <auto V>
void Ring(LineGenerator& g, const LineRow& r, std::uint8_t* out) {
    g.periodic(out, kByteRing, [&](u32 x, int) { return V(r, x); });
}

// Lines of x mod F: V(row, x mod F) repeats every F columns.
template <auto V>
void ByFactor(LineGenerator& g, const LineRow& r, std::uint8_t* out) {
    const u32* xm = g.xm();
    g.periodic(out, static_cast<int>(r.F), [&](u32, int x) { return V(r, xm[x]); });
}

// Lines of the row alone: V(row) in every column.
template <auto V>
void Constant(LineGenerator& g, const LineRow& r, std::uint8_t* out) {
    std::memset(out, static_cast<std::uint8_t>(V(r)), static_cast<std::size_t>(g.width()));
}

// (y * x) mod F, stepped by y mod F from column to column.
void ProdLine(LineGenerator& g, const LineRow& r, std::uint8_t* out) {
    u32 v = 0;
    g.periodic(out, static_cast<int>(r.F), [&](u32, int) {
        const u32 here = v;
        v += r.ym;
        if (v >= r.F) v -= r.F;
        return here;
    });
}

// (x - y) mod F: negative left of the diagonal, each side periodic.
void SubLine(LineGenerator& g, const LineRow& r, std::uint8_t* out) {
    const int w = g.width();
    const auto fi = static_cast<i32>(r.F);
    const auto ym = static_cast<i32>(r.ym);
    const u32* xm = g.xm();
    const int split = static_cast<int>(std::min<u32>(r.y, static_cast<u32>(w)));
    const int n1 = std::min(fi, split);
    for (int x = 0; x < n1; ++x) {
        const i32 d = ym - static_cast<i32>(xm[x]);
        out[x] = static_cast<std::uint8_t>(-(d < 0 ? d + fi : d));
    }
    repeatPeriod(out, n1, split);
    const int n2 = std::min(fi, w - split);
    for (int i = 0; i < n2; ++i) {
        const i32 d = static_cast<i32>(xm[split + i]) - ym;
        out[split + i] = static_cast<std::uint8_t>(d < 0 ? d + fi : d);
    }
    repeatPeriod(out + split, n2, w - split);
}

// (y xor x) mod F and (y and x) mod F. y xor x (and) is the sum of its
// bits above the low eight and of those below. The low part takes 256
// values per row, one table; each block of 256 columns adds the remainder
// of its high part to it, modulo F.
template <auto Bits>
void BitsModLine(LineGenerator& g, const LineRow& r, std::uint8_t* out) {
    const int w = g.width();
    const u32 yl = r.y & 0xFFu, yh = r.y & ~0xFFu;
    std::uint8_t low[kByteRing];
    for (u32 i = 0; i < kByteRing; ++i) low[i] = static_cast<std::uint8_t>(g.byteMod(Bits(yl, i)));
    for (int x0 = 0; x0 < w; x0 += kByteRing) {
        const u32 high = g.mod(Bits(yh, static_cast<u32>(x0)));
        g.addModulo(out + x0, low, static_cast<std::uint8_t>(high), std::min(kByteRing, w - x0));
    }
}

// y mod max(x, F). Columns below F: y mod F. Columns beyond y: y itself.
// In between, y mod x, kept from the row before: it grows by one and wraps
// to 0 at x.
void InModOutLine(LineGenerator& g, const LineRow& r, std::uint8_t* out) {
    const int w = g.width();
    const int lowEnd = std::min<int>(static_cast<int>(r.F), w);
    std::memset(out, static_cast<std::uint8_t>(r.ym), static_cast<std::size_t>(lowEnd));
    const int midEnd = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(r.y) + 1, w));
    const std::uint16_t* rem = g.remainders(static_cast<int>(r.y), lowEnd, midEnd);
    for (int x = lowEnd; x < midEnd; ++x) out[x] = static_cast<std::uint8_t>(rem[x]);
    const int tail = std::max(lowEnd, midEnd);
    std::memset(out + tail, static_cast<std::uint8_t>(r.y), static_cast<std::size_t>(w - tail));
}

// x mod D(row), for a divisor the row gives: within the first period the
// low byte of x repeats every 256 columns, one ramp copied up to D, then
// the period.
template <auto D>
void RampLine(LineGenerator& g, const LineRow& r, std::uint8_t* out) {
    const int w = g.width();
    const int n = static_cast<int>(std::min<u32>(D(r), static_cast<u32>(w)));
    const int ramp = std::min(n, kByteRing);
    for (int x = 0; x < ramp; ++x) out[x] = static_cast<std::uint8_t>(x);
    repeatPeriod(out, ramp, n);
    repeatPeriod(out, n, w);
}

// One operation of the pattern editor's list: its name, its per-pixel
// definition, the same computed a line at a time, after how many rows its
// lines repeat, and whether it takes a remainder by F at the first pixel
// (then F = 0 is an error before anything is drawn).
struct PatternOperation {
    const char* name;
    PixelRule pixel;
    LineRule line;
    RowPeriod period;
    bool divides;
};

constexpr bool kDivides = true;

// x is the column, y the row; the pixel rules use 32-bit signed arithmetic
// with wrap-around and remainders truncated toward zero, the line rules the
// same bits on unsigned values.
constexpr PatternOperation kOperations[kPatternOperationCount] = {
    {"Prod", ModF<[](i32 y, i32 x, const Terms&) { return wmul(y, x); }>, ProdLine, RowPeriod::Factor, kDivides},
    {"Sum", ModF<[](i32 y, i32 x, const Terms&) { return wadd(y, x); }>,
     ByFactor<[](const LineRow& r, u32 xm) { const u32 s = r.ym + xm; return s >= r.F ? s - r.F : s; }>,
     RowPeriod::Factor, kDivides},
    {"Sub", ModF<[](i32 y, i32 x, const Terms&) { return wsub(x, y); }>, SubLine, RowPeriod::None, kDivides},
    {"Xor", ModF<[](i32 y, i32 x, const Terms&) { return y ^ x; }>,
     BitsModLine<[](u32 a, u32 b) { return a ^ b; }>, RowPeriod::None, kDivides},
    {"And", ModF<[](i32 y, i32 x, const Terms&) { return y & x; }>,
     BitsModLine<[](u32 a, u32 b) { return a & b; }>, RowPeriod::None, kDivides},
    {"OutAnd", Exact<[](i32, i32 x, const Terms& t) { return x & t.F; }>,
     Ring<[](const LineRow& r, u32 x) { return x & r.F; }>, RowPeriod::Column, false},
    {"InAnd", Exact<[](i32 y, i32, const Terms& t) { return y & t.F; }>,
     Constant<[](const LineRow& r) { return r.y & r.F; }>, RowPeriod::Byte, false},
    {"OutXor", Exact<[](i32, i32 x, const Terms& t) { return x ^ t.F; }>,
     Ring<[](const LineRow& r, u32 x) { return x ^ r.F; }>, RowPeriod::Column, false},
    {"InXor", Exact<[](i32 y, i32, const Terms& t) { return y ^ t.F; }>,
     Constant<[](const LineRow& r) { return r.y ^ r.F; }>, RowPeriod::Byte, false},
    {"OutMod", ModF<[](i32, i32 x, const Terms&) { return x; }>, ByFactor<[](const LineRow&, u32 xm) { return xm; }>,
     RowPeriod::Column, kDivides},
    {"InMod", ModF<[](i32 y, i32, const Terms&) { return y; }>, Constant<[](const LineRow& r) { return r.ym; }>,
     RowPeriod::Factor, kDivides},
    {"ProdXor", Exact<[](i32 y, i32 x, const Terms& t) { return wmul(y, x) ^ t.F; }>,
     Ring<[](const LineRow& r, u32 x) { return (r.y * x) ^ r.F; }>, RowPeriod::Byte, false},
    {"SumXor", Exact<[](i32 y, i32 x, const Terms& t) { return wadd(y, x) ^ t.F; }>,
     Ring<[](const LineRow& r, u32 x) { return (r.y + x) ^ r.F; }>, RowPeriod::Byte, false},
    {"SubXor", Exact<[](i32 y, i32 x, const Terms& t) { return wsub(x, y) ^ t.F; }>,
     Ring<[](const LineRow& r, u32 x) { return (x - r.y) ^ r.F; }>, RowPeriod::Byte, false},
    {"ProdAnd", Exact<[](i32 y, i32 x, const Terms& t) { return wmul(y, x) & t.F; }>,
     Ring<[](const LineRow& r, u32 x) { return (r.y * x) & r.F; }>, RowPeriod::Byte, false},
    {"SumAnd", Exact<[](i32 y, i32 x, const Terms& t) { return wadd(y, x) & t.F; }>,
     Ring<[](const LineRow& r, u32 x) { return (r.y + x) & r.F; }>, RowPeriod::Byte, false},
    {"SubAnd", Exact<[](i32 y, i32 x, const Terms& t) { return wsub(x, y) & t.F; }>,
     Ring<[](const LineRow& r, u32 x) { return (x - r.y) & r.F; }>, RowPeriod::Byte, false},
    {"Inner", Exact<[](i32 y, i32, const Terms&) { return y; }>, Constant<[](const LineRow& r) { return r.y; }>,
     RowPeriod::Byte, false},
    {"Outer", Exact<[](i32, i32 x, const Terms&) { return x; }>, Ring<[](const LineRow&, u32 x) { return x; }>,
     RowPeriod::Column, false},
    {"OutRed", Exact<[](i32, i32 x, const Terms& t) { return wmul(x, t.A1); }>,
     Ring<[](const LineRow& r, u32 x) { return x * r.A[0]; }>, RowPeriod::Column, false},
    {"InRed", Exact<[](i32 y, i32, const Terms& t) { return wmul(y, t.A1); }>,
     Constant<[](const LineRow& r) { return r.y * r.A[0]; }>, RowPeriod::Byte, false},
    {"OutGreen", Exact<[](i32, i32 x, const Terms& t) { return wmul(x, t.A2); }>,
     Ring<[](const LineRow& r, u32 x) { return x * r.A[1]; }>, RowPeriod::Column, false},
    {"InGreen", Exact<[](i32 y, i32, const Terms& t) { return wmul(y, t.A2); }>,
     Constant<[](const LineRow& r) { return r.y * r.A[1]; }>, RowPeriod::Byte, false},
    {"Outblue", Exact<[](i32, i32 x, const Terms& t) { return wmul(x, t.A3); }>,
     Ring<[](const LineRow& r, u32 x) { return x * r.A[2]; }>, RowPeriod::Column, false},
    {"InBlue", Exact<[](i32 y, i32, const Terms& t) { return wmul(y, t.A3); }>,
     Constant<[](const LineRow& r) { return r.y * r.A[2]; }>, RowPeriod::Byte, false},
    {"InModOut", [](i32 y, i32 x, const Terms& t, i32& v) { return srem(y, std::max(x, t.F), v); }, InModOutLine,
     RowPeriod::None, kDivides},
    {"OutModIn", [](i32 y, i32 x, const Terms& t, i32& v) { return srem(x, std::max(y, t.F), v); },
     RampLine<[](const LineRow& r) { return std::max(r.y, r.F); }>, RowPeriod::None, kDivides},
    // (x mod (y + 2)) mod (y + x + 2) = x mod (y + 2) for the rows and
    // columns of a line.
    {"OutModIn2",
     [](i32 y, i32 x, const Terms&, i32& v) {
         i32 a = 0;
         return srem(x, wadd(y, 2), a) && srem(a, wadd(wadd(y, x), 2), v);
     },
     RampLine<[](const LineRow& r) { return r.y + 2; }>, RowPeriod::None, false},
    {"ModMod", OfRemainders<[](i32 xm, i32 ym) { return wmul(xm, ym); }>,
     ByFactor<[](const LineRow& r, u32 xm) { return xm * r.ym; }>, RowPeriod::Factor, kDivides},
    {"ModModXor", OfRemainders<[](i32 xm, i32 ym) { return xm ^ ym; }>,
     ByFactor<[](const LineRow& r, u32 xm) { return xm ^ r.ym; }>, RowPeriod::Factor, kDivides},
    {"Mod3",
     [](i32 y, i32 x, const Terms& t, i32& v) {
         i32 xm = 0, ym = 0;
         return srem(x, t.F, xm) && srem(y, t.F, ym) && srem(xm, wadd(ym, 1), v);
     },
     ByFactor<[](const LineRow& r, u32 xm) { return xm % (r.ym + 1); }>, RowPeriod::Factor, kDivides},
    {"ModModSub", OfRemainders<[](i32 xm, i32 ym) { return wsub(xm, ym); }>,
     ByFactor<[](const LineRow& r, u32 xm) { return xm - r.ym; }>, RowPeriod::Factor, kDivides},
    {"ModModAdd", OfRemainders<[](i32 xm, i32 ym) { return wadd(xm, ym); }>,
     ByFactor<[](const LineRow& r, u32 xm) { return xm + r.ym; }>, RowPeriod::Factor, kDivides},
    {"ModModAnd", OfRemainders<[](i32 xm, i32 ym) { return xm & ym; }>,
     ByFactor<[](const LineRow& r, u32 xm) { return xm & r.ym; }>, RowPeriod::Factor, kDivides},
    {"ModModOr", OfRemainders<[](i32 xm, i32 ym) { return xm | ym; }>,
     ByFactor<[](const LineRow& r, u32 xm) { return xm | r.ym; }>, RowPeriod::Factor, kDivides},
    {"Xor3", Exact<[](i32 y, i32 x, const Terms& t) { return y ^ x ^ t.F; }>,
     Ring<[](const LineRow& r, u32 x) { return r.y ^ x ^ r.F; }>, RowPeriod::Byte, false},
    // x, but it also forms y mod F, which cancels out: F = 0 is an error.
    {"XOr3Mod",
     [](i32 y, i32 x, const Terms& t, i32& v) {
         i32 unused = 0;
         v = x;
         return srem(y, t.F, unused);
     },
     Ring<[](const LineRow&, u32 x) { return x; }>, RowPeriod::Column, kDivides},
    {"SubXorSum", Exact<[](i32 y, i32 x, const Terms&) { return wsub(x, y) ^ wadd(y, x); }>,
     Ring<[](const LineRow& r, u32 x) { return (x - r.y) ^ (r.y + x); }>, RowPeriod::Byte, false},
    {"SubProdSum", Exact<[](i32 y, i32 x, const Terms&) { return wmul(wsub(x, y), wadd(y, x)); }>,
     Ring<[](const LineRow& r, u32 x) { return (x - r.y) * (r.y + x); }>, RowPeriod::Byte, false},
    {"ProdProdSum", Exact<[](i32 y, i32 x, const Terms&) { return wmul(wmul(y, x), wadd(y, x)); }>,
     Ring<[](const LineRow& r, u32 x) { return r.y * x * (r.y + x); }>, RowPeriod::Byte, false},
    {"DrawXor", Exact<[](i32 y, i32 x, const Terms& t) { return wsub(x, t.F) ^ wadd(y, t.F); }>,
     Ring<[](const LineRow& r, u32 x) { return (x - r.F) ^ (r.y + r.F); }>, RowPeriod::Byte, false},
};

void LineGenerator::fill(int op, int y, std::uint8_t* out) {
    const auto uy = static_cast<u32>(y);
    const LineRow r{uy, p_.factor ? uy % p_.factor : 0, p_.factor, p_.add};
    kOperations[op].line(*this, r, out);
}

}  // namespace

constinit const std::array<const char*, kPatternOperationCount> kPatternOperationNames = [] {
    std::array<const char*, kPatternOperationCount> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kOperations[i].name;
    return names;
}();

bool patternOpValue(int op, i32 y, i32 x, const PatternParams& p, i32& out) {
    if (op < 0 || op >= kPatternOperationCount) return false;
    return kOperations[op].pixel(y, x, Terms(p), out);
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
            if (kOperations[p.op[c]].divides) return fail();

    if (w > kFastLimit || h > kFastLimit) {
        // Sizes where products leave 32 bits: one pixel at a time.
        const Terms t(p);
        for (int y = 0; y < h; ++y) {
            Pixel* row = bmp.row(y);
            for (int x = 0; x < w; ++x) {
                u32 bytes[3];
                for (int c = 0; c < 3; ++c) {
                    i32 v = 0;
                    if (!kOperations[p.op[c]].pixel(y, x, t, v)) return fail();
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
        const int lp = RowsPerPeriod(kOperations[lineOp[l]].period, p.factor);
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
            if (kOperations[lineOp[l]].period != RowPeriod::Column) gen.fill(lineOp[l], y, line(l));
        PackPatternRow(row, line(lineOf[0]), line(lineOf[1]), line(lineOf[2]), add, w);
    }
    return true;
}

}  // namespace qv::engine
