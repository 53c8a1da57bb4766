// The AVX-512 UTF-8 to UTF-16 step loop, shared by the kernel of the F/BW/VL level
// (utf_avx512.cpp) and the one of the level with VBMI and VBMI2 (utf_avx512vbmi.cpp). Each file
// includes it once, with its own instruction sets: the code gets internal linkage in each.
// - 64 source bytes per step, proven by masks over the whole step.
// - Without byte compresses the kept 16-bit lanes are gathered by dword compresses, 16 at a time.
//   With them (OZM_UTF_BYTE_COMPRESS, VBMI2), a step of one- to three-byte characters computes
//   each character's low and high byte at its first byte and compresses both byte planes once,
//   then interleaves them into units with one byte permute (VBMI) per 32 units.
// What a step cannot prove (5- and 6-byte forms, bad or overlong sequences) takes one rule step
// (utf_scalar.cpp), and the last bytes of the source and of the room go to the 128-bit kernel
// with byte shuffles, which the exports only choose when the core library grants SSE4.2; so
// every result is the rule path's.
#pragma once

#include <immintrin.h>
#include <string.h>

#include "transcode/utf.h"

namespace ozm {

namespace {

inline __m512i swapBytePairs() {
    return _mm512_broadcast_i32x4(_mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
}

// The values of the characters starting at the 32 bytes from p, as if a character of the class
// its first byte names (ASCII, two-byte lead, anything else as a three-byte lead) started at each
// of them, one per 16-bit lane; reads p[0, 34). With `four`, the lanes of four-byte leads hold the
// high units of their pairs and the lanes after them (`afterLead4M`, which may take lane 0 for a
// lead in the lane before p) the low units.
template <bool four>
inline __m512i valuesAt(const uint8_t* p, __mmask32 asciiM, __mmask32 lead2M, __mmask32 lead4M, __mmask32 afterLead4M) {
    const __m512i w0 = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    const __m512i w1 = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)));
    const __m512i w2 = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2)));
    // Bit selects (0xCA: first operand ? second : third): the continuations' six bits each, and
    // a two-byte lead's five bits beside its continuation's six; 16-bit shifts drop the marks.
    const __m512i low12 = _mm512_ternarylogic_epi32(_mm512_set1_epi16(0x0FC0), _mm512_slli_epi16(w1, 6), w2, 0xCA);
    const __m512i three = _mm512_or_si512(_mm512_slli_epi16(w0, 12), low12);
    const __m512i two = _mm512_ternarylogic_epi32(_mm512_set1_epi16(0x07C0), _mm512_slli_epi16(w0, 6), w1, 0xCA);
    __m512i values = _mm512_mask_blend_epi16(asciiM, _mm512_mask_blend_epi16(lead2M, three, two), w0);
    if (four) {
        // Bits 10-20 of the value from the lead and its first two continuations, less 0x40 (the
        // value less 0x10000) and cut to ten bits; the lane after the lead sees the last two
        // continuations as its first two: their low ten bits make the low unit.
        const __m512i top = _mm512_or_si512(
            _mm512_ternarylogic_epi32(_mm512_set1_epi16(0x0700), _mm512_slli_epi16(w0, 8), _mm512_slli_epi16(w1, 2), 0xCA),
            _mm512_and_si512(_mm512_srli_epi16(w2, 4), _mm512_set1_epi16(3)));
        const __m512i high = _mm512_or_si512(_mm512_and_si512(_mm512_sub_epi16(top, _mm512_set1_epi16(0x40)), _mm512_set1_epi16(0x3FF)),
                                             _mm512_set1_epi16(static_cast<short>(0xD800)));
        const __m512i low = _mm512_or_si512(_mm512_ternarylogic_epi32(_mm512_set1_epi16(0x03C0), _mm512_slli_epi16(w1, 6), w2, 0xCA),
                                            _mm512_set1_epi16(static_cast<short>(0xDC00)));
        values = _mm512_mask_blend_epi16(lead4M, values, high);
        values = _mm512_mask_blend_epi16(afterLead4M, values, low);
    }
    return values;
}

// The values of ASCII and two-byte characters starting at the 32 bytes from p, one per 16-bit
// lane, as valuesAt gives them; reads p[0, 33).
inline __m512i pairValuesAt(const uint8_t* p, __mmask32 asciiM) {
    const __m512i w0 = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    const __m512i w1 = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)));
    const __m512i two = _mm512_ternarylogic_epi32(_mm512_set1_epi16(0x07C0), _mm512_slli_epi16(w0, 6), w1, 0xCA);
    return _mm512_mask_blend_epi16(asciiM, two, w0);
}

// Stores the lanes of `keep` (bit i: 16-bit lane i) of 16 values, lowest first, at pOut;
// returns their number. Writes nothing past them.
template <bool bigEndian>
inline uint32_t storeKept(uint16_t* pOut, __m256i values, __mmask16 keep) {
    const __m512i kept = _mm512_maskz_compress_epi32(keep, _mm512_cvtepu16_epi32(values));
    __m256i units = _mm512_cvtepi32_epi16(kept);
    if (bigEndian) units = _mm256_shuffle_epi8(units, _mm512_castsi512_si256(swapBytePairs()));
    const uint32_t n = static_cast<uint32_t>(_mm_popcnt_u32(keep));
    _mm256_mask_storeu_epi16(pOut, static_cast<__mmask16>(_bzhi_u32(0xFFFF, n)), units);
    return n;
}

#if OZM_UTF_BYTE_COMPRESS
// The units of the characters of up to three bytes that start at `starts` (bit i: byte i) of the
// 64 bytes v from p, in order at pOut; reads p[0, 66) and writes only the units (one per start).
// Each character's value is computed at its first byte as a low and a high byte: ASCII b gives
// b and 0; a two-byte lead b0 before b1 gives (b0 & 3) << 6 | (b1 & 0x3F) and (b0 >> 2) & 7; a
// three-byte lead before b1, b2 gives (b1 & 3) << 6 | (b2 & 0x3F) and (b0 & 0xF) << 4 | (b1 >> 2)
// & 0xF. So the low byte takes its top two bits from a = b0 or b1 and its low six from the byte
// after a, and the high byte is (a >> 2) & 0xF (for a two-byte lead the top bit of that is 0)
// below the three-byte lead's four bits. The 16-bit shifts leak no bit across a byte that the
// byte masks keep.
template <bool bigEndian, int kind>
inline uint32_t compressUnits(const uint8_t* p, __m512i v, uint64_t nonAscii, uint64_t lead3, uint64_t starts, uint16_t* pOut) {
    const __m512i v1 = _mm512_loadu_si512(p + 1);
    __m512i a = v, b = v1, high;
    if (kind == 3) {
        const __m512i v2 = _mm512_loadu_si512(p + 2);
        a = _mm512_mask_blend_epi8(lead3, v, v1);
        b = _mm512_mask_blend_epi8(lead3, v1, v2);
        // Bit selects (0xCA: first operand ? second : third).
        high = _mm512_ternarylogic_epi32(_mm512_set1_epi8(static_cast<char>(0xF0)), _mm512_slli_epi16(_mm512_maskz_mov_epi8(lead3, v), 4),
                                         _mm512_srli_epi16(a, 2), 0xCA);
        high = _mm512_maskz_mov_epi8(nonAscii, high);
    } else {
        high = _mm512_maskz_mov_epi8(nonAscii, _mm512_and_si512(_mm512_srli_epi16(v, 2), _mm512_set1_epi8(0x07)));
    }
    __m512i low = _mm512_ternarylogic_epi32(_mm512_set1_epi8(static_cast<char>(0xC0)), _mm512_slli_epi16(a, 6), b, 0xCA);
    low = _mm512_mask_blend_epi8(nonAscii, v, low);
    const __m512i lowKept = _mm512_maskz_compress_epi8(starts, low), highKept = _mm512_maskz_compress_epi8(starts, high);
    // Unit j of the first 32: its low byte from lowKept[j], its high byte from highKept[j]
    // (index 64 + j), swapped for big-endian units; the next 32 from j + 32.
    const __m512i lane = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7,
                                          6, 5, 4, 3, 2, 1, 0);
    const __m512i first = _mm512_ternarylogic_epi32(lane, _mm512_slli_epi16(lane, 8), _mm512_set1_epi16(bigEndian ? 0x0040 : 0x4000), 0xFE);
    const __m512i units0 = _mm512_permutex2var_epi8(lowKept, first, highKept);
    const __m512i units1 = _mm512_permutex2var_epi8(lowKept, _mm512_add_epi8(first, _mm512_set1_epi8(32)), highKept);
    const uint32_t n = static_cast<uint32_t>(_mm_popcnt_u64(starts));
    const uint64_t stored = _bzhi_u64(~0ull, n);
    _mm512_mask_storeu_epi16(pOut, static_cast<__mmask32>(stored), units0);
    _mm512_mask_storeu_epi16(pOut + 32, static_cast<__mmask32>(stored >> 32), units1);
    return n;
}
#endif

// One step over the 64 bytes v from p (not all ASCII), whose leads are of `kind` bytes at most
// (2, 3 or 4; no byte from 0xE0 up for 2, none from 0xF0 up for 3): converts the characters the
// masks prove regular to out, n units. Returns the bytes taken, 0 when the first character is
// not proven (it takes a rule step); `whole` when all 64 are regular (see wholeStep). With
// `compress` (only where the byte compresses are built) steps of up to three-byte characters
// compress byte planes (compressUnits).
template <bool bigEndian, int kind, bool compress>
inline uint32_t decodeStep(const uint8_t* p, __m512i v, uint64_t nonAscii, uint32_t whole, uint16_t* out, uint32_t& n) {
    // Classes by compares: 0x80-0xBF continuation, 0xC2-0xDF two-byte lead, 0xE0-0xEF
    // three-byte lead, 0xF0-0xF7 four-byte lead; 0x80-0x9F and 0x80-0x8F the continuations
    // that make an 0xE0 and an 0xF0 form overlong.
    const uint64_t cont = _mm512_cmplt_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xC0)));
    const uint64_t lead2 = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(0xC2))), _mm512_set1_epi8(0x1E));
    uint64_t lead3 = 0, lead4 = 0, overlong = 0;
    if (kind >= 3) {
        lead3 = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(0xE0))), _mm512_set1_epi8(0x10));
        const uint64_t e0 = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xE0)));
        overlong = e0 & (_mm512_cmplt_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xA0))) >> 1);
    }
    if (kind == 4) {
        lead4 = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(0xF0))), _mm512_set1_epi8(0x08));
        const uint64_t f0 = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xF0)));
        overlong |= f0 & (_mm512_cmplt_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0x90))) >> 1);
    }
    // A byte is out of place where it is another lead, where the continuations differ from the
    // ones the leads announce, or where a lead starts an overlong form. Every character that ends
    // before the first such byte is one the rule path decodes alike.
    const uint64_t longer = lead3 | lead4;
    const uint64_t announced = ((lead2 | longer) << 1) | (longer << 2) | (lead4 << 3);
    const uint64_t bad = (nonAscii & ~(cont | lead2 | longer)) | (cont ^ announced) | overlong;
    uint32_t taken = whole;
    if (bad != 0) {
        const uint32_t first = static_cast<uint32_t>(_tzcnt_u64(bad));
        if (first == 0) return 0;
        // The last character before `first` is taken when it ends there; else the step ends
        // where it starts.
        const uint64_t before = ~cont & _bzhi_u64(~0ull, first);
        const uint32_t last = 63 - static_cast<uint32_t>(__builtin_clzll(before));
        const uint32_t lastLen = 1 + static_cast<uint32_t>((lead2 | longer) >> last & 1) + static_cast<uint32_t>(longer >> last & 1) +
                                 static_cast<uint32_t>(lead4 >> last & 1);
        taken = last + lastLen == first ? first : last;
    }
    uint64_t starts = _bzhi_u64(~cont, taken);
#if OZM_UTF_BYTE_COMPRESS
    if (compress && kind <= 3) {
        n += compressUnits<bigEndian, kind>(p, v, nonAscii, lead3, starts, out + n);
        return taken;
    }
#endif
    const uint64_t ascii = ~nonAscii;
    // The lanes kept: each character's first byte, and the byte after a four-byte lead.
    const uint64_t pairs = starts & lead4;
    const uint64_t keep = starts | (pairs << 1);
    // Each quarter's output offset from the lanes kept before it, so that no store waits on the
    // one before.
    const uint32_t at[4] = {0, static_cast<uint32_t>(_mm_popcnt_u64(keep & 0xFFFF)), static_cast<uint32_t>(_mm_popcnt_u64(keep & 0xFFFFFFFF)),
                            static_cast<uint32_t>(_mm_popcnt_u64(keep & 0xFFFFFFFFFFFFull))};
    for (int half = 0; half < 2; ++half) {
        const uint32_t shift = 32 * half;
        if ((keep >> shift) == 0) break;
        const __mmask32 asciiM = static_cast<__mmask32>(ascii >> shift), lead2M = static_cast<__mmask32>(lead2 >> shift);
        __m512i values;
        if (kind == 2) {
            values = pairValuesAt(p + shift, asciiM);
        } else {
            const __mmask32 pairM = static_cast<__mmask32>(pairs >> shift), afterM = static_cast<__mmask32>((pairs << 1) >> shift);
            values = kind == 3 || (pairM | afterM) == 0 ? valuesAt<false>(p + shift, asciiM, lead2M, 0, 0)
                                                        : valuesAt<true>(p + shift, asciiM, lead2M, pairM, afterM);
        }
        const uint32_t m = static_cast<uint32_t>(keep >> shift);
        storeKept<bigEndian>(out + n + at[2 * half], _mm512_castsi512_si256(values), static_cast<__mmask16>(m));
        storeKept<bigEndian>(out + n + at[2 * half + 1], _mm512_extracti64x4_epi64(values, 1), static_cast<__mmask16>(m >> 16));
    }
    n += static_cast<uint32_t>(_mm_popcnt_u64(keep));
    return taken;
}

// Stores 64 ASCII bytes as 64 units.
template <bool bigEndian>
inline void widenAscii(uint16_t* pOut, __m512i v) {
    __m512i lo = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(v));
    __m512i hi = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(v, 1));
    if (bigEndian) {
        lo = _mm512_slli_epi16(lo, 8);
        hi = _mm512_slli_epi16(hi, 8);
    }
    _mm512_storeu_si512(pOut, lo);
    _mm512_storeu_si512(pOut + 32, hi);
}

// The bytes a step takes when all 64 bytes from p are regular: all but those of a character cut
// by the step's end, which the last three bytes tell. Known from them alone, the next step's
// start does not wait for the step's masks (a step that is not all regular finds its own).
inline uint32_t wholeStep(const uint8_t* p) {
    uint32_t last4;
    memcpy(&last4, p + 60, 4);
    // Of a regular step at most one holds: a lead last, a three- or four-byte lead second to
    // last, a four-byte lead third to last.
    const uint32_t cut = static_cast<uint32_t>((last4 >> 24) >= 0xC0) | (static_cast<uint32_t>(((last4 >> 16) & 0xFF) >= 0xE0) << 1) |
                         (static_cast<uint32_t>(((last4 >> 8) & 0xFF) >= 0xF0) * 3);
    return 64 - cut;
}

template <bool bigEndian, bool compress>
UtfCursor utf8To16Wide(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen) {
    uint32_t s = 0, d = 0;
    // A step reads 66 bytes (the two after its 64 for the characters that start in it) and
    // writes at most 64 units.
    bool afterAscii = false;
    while (srcLen - s >= 66 && dstLen - d >= 64) {
        const __m512i v = _mm512_loadu_si512(pSrc + s);
        const uint64_t nonAscii = _mm512_movepi8_mask(v);
        uint16_t* out = pDst + d;
        if (nonAscii == 0) {
            widenAscii<bigEndian>(out, v);
            s += 64;
            d += 64;
            // A run of ASCII goes on 128 bytes per test, once two steps in a row were ASCII (on
            // mixed text the test would fail, mispredicted, on most short runs).
            while (afterAscii && srcLen - s >= 128 && dstLen - d >= 128) {
                const __m512i a = _mm512_loadu_si512(pSrc + s), b = _mm512_loadu_si512(pSrc + s + 64);
                if (_mm512_movepi8_mask(_mm512_or_si512(a, b)) != 0) break;
                widenAscii<bigEndian>(pDst + d, a);
                widenAscii<bigEndian>(pDst + d + 64, b);
                s += 128;
                d += 128;
            }
            afterAscii = true;
            continue;
        }
        afterAscii = false;
        // The fewest classes the step holds: up to two-byte, three-byte or four-byte leads.
        const uint64_t fromE0 = _mm512_cmpge_epu8_mask(v, _mm512_set1_epi8(static_cast<char>(0xE0)));
        uint32_t n = 0;
        const uint32_t whole = wholeStep(pSrc + s);
        const uint32_t taken = fromE0 == 0 ? decodeStep<bigEndian, 2, compress>(pSrc + s, v, nonAscii, whole, out, n)
                               : _mm512_cmpge_epu8_mask(v, _mm512_set1_epi8(static_cast<char>(0xF0))) == 0
                                   ? decodeStep<bigEndian, 3, compress>(pSrc + s, v, nonAscii, whole, out, n)
                                   : decodeStep<bigEndian, 4, compress>(pSrc + s, v, nonAscii, whole, out, n);
        if (taken == 0) {
            const UtfCursor next = utf8To16Steps(pSrc, srcLen, pDst, dstLen, bigEndian, UtfCursor{s, d}, s + 1);
            if (next.src == s) return next;  // a pair that does not fit
            s = next.src;
            d = next.dst;
            continue;
        }
        s += taken;
        d += n;
    }
    const UtfCursor rest = utf8To16_sse42(pSrc + s, srcLen - s, pDst + d, dstLen - d, bigEndian);
    return UtfCursor{s + rest.src, d + rest.dst};
}


}  // namespace

}  // namespace ozm
