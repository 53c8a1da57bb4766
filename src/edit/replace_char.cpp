// ozmsReplaceC_*: argument checks, then one replacement kernel.
#include "edit/replace_char.h"
#include "entry_decls.h"
#include "frame/entry.h"

// Replaces each unit equal to one value by another and copies the rest, for 8-bit and 16-bit
// strings. Null pointers are reported before a negative length; a zero length passes both checks,
// writes nothing and returns ozmOk.
OZM_DEFINE(ozmStatus, ozmsReplaceC_8u)(const uint8_t* pSrc, uint8_t* pDst, int32_t len, uint8_t oldVal,
                                       uint8_t newVal) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
#if OZM_X86
    ozm::replaceC_8u_sse2(pSrc, pDst, len, oldVal, newVal);
#else
    ozm::replaceC_8u_scalar(pSrc, pDst, len, oldVal, newVal);
#endif
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsReplaceC_16u)(const uint16_t* pSrc, uint16_t* pDst, int32_t len, uint16_t oldVal,
                                        uint16_t newVal) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
#if OZM_X86
    // Under 8 units, or with an odd address, this kernel falls back to the scalar loop.
    ozm::replaceC_16u_sse2(pSrc, pDst, len, oldVal, newVal);
#else
    ozm::replaceC_16u_scalar(pSrc, pDst, len, oldVal, newVal);
#endif
    return ozmOk;
}
