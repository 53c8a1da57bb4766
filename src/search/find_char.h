// Single-unit search kernels. Each returns the index of the first (last) unit equal to ch in
// pSrc[0 .. len-1], or -1; len is at least 0 and pSrc valid.
#pragma once

#include <stdint.h>

#include "frame/core.h"
#include "frame/units.h"

namespace ozm {

// Units before the first zero unit: the length of a zero-terminated string.
template <typename Unit>
int32_t zeroTerminatedLength(const Unit* p) {
    int32_t len = 0;
    while (loadUnit(p + len) != 0) ++len;
    return len;
}

int32_t findC_8u_scalar(const uint8_t* pSrc, int32_t len, uint8_t ch);
int32_t findRevC_8u_scalar(const uint8_t* pSrc, int32_t len, uint8_t ch);
int32_t findC_16u_scalar(const uint16_t* pSrc, int32_t len, uint16_t ch);
int32_t findRevC_16u_scalar(const uint16_t* pSrc, int32_t len, uint16_t ch);

// The 128-bit kernels on x86, the scalar ones in the portable build. Internal callers that scan
// in a loop call these directly.
int32_t findC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch);
int32_t findRevC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch);
int32_t findC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch);
int32_t findRevC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch);

#if OZM_WIDE
// The AVX2 and AVX-512 kernels: the same results, run only at the level that grants them.
int32_t findC_8u_avx2(const uint8_t* pSrc, int32_t len, uint8_t ch);
int32_t findRevC_8u_avx2(const uint8_t* pSrc, int32_t len, uint8_t ch);
int32_t findC_16u_avx2(const uint16_t* pSrc, int32_t len, uint16_t ch);
int32_t findRevC_16u_avx2(const uint16_t* pSrc, int32_t len, uint16_t ch);
int32_t findC_8u_avx512(const uint8_t* pSrc, int32_t len, uint8_t ch);
int32_t findRevC_8u_avx512(const uint8_t* pSrc, int32_t len, uint8_t ch);
int32_t findC_16u_avx512(const uint16_t* pSrc, int32_t len, uint16_t ch);
int32_t findRevC_16u_avx512(const uint16_t* pSrc, int32_t len, uint16_t ch);
#endif

// The kernel of a level that the caller asked for (ownLevel(), once per export call), by unit width.
static inline int32_t findC(int32_t level, const uint8_t* pSrc, int32_t len, uint8_t ch) {
    return OZM_AT_LEVEL(level, findC_8u)(pSrc, len, ch);
}
static inline int32_t findRevC(int32_t level, const uint8_t* pSrc, int32_t len, uint8_t ch) {
    return OZM_AT_LEVEL(level, findRevC_8u)(pSrc, len, ch);
}
static inline int32_t findC(int32_t level, const uint16_t* pSrc, int32_t len, uint16_t ch) {
    return OZM_AT_LEVEL(level, findC_16u)(pSrc, len, ch);
}
static inline int32_t findRevC(int32_t level, const uint16_t* pSrc, int32_t len, uint16_t ch) {
    return OZM_AT_LEVEL(level, findRevC_16u)(pSrc, len, ch);
}

}  // namespace ozm
