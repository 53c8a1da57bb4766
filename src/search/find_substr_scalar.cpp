// Scalar substring search: the reference for the vector kernels and the portable build.
#include "search/find_substr.h"

#include "search/find_char.h"

namespace ozm {

namespace {

// Stops at the first differing unit. The caller must ensure that needleLen units are readable at
// pText; a needleLen of 0 would count as a match.
template <typename Unit>
bool occursAt(const Unit* pText, const Unit* pNeedle, int32_t needleLen) {
    for (int32_t k = 0; k < needleLen; ++k)
        if (loadUnit(pText + k) != loadUnit(pNeedle + k)) return false;
    return true;
}

template <typename Unit>
int32_t findForward(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen) {
    // An empty needle is reported as not found, not as a match at 0; without this test the loop
    // would read the first unit of a needle that has none.
    if (needleLen == 0 || needleLen > len) return -1;
    // With len 10 and needleLen 3 there are 8 candidates, 0 to 7; the last covers units 7 to 9, so
    // no compare reads past the text.
    const int32_t candidates = len - needleLen + 1;
    for (int32_t i = 0; i < candidates; ++i)
        if (loadUnit(pSrc + i) == loadUnit(pNeedle + 0) && occursAt(pSrc + i, pNeedle, needleLen)) return i;
    return -1;
}

template <typename Unit>
int32_t findBackward(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    // Starts at the last place the needle fits (10 - 3 = 7), so the first hit is the highest
    // index; i must be signed for the loop to end below 0.
    for (int32_t i = len - needleLen; i >= 0; --i)
        if (loadUnit(pSrc + i) == loadUnit(pNeedle + 0) && occursAt(pSrc + i, pNeedle, needleLen)) return i;
    return -1;
}

}  // namespace

int32_t find_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    return findForward(pSrc, len, pNeedle, needleLen);
}
int32_t findRev_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    return findBackward(pSrc, len, pNeedle, needleLen);
}
// Lengths and the returned index count 16-bit units, not bytes.
int32_t find_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    return findForward(pSrc, len, pNeedle, needleLen);
}
int32_t findRev_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    return findBackward(pSrc, len, pNeedle, needleLen);
}

#if !OZM_X86
// The portable build searches with the two-way algorithm: linear on every input.
int32_t find_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    // No length checks are needed here: the two-way search itself returns -1 for an empty or
    // overlong needle.
    return findTwoWay_8u(pSrc, len, pNeedle, needleLen);
}
int32_t findRev_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    return findRevTwoWay_8u(pSrc, len, pNeedle, needleLen);
}
int32_t find_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    return findTwoWay_16u(pSrc, len, pNeedle, needleLen);
}
int32_t findRev_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    return findRevTwoWay_16u(pSrc, len, pNeedle, needleLen);
}
#endif

}  // namespace ozm
