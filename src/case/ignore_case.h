// Case-insensitive comparison kernels: fold(a[k]) - fold(b[k]) at the first k where the folded
// units differ, or 0. compareFold_* fold lo <= u <= hi to u + add (the Latin forms: A-Z, +0x20),
// where add is a single bit that is clear in every unit of [lo, hi], as 0x20 is for A-Z;
// compareIgnoreCase_16u folds through the lowercase mapping of the case table.
#pragma once

#include <stdint.h>

namespace ozm {

int32_t compareFold_8u_scalar(const uint8_t* a, const uint8_t* b, int32_t len, uint8_t lo, uint8_t hi, uint8_t add);
int32_t compareFold_16u_scalar(const uint16_t* a, const uint16_t* b, int32_t len, uint16_t lo, uint16_t hi, uint16_t add);
int32_t compareIgnoreCase_16u_scalar(const uint16_t* a, const uint16_t* b, int32_t len);

int32_t compareFold_8u(const uint8_t* a, const uint8_t* b, int32_t len, uint8_t lo, uint8_t hi, uint8_t add);
int32_t compareFold_16u(const uint16_t* a, const uint16_t* b, int32_t len, uint16_t lo, uint16_t hi, uint16_t add);
int32_t compareIgnoreCase_16u(const uint16_t* a, const uint16_t* b, int32_t len);

#if OZM_WIDE
int32_t compareFold_8u_avx2(const uint8_t* a, const uint8_t* b, int32_t len, uint8_t lo, uint8_t hi, uint8_t add);
int32_t compareFold_16u_avx2(const uint16_t* a, const uint16_t* b, int32_t len, uint16_t lo, uint16_t hi, uint16_t add);
int32_t compareIgnoreCase_16u_avx2(const uint16_t* a, const uint16_t* b, int32_t len);
int32_t compareFold_8u_avx512(const uint8_t* a, const uint8_t* b, int32_t len, uint8_t lo, uint8_t hi, uint8_t add);
int32_t compareFold_16u_avx512(const uint16_t* a, const uint16_t* b, int32_t len, uint16_t lo, uint16_t hi, uint16_t add);
int32_t compareIgnoreCase_16u_avx512(const uint16_t* a, const uint16_t* b, int32_t len);
#endif

}  // namespace ozm
