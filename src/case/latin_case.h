// Range-shift kernels of the Latin case conversions.
//
// shiftRange_*: dst[k] = src[k] + delta (modulo the unit width) when lo <= src[k] <= hi, else
// src[k], for k in 0 .. len-1. src and dst may be the same buffer (no other overlap). The vector
// forms convert some units twice (an overlapping first and last block), which is only correct
// when a shifted unit never lies in [lo, hi] again: every caller's mapping is idempotent.
#pragma once

#include <stdint.h>

namespace ozm {

void shiftRange_8u_scalar(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t lo, uint8_t hi, uint8_t delta);
void shiftRange_16u_scalar(const uint16_t* src, uint16_t* dst, int32_t len, uint16_t lo, uint16_t hi, uint16_t delta);

void shiftRange_8u(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t lo, uint8_t hi, uint8_t delta);
void shiftRange_16u(const uint16_t* src, uint16_t* dst, int32_t len, uint16_t lo, uint16_t hi, uint16_t delta);

#if OZM_WIDE
void shiftRange_8u_avx2(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t lo, uint8_t hi, uint8_t delta);
void shiftRange_16u_avx2(const uint16_t* src, uint16_t* dst, int32_t len, uint16_t lo, uint16_t hi, uint16_t delta);
void shiftRange_8u_avx512(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t lo, uint8_t hi, uint8_t delta);
void shiftRange_16u_avx512(const uint16_t* src, uint16_t* dst, int32_t len, uint16_t lo, uint16_t hi, uint16_t delta);
#endif

// The constants of the exports (also the fold of the Latin case-insensitive comparisons): A-Z to a-z and back.
constexpr uint8_t kLatinUpperFirst = 0x41, kLatinUpperLast = 0x5A;
constexpr uint8_t kLatinLowerFirst = 0x61, kLatinLowerLast = 0x7A;
constexpr uint8_t kLatinCaseDelta = 0x20;

}  // namespace ozm
