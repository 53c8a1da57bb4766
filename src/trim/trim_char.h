// Wide single-unit trim scans. firstKeptC_* returns the first index of p[0 .. n-1] whose unit is
// not `trim`, or n (n >= 1); lastKeptC_* the last index of p[lo .. n-1] whose unit is not
// `trim`, or lo - 1 (lo < n). Nothing outside those ranges is read.
#pragma once

#include <stdint.h>

namespace ozm {

#if OZM_WIDE
int32_t firstKeptC_8u_avx2(const uint8_t* p, int32_t n, uint8_t trim);
int32_t lastKeptC_8u_avx2(const uint8_t* p, int32_t lo, int32_t n, uint8_t trim);
int32_t firstKeptC_16u_avx2(const uint16_t* p, int32_t n, uint16_t trim);
int32_t lastKeptC_16u_avx2(const uint16_t* p, int32_t lo, int32_t n, uint16_t trim);
int32_t firstKeptC_8u_avx512(const uint8_t* p, int32_t n, uint8_t trim);
int32_t lastKeptC_8u_avx512(const uint8_t* p, int32_t lo, int32_t n, uint8_t trim);
int32_t firstKeptC_16u_avx512(const uint16_t* p, int32_t n, uint16_t trim);
int32_t lastKeptC_16u_avx512(const uint16_t* p, int32_t lo, int32_t n, uint16_t trim);
#endif

}  // namespace ozm
