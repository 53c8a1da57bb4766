// AVX2 UTF-8 to UTF-16 kernel: 32 source bytes per step, proven by masks over the whole step,
// as in the AVX-512 kernel (utf_avx512.cpp) but with table shuffles where that one compresses.
// What a step cannot prove (5- and 6-byte forms, bad or overlong sequences) takes one rule step
// (utf_scalar.cpp), and the last bytes of the source and of the room go to the 128-bit kernel
// with byte shuffles, which the exports only choose when the core library grants SSE4.2; so
// every result is the rule path's. UTF-16 to UTF-8 has no AVX2 kernel: the AVX2 level runs the
// 128-bit one (the AVX-512 kernel's packing needs its compares into masks).
#include <immintrin.h>

#include "transcode/utf.h"
#include "transcode/utf_wide.h"

namespace ozm {

namespace {

constexpr WideGatherTable kGather = makeWideGatherTable(false);
constexpr WideGatherTable kGatherSwapped = makeWideGatherTable(true);

inline __m128i load16(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void store16(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline __m256i load32(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline void store32(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
inline uint32_t byteMask(__m256i v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
// Signed byte compare a < b.
inline __m256i below(__m256i a, int b) { return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(b)), a); }
// Bytes in [lo, hi], as signed values.
inline __m256i within(__m256i v, int lo, int hi) {
    return _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(static_cast<char>(lo - 1))), below(v, hi + 1));
}
inline __m256i select(__m256i mask, __m256i ifSet, __m256i ifClear) { return _mm256_blendv_epi8(ifClear, ifSet, mask); }
// Bits of `a` where `mask` has them, of `b` elsewhere.
inline __m256i bits(__m256i mask, __m256i a, __m256i b) { return _mm256_or_si256(_mm256_and_si256(mask, a), _mm256_andnot_si256(mask, b)); }
// A 16-bit lane mask from 16 byte-compare lanes.
inline __m256i wordLanes(__m128i byteLanes) { return _mm256_cvtepi8_epi16(byteLanes); }

// The values of the characters starting at the 16 bytes from p, as in the AVX-512 kernel's
// valuesAt; `asciiV`, `lead2V`, `lead4V` and `afterLead4V` are 16-bit lane masks; reads p[0, 18).
template <bool four>
inline __m256i valuesAt(const uint8_t* p, __m256i asciiV, __m256i lead2V, __m256i lead4V, __m256i afterLead4V) {
    const __m256i w0 = _mm256_cvtepu8_epi16(load16(p));
    const __m256i w1 = _mm256_cvtepu8_epi16(load16(p + 1));
    const __m256i w2 = _mm256_cvtepu8_epi16(load16(p + 2));
    const __m256i low12 = bits(_mm256_set1_epi16(0x0FC0), _mm256_slli_epi16(w1, 6), w2);
    const __m256i three = _mm256_or_si256(_mm256_slli_epi16(w0, 12), low12);
    const __m256i two = bits(_mm256_set1_epi16(0x07C0), _mm256_slli_epi16(w0, 6), w1);
    __m256i values = select(asciiV, w0, select(lead2V, two, three));
    if (four) {
        const __m256i top = _mm256_or_si256(bits(_mm256_set1_epi16(0x0700), _mm256_slli_epi16(w0, 8), _mm256_slli_epi16(w1, 2)),
                                            _mm256_and_si256(_mm256_srli_epi16(w2, 4), _mm256_set1_epi16(3)));
        const __m256i high = _mm256_or_si256(_mm256_and_si256(_mm256_sub_epi16(top, _mm256_set1_epi16(0x40)), _mm256_set1_epi16(0x3FF)),
                                             _mm256_set1_epi16(static_cast<short>(0xD800)));
        const __m256i low = _mm256_or_si256(bits(_mm256_set1_epi16(0x03C0), _mm256_slli_epi16(w1, 6), w2),
                                            _mm256_set1_epi16(static_cast<short>(0xDC00)));
        values = select(lead4V, high, values);
        values = select(afterLead4V, low, values);
    }
    return values;
}

// Stores the lanes of `keep` (bit i: 16-bit lane i) of 8 values, lowest first, at pOut; returns
// their number. The store writes 8 units, up to 8 past them.
template <bool bigEndian>
inline uint32_t storeKept(uint16_t* pOut, __m128i values, uint32_t keep) {
    const WideGatherTable& table = bigEndian ? kGatherSwapped : kGather;
    store16(pOut, _mm_shuffle_epi8(values, load16(table.shuffle[keep])));
    return static_cast<uint32_t>(_mm_popcnt_u32(keep));
}

// Stores 32 ASCII bytes as 32 units.
template <bool bigEndian>
inline void widenAscii(uint16_t* pOut, __m256i v) {
    __m256i lo = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v));
    __m256i hi = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1));
    if (bigEndian) {
        lo = _mm256_slli_epi16(lo, 8);
        hi = _mm256_slli_epi16(hi, 8);
    }
    store32(pOut, lo);
    store32(pOut + 16, hi);
}

template <bool bigEndian>
UtfCursor utf8To16Wide(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen) {
    uint32_t s = 0, d = 0;
    // A step reads 34 bytes (the two after its 32 for the characters that start in it) and writes
    // at most 32 units; its stores reach up to 8 units past its output. The loop leaves off with
    // at least 24 source bytes, whose output (8 to 24 units) fits in the room left and is written
    // in order over those units by the 128-bit kernel: nothing past the output is changed in the
    // end.
    while (srcLen - s >= 56 && dstLen - d >= 56) {
        const __m256i v = load32(pSrc + s);
        const uint32_t nonAscii = byteMask(v);
        uint16_t* out = pDst + d;
        if (nonAscii == 0) {
            widenAscii<bigEndian>(out, v);
            s += 32;
            d += 32;
            // A run of ASCII goes on 64 bytes per test.
            while (srcLen - s >= 88 && dstLen - d >= 88) {
                const __m256i a = load32(pSrc + s), b = load32(pSrc + s + 32);
                if (byteMask(_mm256_or_si256(a, b)) != 0) break;
                widenAscii<bigEndian>(pDst + d, a);
                widenAscii<bigEndian>(pDst + d + 32, b);
                s += 64;
                d += 64;
            }
            continue;
        }
        // The classes and the proof of the AVX-512 kernel, on 32 bytes; signed compares:
        // 0x80-0xBF continuation, 0xC2-0xDF, 0xE0-0xEF and 0xF0-0xF7 leads.
        const uint32_t cont = byteMask(below(v, 0xC0 - 256));
        const __m256i lead2V = within(v, 0xC2 - 256, 0xDF - 256);
        const uint32_t lead2 = byteMask(lead2V);
        if ((nonAscii & byteMask(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(0xDF - 256)))) == 0) {
            // ASCII and two-byte characters only: the two classes' proof, and values from the
            // bytes and one shifted copy. When the first character is not proven, the steps
            // below find the same and take a rule step.
            const uint32_t bad = (nonAscii & ~(cont | lead2)) | (cont ^ (lead2 << 1));
            const uint32_t first = bad == 0 ? 32 : static_cast<uint32_t>(_tzcnt_u32(bad));
            const uint32_t starts = ~cont & _bzhi_u32(~0u, first);
            uint32_t taken = 0;
            if (starts != 0) {
                const uint32_t last = 31 - static_cast<uint32_t>(__builtin_clz(starts));
                taken = (lead2 >> last & 1) != 0 && last + 2 > first ? last : first;
            }
            if (taken != 0) {
                const uint32_t keep = _bzhi_u32(starts, taken);
                const __m256i asciiV = _mm256_cmpgt_epi8(v, _mm256_set1_epi8(-1));
                uint32_t n = 0;
                for (int half = 0; half < 2; ++half) {
                    const uint32_t shift = 16 * half;
                    const uint32_t m = (keep >> shift) & 0xFFFF;
                    if (m == 0) break;
                    const __m128i a = half ? _mm256_extracti128_si256(asciiV, 1) : _mm256_castsi256_si128(asciiV);
                    const __m256i w0 = _mm256_cvtepu8_epi16(load16(pSrc + s + shift));
                    const __m256i w1 = _mm256_cvtepu8_epi16(load16(pSrc + s + shift + 1));
                    const __m256i values = select(wordLanes(a), w0, bits(_mm256_set1_epi16(0x07C0), _mm256_slli_epi16(w0, 6), w1));
                    n += storeKept<bigEndian>(out + n, _mm256_castsi256_si128(values), m & 0xFF);
                    n += storeKept<bigEndian>(out + n, _mm256_extracti128_si256(values, 1), m >> 8);
                }
                s += taken;
                d += n;
                continue;
            }
        }
        const uint32_t lead3 = byteMask(within(v, 0xE0 - 256, 0xEF - 256));
        const __m256i lead4V = within(v, 0xF0 - 256, 0xF7 - 256);
        const uint32_t lead4 = byteMask(lead4V);
        const uint32_t e0 = byteMask(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xE0))));
        const uint32_t f0 = byteMask(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xF0))));
        const uint32_t below0xA0 = byteMask(below(v, 0xA0 - 256)), below0x90 = byteMask(below(v, 0x90 - 256));
        const uint32_t longer = lead3 | lead4;
        const uint32_t announced = ((lead2 | longer) << 1) | (longer << 2) | (lead4 << 3);
        const uint32_t bad = (nonAscii & ~(cont | lead2 | longer)) | (cont ^ announced) | (e0 & (below0xA0 >> 1)) | (f0 & (below0x90 >> 1));
        const uint32_t first = bad == 0 ? 32 : static_cast<uint32_t>(_tzcnt_u32(bad));
        uint32_t taken = 0, starts = 0;
        if (first != 0) {
            starts = ~cont & _bzhi_u32(~0u, first);
            const uint32_t last = 31 - static_cast<uint32_t>(__builtin_clz(starts));
            const uint32_t lastLen = 1 + ((lead2 | longer) >> last & 1) + (longer >> last & 1) + (lead4 >> last & 1);
            taken = last + lastLen == first ? first : last;
            starts = _bzhi_u32(starts, taken);
        }
        if (taken == 0) {
            const UtfCursor next = utf8To16Steps(pSrc, srcLen, pDst, dstLen, bigEndian, UtfCursor{s, d}, s + 1);
            // (A pair always fits here: the room left holds far more than two units.)
            s = next.src;
            d = next.dst;
            continue;
        }
        const uint32_t pairs = starts & lead4;
        const uint64_t keep = starts | (uint64_t(pairs) << 1);
        // Lane masks of the positions after four-byte leads (byte 0 of the next half included).
        const __m256i afterLead4V = _mm256_alignr_epi8(lead4V, _mm256_permute2x128_si256(lead4V, lead4V, 0x08), 15);
        const __m256i asciiV = _mm256_cmpgt_epi8(v, _mm256_set1_epi8(-1));
        uint32_t n = 0;
        for (int half = 0; half < 2; ++half) {
            const uint32_t shift = 16 * half;
            const uint32_t m = static_cast<uint32_t>(keep >> shift) & 0xFFFF;
            if (m == 0) break;
            const __m128i a = half ? _mm256_extracti128_si256(asciiV, 1) : _mm256_castsi256_si128(asciiV);
            const __m128i l2 = half ? _mm256_extracti128_si256(lead2V, 1) : _mm256_castsi256_si128(lead2V);
            __m256i values;
            if (((pairs | (pairs << 1)) >> shift & 0xFFFF) == 0) {
                const __m256i none = _mm256_setzero_si256();
                values = valuesAt<false>(pSrc + s + shift, wordLanes(a), wordLanes(l2), none, none);
            } else {
                const __m128i l4 = half ? _mm256_extracti128_si256(lead4V, 1) : _mm256_castsi256_si128(lead4V);
                const __m128i after = half ? _mm256_extracti128_si256(afterLead4V, 1) : _mm256_castsi256_si128(afterLead4V);
                values = valuesAt<true>(pSrc + s + shift, wordLanes(a), wordLanes(l2), wordLanes(l4), wordLanes(after));
            }
            n += storeKept<bigEndian>(out + n, _mm256_castsi256_si128(values), m & 0xFF);
            n += storeKept<bigEndian>(out + n, _mm256_extracti128_si256(values, 1), m >> 8);
        }
        s += taken;
        d += n;
    }
    const UtfCursor rest = utf8To16_sse42(pSrc + s, srcLen - s, pDst + d, dstLen - d, bigEndian);
    return UtfCursor{s + rest.src, d + rest.dst};
}

}  // namespace

UtfCursor utf8To16_avx2(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen, bool bigEndian) {
    return bigEndian ? utf8To16Wide<true>(pSrc, srcLen, pDst, dstLen) : utf8To16Wide<false>(pSrc, srcLen, pDst, dstLen);
}

}  // namespace ozm
