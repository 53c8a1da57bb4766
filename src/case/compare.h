// Compare and equality kernels over two strings of one length. compare_* return unit of a minus
// unit of b at the lowest differing position (0 when none), equal_* return 1 or 0. len >= 0 and
// both pointers valid for len units; no unit past len is read.
#pragma once

#include <stdint.h>

#include "ozmbq.h"

namespace ozm {

// The checks shared by every two-string comparison export: pSrc1, pSrc2, pResult null, then a
// negative len; ozmOk when they pass.
template <typename Unit>
inline ozmStatus compareChecks(const Unit* pSrc1, const Unit* pSrc2, int32_t len, const int32_t* pResult) {
    if (pSrc1 == nullptr || pSrc2 == nullptr || pResult == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    return ozmOk;
}

// The checks, then the kernel's result stored through pResult.
template <typename Unit, typename Kernel>
inline ozmStatus checkedCompare(const Unit* pSrc1, const Unit* pSrc2, int32_t len, int32_t* pResult, Kernel kernel) {
    const ozmStatus status = compareChecks(pSrc1, pSrc2, len, pResult);
    if (status != ozmOk) return status;
    *pResult = kernel(pSrc1, pSrc2, len);
    return ozmOk;
}

int32_t compare_8u_scalar(const uint8_t* a, const uint8_t* b, int32_t len);
int32_t compare_16u_scalar(const uint16_t* a, const uint16_t* b, int32_t len);
int32_t equal_8u_scalar(const uint8_t* a, const uint8_t* b, int32_t len);
int32_t equal_16u_scalar(const uint16_t* a, const uint16_t* b, int32_t len);

// The 128-bit kernels: the vector ones on x86, the scalar ones in the portable build.
int32_t compare_8u(const uint8_t* a, const uint8_t* b, int32_t len);
int32_t compare_16u(const uint16_t* a, const uint16_t* b, int32_t len);
int32_t equal_8u(const uint8_t* a, const uint8_t* b, int32_t len);
int32_t equal_16u(const uint16_t* a, const uint16_t* b, int32_t len);

#if OZM_WIDE
int32_t compare_8u_avx2(const uint8_t* a, const uint8_t* b, int32_t len);
int32_t compare_16u_avx2(const uint16_t* a, const uint16_t* b, int32_t len);
int32_t equal_8u_avx2(const uint8_t* a, const uint8_t* b, int32_t len);
int32_t equal_16u_avx2(const uint16_t* a, const uint16_t* b, int32_t len);
int32_t compare_8u_avx512(const uint8_t* a, const uint8_t* b, int32_t len);
int32_t compare_16u_avx512(const uint16_t* a, const uint16_t* b, int32_t len);
int32_t equal_8u_avx512(const uint8_t* a, const uint8_t* b, int32_t len);
int32_t equal_16u_avx512(const uint16_t* a, const uint16_t* b, int32_t len);
#endif

}  // namespace ozm
