// ozmsConvertUTF_8u16u, ozmsConvertUTF_16u8u: pointer checks, then one kernel. The counts are
// in/out: capacity or length in, units consumed and written out.
#include "transcode/utf.h"

#include "entry_decls.h"
#include "frame/entry.h"

OZM_DEFINE(ozmStatus, ozmsConvertUTF_8u16u)(const uint8_t* pSrc, uint32_t* pSrcLen, uint16_t* pDst,
                                            uint32_t* pDstLen, int32_t bigEndian) {
    if (pSrc == nullptr || pSrcLen == nullptr || pDst == nullptr || pDstLen == nullptr) return ozmErrNullPtr;
    ozm::UtfCursor done = ozm::utf8To16(pSrc, *pSrcLen, pDst, *pDstLen, bigEndian != 0);
    *pSrcLen = done.src;
    *pDstLen = done.dst;
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsConvertUTF_16u8u)(const uint16_t* pSrc, uint32_t* pSrcLen, uint8_t* pDst,
                                            uint32_t* pDstLen, int32_t bigEndian) {
    if (pSrc == nullptr || pSrcLen == nullptr || pDst == nullptr || pDstLen == nullptr) return ozmErrNullPtr;
    ozm::UtfCursor done = ozm::utf16To8(pSrc, *pSrcLen, pDst, *pDstLen, bigEndian != 0);
    *pSrcLen = done.src;
    *pDstLen = done.dst;
    return ozmOk;
}
