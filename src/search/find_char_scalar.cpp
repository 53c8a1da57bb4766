// Scalar single-unit search: the reference for the vector kernels and the portable build.
#include "search/find_char.h"

namespace ozm {

namespace {

// Scans upward and returns at the first hit, so among duplicates the lowest index wins: units 5,
// 7, 7 with ch 7 give 1. Only len ends the scan, so ch may be zero.
template <typename Unit>
int32_t findForward(const Unit* pSrc, int32_t len, Unit ch) {
    for (int32_t i = 0; i < len; ++i)
        if (loadUnit(pSrc + i) == ch) return i;
    return -1;
}

template <typename Unit>
int32_t findBackward(const Unit* pSrc, int32_t len, Unit ch) {
    // The index has to be signed: len 0 starts it at -1 and reads nothing, and stepping below unit
    // 0 ends the loop.
    for (int32_t i = len - 1; i >= 0; --i)
        if (loadUnit(pSrc + i) == ch) return i;
    return -1;
}

}  // namespace

// Unit is deduced from both pSrc and ch, so their types must match or the call won't compile.
int32_t findC_8u_scalar(const uint8_t* pSrc, int32_t len, uint8_t ch) { return findForward(pSrc, len, ch); }
int32_t findRevC_8u_scalar(const uint8_t* pSrc, int32_t len, uint8_t ch) { return findBackward(pSrc, len, ch); }
int32_t findC_16u_scalar(const uint16_t* pSrc, int32_t len, uint16_t ch) { return findForward(pSrc, len, ch); }
int32_t findRevC_16u_scalar(const uint16_t* pSrc, int32_t len, uint16_t ch) { return findBackward(pSrc, len, ch); }

#if !OZM_X86
// The SSE2 file defines these same four names, so without the guard an x86 build would define each
// twice.
int32_t findC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch) { return findForward(pSrc, len, ch); }
int32_t findRevC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch) { return findBackward(pSrc, len, ch); }
int32_t findC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch) { return findForward(pSrc, len, ch); }
int32_t findRevC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch) { return findBackward(pSrc, len, ch); }
#endif

}  // namespace ozm
