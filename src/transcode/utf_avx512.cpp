// AVX-512 conversion kernels (F, BW, VL; no byte compress or byte permute).
// - From UTF-8: the step loop of utf_avx512_to16.h, the kept 16-bit lanes gathered by dword
//   compresses.
// - From UTF-16: the block loop of utf_avx512_to8.h, any mix beyond two-byte forms packed four
//   units per table shuffle.
// What a step or block cannot prove (5- and 6-byte forms, bad or overlong sequences, a surrogate
// out of pairs) takes one rule step (utf_scalar.cpp), and the last units of the source and of
// the room go to the 128-bit kernels with byte shuffles, which the exports only choose when the
// core library grants SSE4.2; so every result is the rule path's.
// GCC 12 warns about the undefined upper halves its own AVX-512 intrinsics start from.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include "transcode/utf.h"
#include "transcode/utf_avx512_to16.h"
#include "transcode/utf_avx512_to8.h"

namespace ozm {

UtfCursor utf16To8_avx512(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen, bool bigEndian) {
    return bigEndian ? utf16To8Wide<true, false>(pSrc, srcLen, pDst, dstLen) : utf16To8Wide<false, false>(pSrc, srcLen, pDst, dstLen);
}

UtfCursor utf8To16_avx512(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen, bool bigEndian) {
    return bigEndian ? utf8To16Wide<true, false>(pSrc, srcLen, pDst, dstLen) : utf8To16Wide<false, false>(pSrc, srcLen, pDst, dstLen);
}

}  // namespace ozm
