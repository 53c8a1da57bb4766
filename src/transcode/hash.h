// String hash kernels, bit-exact over the unit values (a byte string and the 16-bit string of the
// same values hash alike). len >= 0.
//   shift: h = (h << 1) ^ u from 0.  sj2: h = h * 31 + u from 0.
//   mscs:  h = (h * 33) ^ u from 5381, ending before the first zero unit (never read past it).
#pragma once

#include <stdint.h>

namespace ozm {

// The recurrences as written, one unit per step: the oracle.
uint32_t hashShift_8u_scalar(const uint8_t* src, int32_t len);
uint32_t hashShift_16u_scalar(const uint16_t* src, int32_t len);
uint32_t hashSJ2_8u_scalar(const uint8_t* src, int32_t len);
uint32_t hashSJ2_16u_scalar(const uint16_t* src, int32_t len);
uint32_t hashMSCS_8u_scalar(const uint8_t* src, int32_t len);
uint32_t hashMSCS_16u_scalar(const uint16_t* src, int32_t len);

// The kernels the exports use.
uint32_t hashShift_8u(const uint8_t* src, int32_t len);
uint32_t hashShift_16u(const uint16_t* src, int32_t len);
uint32_t hashSJ2_8u(const uint8_t* src, int32_t len);
uint32_t hashSJ2_16u(const uint16_t* src, int32_t len);
uint32_t hashMSCS_8u(const uint8_t* src, int32_t len);
uint32_t hashMSCS_16u(const uint16_t* src, int32_t len);

// Only the multiply-by-31 hash has wider kernels: the shift hash reads at most the last 32 units
// whatever the count, and the multiply-by-33 hash is one serial chain that may end at any zero.
#if OZM_WIDE
uint32_t hashSJ2_8u_avx2(const uint8_t* src, int32_t len);
uint32_t hashSJ2_16u_avx2(const uint16_t* src, int32_t len);
uint32_t hashSJ2_8u_avx512(const uint8_t* src, int32_t len);
uint32_t hashSJ2_16u_avx512(const uint16_t* src, int32_t len);
#endif

}  // namespace ozm
