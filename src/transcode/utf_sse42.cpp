// Conversion kernels for processors with SSE4.2 (and so SSSE3 and SSE4.1): the block kernels of
// utf_blocks.h with their byte-shuffle steps. Built with -msse4.2 for this file alone; the
// exports call these kernels only when the core library grants the feature.
#define OZM_UTF_SHUFFLE 1
#include "transcode/utf_blocks.h"

namespace ozm {

UtfCursor utf8To16_sse42(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen,
                         bool bigEndian) {
    return bigEndian ? utf8To16Blocks<true>(pSrc, srcLen, pDst, dstLen) : utf8To16Blocks<false>(pSrc, srcLen, pDst, dstLen);
}

UtfCursor utf16To8_sse42(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen,
                         bool bigEndian) {
    return bigEndian ? utf16To8Blocks<true>(pSrc, srcLen, pDst, dstLen) : utf16To8Blocks<false>(pSrc, srcLen, pDst, dstLen);
}

}  // namespace ozm
