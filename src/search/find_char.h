// Single-unit search kernels. Each returns the index of the first (last) unit equal to ch in
// pSrc[0 .. len-1], or -1; len is at least 0 and pSrc valid.
#pragma once

#include <stdint.h>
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

// The kernels the exports use: the vector ones on x86, the scalar ones in the portable build.
int32_t findC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch);
int32_t findRevC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch);
int32_t findC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch);
int32_t findRevC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch);

}  // namespace ozm
