#pragma once
// Sine and cosine together of an angle in turns, for the poses written every frame: a polynomial
// after an exact reduction to within an eighth of a turn, within 2e-7 of the true values and far
// cheaper than the C library's (the browser's especially). Exact at whole quarter turns.
// [Limit: |turns| < 2^20]
#include <cstdint>
#include <cstring>
#include <numbers>

namespace engine {

namespace fast_trig_detail {
// The browser's C++ library has no std::bit_cast yet.
template <class To, class From>
inline To Bits(From from) {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
}  // namespace fast_trig_detail

struct SinCos {
    float sin = 0.0f;
    float cos = 1.0f;
};

inline SinCos SinCosTurns(float turns) {
    using fast_trig_detail::Bits;
    // Adding 1.5 * 2^23 rounds to whole quarter turns and leaves their count in the low bits.
    constexpr float kRound = 12582912.0f;
    const float shifted = turns * 4.0f + kRound;
    const uint32_t quarter = Bits<uint32_t>(shifted) & 3u;
    const float a = (turns - (shifted - kRound) * 0.25f) * (2.0f * std::numbers::pi_v<float>);
    const float a2 = a * a;
    // Taylor series: past these terms they fall below half a float's step for |a| <= pi / 4.
    const float s =
        a + a * a2 * (-1.0f / 6.0f + a2 * (1.0f / 120.0f + a2 * (-1.0f / 5040.0f + a2 * (1.0f / 362880.0f))));
    const float c =
        1.0f +
        a2 * (-0.5f + a2 * (1.0f / 24.0f + a2 * (-1.0f / 720.0f + a2 * (1.0f / 40320.0f + a2 * (-1.0f / 3628800.0f)))));
    // Each quarter turn swaps the two and flips signs: q=1 (c, -s), q=2 (-s, -c), q=3 (-c, s).
    const bool swap = (quarter & 1u) != 0;
    const float sv = swap ? c : s, cv = swap ? s : c;
    return {(quarter & 2u) ? -sv : sv, ((quarter + 1u) & 2u) ? -cv : cv};
}

}  // namespace engine
