#pragma once
// The enumerations of the transition control. Project records store them by
// ordinal, so the order of every member is part of the file format.
#include <cstdint>

namespace qv::engine {

enum TBgStyle : std::uint8_t { bsSolid, bsGradient, bsPattern, bsPicture, bsScreen };
enum TBgBgpStyle : std::uint8_t { bpNone, bpSolid, bpGradient, bpPattern, bpScreen };
enum TBgMode : std::uint8_t { bmCentered, bmStretched, bmTiled, bmSmartTiled };
enum TDirection : std::uint8_t { bdUp, bdDown, bdLeft, bdRight, bdHorzIn, bdHorzOut, bdVertIn, bdVertOut };
enum TPicPos : std::uint8_t {
    poRandom,
    poCenter,
    poTopLeft,
    poTopCenter,
    poTopRight,
    poBottomLeft,
    poBottomCenter,
    poBottomRight,
    poUser,
    poCurrent
};
enum TCapPos : std::uint8_t {
    cpRandom,
    cpCenter,
    cpTopLeft,
    cpTopCenter,
    cpTopRight,
    cpBottomLeft,
    cpBottomCenter,
    cpBottomRight,
    cpUser
};
enum TPicSize : std::uint8_t { psOriginal, psFullWindow, psUser };
enum TPicSizeRef : std::uint8_t { psrOriginal, psrScreen };

// -1 a random style 1..78 at each transition, 0 no effect, 1..78 an effect.
using TTrPicStyle = int;
constexpr int kMaxTransitionStyle = 78;

// Number of members of each enumeration, for range checks of stored ordinals.
template <typename E>
constexpr int enumCount();
template <>
constexpr int enumCount<TBgStyle>() {
    return 5;
}
template <>
constexpr int enumCount<TBgBgpStyle>() {
    return 5;
}
template <>
constexpr int enumCount<TBgMode>() {
    return 4;
}
template <>
constexpr int enumCount<TDirection>() {
    return 8;
}
template <>
constexpr int enumCount<TPicPos>() {
    return 10;
}
template <>
constexpr int enumCount<TCapPos>() {
    return 9;
}
template <>
constexpr int enumCount<TPicSize>() {
    return 3;
}
template <>
constexpr int enumCount<TPicSizeRef>() {
    return 2;
}

}  // namespace qv::engine
