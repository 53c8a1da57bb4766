// Single-unit replacement kernels: pDst[i] = newVal where pSrc[i] == oldVal, else pSrc[i], for
// i in [0, len). len is at least 0; pDst may equal pSrc, other overlaps are not allowed.
#pragma once

#include <stdint.h>

namespace ozm {

void replaceC_8u_scalar(const uint8_t* pSrc, uint8_t* pDst, int32_t len, uint8_t oldVal, uint8_t newVal);
void replaceC_16u_scalar(const uint16_t* pSrc, uint16_t* pDst, int32_t len, uint16_t oldVal, uint16_t newVal);

#if OZM_X86
void replaceC_8u_sse2(const uint8_t* pSrc, uint8_t* pDst, int32_t len, uint8_t oldVal, uint8_t newVal);
void replaceC_16u_sse2(const uint16_t* pSrc, uint16_t* pDst, int32_t len, uint16_t oldVal, uint16_t newVal);
#endif

}  // namespace ozm
