// UTF-8 <-> UTF-16 conversion kernels behind ozmsConvertUTF_8u16u and ozmsConvertUTF_16u8u.
//
// The scalar rule path (utf_scalar.cpp) states the conversion rules once; it is the portable
// build's kernel and the tests' oracle. The block kernels (utf_blocks.h, built for SSE2 and for
// SSE4.2) convert the blocks they can prove regular and hand every other character to the same
// rule path, so all give the same result on every input.
#pragma once

#include <stdint.h>

namespace ozm {

// Where a conversion stands: source units consumed and destination units written so far.
struct UtfCursor {
    uint32_t src;
    uint32_t dst;
};

// Rule steps: convert one character after another, starting at `at`, while at.src < stop, the
// source [0, srcLen) is not exhausted and the next character fits in [0, dstLen). Every decision
// looks at the whole source [0, srcLen), so stepping to an intermediate `stop` and going on from
// there gives the same result as one run. Returns the cursor after the last character converted.
UtfCursor utf8To16Steps(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen,
                        bool bigEndian, UtfCursor at, uint32_t stop);
UtfCursor utf16To8Steps(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen,
                        bool bigEndian, UtfCursor at, uint32_t stop);

// Whole conversions from the start: the rule path alone, and the kernels the exports use (the
// vector ones on x86, the rule path in the portable build).
UtfCursor utf8To16_scalar(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen,
                          bool bigEndian);
UtfCursor utf16To8_scalar(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen,
                          bool bigEndian);
UtfCursor utf8To16(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen,
                   bool bigEndian);
UtfCursor utf16To8(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen,
                   bool bigEndian);

#if OZM_X86
// The same kernels with byte shuffles (SSSE3, SSE4.1); only behind the core library's SSE4.2
// answer, which implies both.
UtfCursor utf8To16_sse42(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen,
                         bool bigEndian);
UtfCursor utf16To8_sse42(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen,
                         bool bigEndian);
#endif

#if OZM_WIDE
// The kernels of the wider levels (AVX2; AVX-512 F, BW, VL), for the same processors: they hand
// the last units of a conversion to the SSE4.2 kernels above. UTF-16 to UTF-8 has an AVX-512
// kernel only; the AVX2 level runs the SSE4.2 one.
UtfCursor utf8To16_avx2(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen, bool bigEndian);
UtfCursor utf8To16_avx512(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen, bool bigEndian);
UtfCursor utf16To8_avx512(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen, bool bigEndian);
// The kernels of the AVX-512 level with VBMI and VBMI2 (byte compresses and permutes).
UtfCursor utf8To16_avx512vbmi(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen, bool bigEndian);
UtfCursor utf16To8_avx512vbmi(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen, bool bigEndian);
#endif

}  // namespace ozm
