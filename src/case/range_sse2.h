// Lane masks of units inside an inclusive range [lo, hi], for the SSE2 case kernels. Both tests
// are unsigned: u - lo (modulo the width) is at most hi - lo exactly for the units inside.
#pragma once

#include <emmintrin.h>
#include <stdint.h>

namespace ozm {

struct Range8 {
    __m128i lo, span;
    Range8(uint8_t first, uint8_t last)
        : lo(_mm_set1_epi8(static_cast<char>(first))), span(_mm_set1_epi8(static_cast<char>(last - first))) {}
    __m128i inside(__m128i u) const {
        __m128i t = _mm_sub_epi8(u, lo);
        return _mm_cmpeq_epi8(_mm_min_epu8(t, span), t);
    }
};

// SSE2 has no unsigned 16-bit compare: both sides are biased by 0x8000 into signed order.
struct Range16 {
    __m128i lo, limit, bias;
    Range16(uint16_t first, uint16_t last)
        : lo(_mm_set1_epi16(static_cast<short>(first))),
          limit(_mm_set1_epi16(static_cast<short>((last - first + 1) ^ 0x8000))),
          bias(_mm_set1_epi16(static_cast<short>(0x8000))) {}
    __m128i inside(__m128i u) const {
        __m128i t = _mm_xor_si128(_mm_sub_epi16(u, lo), bias);
        return _mm_cmplt_epi16(t, limit);
    }
};

}  // namespace ozm
