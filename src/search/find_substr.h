// Substring search kernels. Each returns the start of the first (last) occurrence of
// pNeedle[0 .. needleLen-1] in pSrc[0 .. len-1], or -1; -1 also for an empty needle, an empty text
// and a needle longer than the text. Lengths are at least 0 and the pointers valid.
#pragma once

#include <stdint.h>

namespace ozm {

int32_t find_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen);
int32_t findRev_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen);
int32_t find_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen);
int32_t findRev_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen);

// Two-way searches: linear in the text and the needle whatever their content. The vector kernels
// fall back to them on inputs that defeat their filters.
int32_t findTwoWay_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen);
int32_t findRevTwoWay_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen);
int32_t findTwoWay_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen);
int32_t findRevTwoWay_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen);

// The kernels the exports use: the vector ones on x86, the scalar ones in the portable build.
int32_t find_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen);
int32_t findRev_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen);
int32_t find_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen);
int32_t findRev_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen);

#if OZM_WIDE
// The same searches with 256-bit (AVX2, BMI1, BMI2) and 512-bit (AVX-512 F, BW, VL) vectors, for
// callers that have asked the kernel level; the results are those of the kernels above.
int32_t find_8u_avx2(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen);
int32_t findRev_8u_avx2(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen);
int32_t find_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen);
int32_t findRev_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen);
int32_t find_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen);
int32_t findRev_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen);
int32_t find_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen);
int32_t findRev_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen);
#endif

}  // namespace ozm
