// The AVX-512 conversion kernels of the level with VBMI and VBMI2: the step loop of
// utf_avx512_to16.h with byte-plane compresses for steps of up to three-byte characters, and the
// block loop of utf_avx512_to8.h with byte compresses for every block that is not all ASCII (the
// other steps and blocks as at the F/BW/VL level).
// GCC 12 warns about the undefined upper halves its own AVX-512 intrinsics start from.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#define OZM_UTF_BYTE_COMPRESS 1
#include "transcode/utf.h"
#include "transcode/utf_avx512_to16.h"
#include "transcode/utf_avx512_to8.h"

namespace ozm {

UtfCursor utf8To16_avx512vbmi(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen, bool bigEndian) {
    return bigEndian ? utf8To16Wide<true, true>(pSrc, srcLen, pDst, dstLen) : utf8To16Wide<false, true>(pSrc, srcLen, pDst, dstLen);
}

UtfCursor utf16To8_avx512vbmi(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen, bool bigEndian) {
    return bigEndian ? utf16To8Wide<true, true>(pSrc, srcLen, pDst, dstLen) : utf16To8Wide<false, true>(pSrc, srcLen, pDst, dstLen);
}

}  // namespace ozm
