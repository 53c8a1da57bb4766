// ozmsConvertUTF_8u16u, ozmsConvertUTF_16u8u: pointer checks, then one kernel. The counts are
// in/out: capacity or length in, units consumed and written out. Each call asks the core library
// once, after the checks, whether the SSE4.2 kernels may be used (the portable build asks too, so
// that every build makes the same calls). The wider kernels build on the SSE4.2 ones, so the
// kernel level is asked only after a yes, once per call (UTF-16 to UTF-8 has no AVX2 kernel and
// takes the 128-bit one below AVX-512; both have kernels of their own at the AVX-512 level with
// VBMI and VBMI2).
#include "transcode/utf.h"

#include "entry_decls.h"
#include "frame/core.h"
#include "frame/entry.h"

namespace {

ozm::UtfCursor to16(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen, bool bigEndian) {
    const bool shuffles = ownHasSse42();
#if OZM_X86
    if (shuffles) {
#if OZM_WIDE
        const int32_t level = ozm::ownLevel();
        if (level >= ozm::kLevelAvx512Vbmi) return ozm::utf8To16_avx512vbmi(pSrc, srcLen, pDst, dstLen, bigEndian);
        if (level == ozm::kLevelAvx512) return ozm::utf8To16_avx512(pSrc, srcLen, pDst, dstLen, bigEndian);
        if (level == ozm::kLevelAvx2) return ozm::utf8To16_avx2(pSrc, srcLen, pDst, dstLen, bigEndian);
#endif
        return ozm::utf8To16_sse42(pSrc, srcLen, pDst, dstLen, bigEndian);
    }
#endif
    (void)shuffles;
    return ozm::utf8To16(pSrc, srcLen, pDst, dstLen, bigEndian);
}

ozm::UtfCursor to8(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen, bool bigEndian) {
    const bool shuffles = ownHasSse42();
#if OZM_X86
    if (shuffles) {
#if OZM_WIDE
        const int32_t level = ozm::ownLevel();
        if (level >= ozm::kLevelAvx512Vbmi) return ozm::utf16To8_avx512vbmi(pSrc, srcLen, pDst, dstLen, bigEndian);
        if (level == ozm::kLevelAvx512) return ozm::utf16To8_avx512(pSrc, srcLen, pDst, dstLen, bigEndian);
#endif
        return ozm::utf16To8_sse42(pSrc, srcLen, pDst, dstLen, bigEndian);
    }
#endif
    (void)shuffles;
    return ozm::utf16To8(pSrc, srcLen, pDst, dstLen, bigEndian);
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsConvertUTF_8u16u)(const uint8_t* pSrc, uint32_t* pSrcLen, uint16_t* pDst,
                                            uint32_t* pDstLen, int32_t bigEndian) {
    if (pSrc == nullptr || pSrcLen == nullptr || pDst == nullptr || pDstLen == nullptr) return ozmErrNullPtr;
    ozm::UtfCursor done = to16(pSrc, *pSrcLen, pDst, *pDstLen, bigEndian != 0);
    *pSrcLen = done.src;
    *pDstLen = done.dst;
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsConvertUTF_16u8u)(const uint16_t* pSrc, uint32_t* pSrcLen, uint8_t* pDst,
                                            uint32_t* pDstLen, int32_t bigEndian) {
    if (pSrc == nullptr || pSrcLen == nullptr || pDst == nullptr || pDstLen == nullptr) return ozmErrNullPtr;
    ozm::UtfCursor done = to8(pSrc, *pSrcLen, pDst, *pDstLen, bigEndian != 0);
    *pSrcLen = done.src;
    *pDstLen = done.dst;
    return ozmOk;
}
