// SSE2 conversion kernels: the block kernels of utf_blocks.h on the baseline instruction set.
#include "transcode/utf_blocks.h"

namespace ozm {

UtfCursor utf8To16(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen,
                   bool bigEndian) {
    return bigEndian ? utf8To16Blocks<true>(pSrc, srcLen, pDst, dstLen) : utf8To16Blocks<false>(pSrc, srcLen, pDst, dstLen);
}

UtfCursor utf16To8(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen,
                   bool bigEndian) {
    return bigEndian ? utf16To8Blocks<true>(pSrc, srcLen, pDst, dstLen) : utf16To8Blocks<false>(pSrc, srcLen, pDst, dstLen);
}

}  // namespace ozm
