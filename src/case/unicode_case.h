// Unicode case mapping kernels: dst[k] = lowercase (uppercase) of src[k] through the case table,
// for k in 0 .. len-1; src and dst may be the same buffer (no other overlap).
#pragma once

#include <stdint.h>

namespace ozm {

void lowercase_16u_scalar(const uint16_t* src, uint16_t* dst, int32_t len);
void uppercase_16u_scalar(const uint16_t* src, uint16_t* dst, int32_t len);

void lowercase_16u(const uint16_t* src, uint16_t* dst, int32_t len);
void uppercase_16u(const uint16_t* src, uint16_t* dst, int32_t len);

#if OZM_WIDE
void lowercase_16u_avx2(const uint16_t* src, uint16_t* dst, int32_t len);
void uppercase_16u_avx2(const uint16_t* src, uint16_t* dst, int32_t len);
void lowercase_16u_avx512(const uint16_t* src, uint16_t* dst, int32_t len);
void uppercase_16u_avx512(const uint16_t* src, uint16_t* dst, int32_t len);
#endif

}  // namespace ozm
