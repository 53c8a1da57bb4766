// AVX2 conversion kernels: 32 source bytes or 16 source units per step, proven by masks over
// the whole step, as in the AVX-512 kernels (utf_avx512.cpp) but with table shuffles where those
// compress. What a UTF-8 step cannot prove (5- and 6-byte forms, bad or overlong sequences)
// takes one rule step (utf_scalar.cpp), and the last units of the source and of the room go to
// the 128-bit kernel with byte shuffles, which the exports only choose when the core library
// grants SSE4.2; so every result is the rule path's.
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
// One bit per 16-bit lane of a compare result.
inline uint32_t unitMask(__m256i v) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1))));
}
// Signed byte compare a < b.
inline __m256i below(__m256i a, int b) { return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(b)), a); }
// Bytes in [lo, hi], as signed values.
inline __m256i within(__m256i v, int lo, int hi) {
    return _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(static_cast<char>(lo - 1))), below(v, hi + 1));
}
inline __m256i select(__m256i mask, __m256i ifSet, __m256i ifClear) { return _mm256_blendv_epi8(ifClear, ifSet, mask); }
// Bits of `a` where `mask` has them, of `b` elsewhere.
inline __m256i bits(__m256i mask, __m256i a, __m256i b) { return _mm256_or_si256(_mm256_and_si256(mask, a), _mm256_andnot_si256(mask, b)); }
inline __m256i swapBytePairs() {
    return _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
}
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

// The UTF-8 forms of 8 units packed as in the AVX-512 kernel's packSixteen, one table shuffle
// per four units; stores reach 16 bytes past the output.
template <bool pairs>
inline uint32_t packEight(uint8_t* pOut, __m128i units, __m128i prev, uint32_t pairHighM, uint32_t pairLowM, uint32_t lenBit0,
                          uint32_t lenBit1) {
    // Lane masks from the bits of the masks: lane i takes bit i.
    const __m256i laneBit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const auto lanes = [&](uint32_t m) {
        return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(static_cast<int>(m)), laneBit), laneBit);
    };
    const __m256i u = _mm256_cvtepu16_epi32(units);
    const __m256i two = _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(u, 6), _mm256_and_si256(_mm256_slli_epi32(u, 8), _mm256_set1_epi32(0x3F00))),
                                        _mm256_set1_epi32(0x80C0));
    const __m256i three = _mm256_or_si256(
        _mm256_or_si256(_mm256_srli_epi32(u, 12), _mm256_and_si256(_mm256_slli_epi32(u, 2), _mm256_set1_epi32(0x3F00))),
        _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi32(u, 16), _mm256_set1_epi32(0x3F0000)), _mm256_set1_epi32(0x8080E0)));
    const __m256i zero = _mm256_setzero_si256();
    __m256i forms = select(_mm256_cmpeq_epi32(_mm256_and_si256(u, _mm256_set1_epi32(0xF800)), zero), two, three);
    forms = select(_mm256_cmpeq_epi32(_mm256_and_si256(u, _mm256_set1_epi32(0xFF80)), zero), u, forms);
    if (pairs) {
        const __m256i h = _mm256_add_epi32(_mm256_and_si256(u, _mm256_set1_epi32(0x3FF)), _mm256_set1_epi32(0x40));
        const __m256i highForm = _mm256_or_si256(
            _mm256_or_si256(_mm256_srli_epi32(h, 8), _mm256_and_si256(_mm256_slli_epi32(h, 6), _mm256_set1_epi32(0x3F00))),
            _mm256_set1_epi32(0x80F0));
        const __m256i p = _mm256_cvtepu16_epi32(prev);
        const __m256i lowForm = _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(u, 6), _mm256_set1_epi32(0x0F)), _mm256_and_si256(_mm256_slli_epi32(u, 8), _mm256_set1_epi32(0x3F00))),
            _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi32(p, 4), _mm256_set1_epi32(0x30)), _mm256_set1_epi32(0x8080)));
        forms = select(lanes(pairHighM), highForm, forms);
        forms = select(lanes(pairLowM), lowForm, forms);
    }
    const WidePackEntry& e0 = kWidePack.e[(lenBit0 & 0xF) | ((lenBit1 & 0xF) << 4)];
    const WidePackEntry& e1 = kWidePack.e[((lenBit0 >> 4) & 0xF) | (((lenBit1 >> 4) & 0xF) << 4)];
    const __m256i control = _mm256_inserti128_si256(_mm256_castsi128_si256(load16(e0.shuffle)), load16(e1.shuffle), 1);
    const __m256i packed = _mm256_shuffle_epi8(forms, control);
    store16(pOut, _mm256_castsi256_si128(packed));
    store16(pOut + e0.len, _mm256_extracti128_si256(packed, 1));
    return e0.len + e1.len;
}

template <bool bigEndian>
UtfCursor utf16To8Wide(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen) {
    uint32_t s = 0, d = 0;
    // A step reads 16 units and writes at most 48 bytes; its stores reach up to 16 bytes past its
    // output. The loop leaves off with at least 16 source units, whose output (16 to 48 bytes)
    // fits in the room left and is written in order over those bytes by the 128-bit kernel:
    // nothing past the output is changed in the end.
    while (srcLen - s >= 32 && dstLen - d >= 96) {
        __m256i u = load32(pSrc + s);
        if (bigEndian) u = _mm256_shuffle_epi8(u, swapBytePairs());
        uint8_t* out = pDst + d;
        const __m256i zero = _mm256_setzero_si256();
        const uint32_t notAscii = ~unitMask(_mm256_cmpeq_epi16(_mm256_and_si256(u, _mm256_set1_epi16(static_cast<short>(0xFF80))), zero)) & 0xFFFF;
        if (notAscii == 0) {
            store16(out, _mm_packus_epi16(_mm256_castsi256_si128(u), _mm256_extracti128_si256(u, 1)));
            s += 16;
            d += 16;
            // A run of ASCII goes on 32 units per test.
            while (srcLen - s >= 64 && dstLen - d >= 128) {
                __m256i a = load32(pSrc + s), b = load32(pSrc + s + 16);
                if (bigEndian) {
                    a = _mm256_shuffle_epi8(a, swapBytePairs());
                    b = _mm256_shuffle_epi8(b, swapBytePairs());
                }
                if (!_mm256_testz_si256(_mm256_or_si256(a, b), _mm256_set1_epi16(static_cast<short>(0xFF80)))) break;
                store32(pDst + d, _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
                s += 32;
                d += 32;
            }
            continue;
        }
        const uint32_t notUpToTwo =
            ~unitMask(_mm256_cmpeq_epi16(_mm256_and_si256(u, _mm256_set1_epi16(static_cast<short>(0xF800))), zero)) & 0xFFFF;
        if (notUpToTwo == 0) {
            // One- and two-byte forms in 16-bit lanes, packed by dropping the ASCII lanes' high
            // bytes.
            const __m256i two = _mm256_or_si256(
                _mm256_or_si256(_mm256_srli_epi16(u, 6), _mm256_and_si256(_mm256_slli_epi16(u, 8), _mm256_set1_epi16(0x3F00))),
                _mm256_set1_epi16(static_cast<short>(0x80C0)));
            const __m256i asciiV = _mm256_cmpeq_epi16(_mm256_and_si256(u, _mm256_set1_epi16(static_cast<short>(0xFF80))), zero);
            const __m256i forms = select(asciiV, u, two);
            const uint32_t m0 = notAscii & 0xFF, m1 = notAscii >> 8;
            const __m256i control =
                _mm256_inserti128_si256(_mm256_castsi128_si256(load16(kWidePairPack.shuffle[m0])), load16(kWidePairPack.shuffle[m1]), 1);
            const __m256i packed = _mm256_shuffle_epi8(forms, control);
            const uint32_t len0 = 8 + static_cast<uint32_t>(_mm_popcnt_u32(m0));
            store16(out, _mm256_castsi256_si128(packed));
            store16(out + len0, _mm256_extracti128_si256(packed, 1));
            s += 16;
            d += len0 + 8 + static_cast<uint32_t>(_mm_popcnt_u32(m1));
            continue;
        }
        // Any mix of forms, surrogates as in the AVX-512 kernel.
        const __m256i top6 = _mm256_and_si256(u, _mm256_set1_epi16(static_cast<short>(0xFC00)));
        const uint32_t highs = unitMask(_mm256_cmpeq_epi16(top6, _mm256_set1_epi16(static_cast<short>(0xD800))));
        const uint32_t lows = unitMask(_mm256_cmpeq_epi16(top6, _mm256_set1_epi16(static_cast<short>(0xDC00))));
        const uint32_t pairHigh = highs & (lows >> 1), pairLow = pairHigh << 1;
        const uint32_t count = 16 - (highs >> 15);
        const uint32_t keep = _bzhi_u32(0xFFFF, count);
        const uint32_t one = ~notAscii & 0xFFFF;
        const uint32_t lenBit0 = (one | notUpToTwo) & ~(pairHigh | pairLow) & keep, lenBit1 = notAscii & keep;
        const __m128i u0 = _mm256_castsi256_si128(u), u1 = _mm256_extracti128_si256(u, 1);
        uint32_t n;
        if (pairHigh == 0) {
            n = packEight<false>(out, u0, u0, 0, 0, lenBit0 & 0xFF, lenBit1 & 0xFF);
            n += packEight<false>(out + n, u1, u1, 0, 0, lenBit0 >> 8, lenBit1 >> 8);
        } else {
            // The unit one lane before each (lane 0: zero).
            const __m256i prev = _mm256_alignr_epi8(u, _mm256_permute2x128_si256(u, u, 0x08), 14);
            n = packEight<true>(out, u0, _mm256_castsi256_si128(prev), pairHigh, pairLow, lenBit0 & 0xFF, lenBit1 & 0xFF);
            n += packEight<true>(out + n, u1, _mm256_extracti128_si256(prev, 1), pairHigh >> 8, pairLow >> 8,
                                 lenBit0 >> 8, lenBit1 >> 8);
        }
        s += count;
        d += n;
    }
    const UtfCursor rest = utf16To8_sse42(pSrc + s, srcLen - s, pDst + d, dstLen - d, bigEndian);
    return UtfCursor{s + rest.src, d + rest.dst};
}

}  // namespace

UtfCursor utf8To16_avx2(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen, bool bigEndian) {
    return bigEndian ? utf8To16Wide<true>(pSrc, srcLen, pDst, dstLen) : utf8To16Wide<false>(pSrc, srcLen, pDst, dstLen);
}

UtfCursor utf16To8_avx2(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen, bool bigEndian) {
    return bigEndian ? utf16To8Wide<true>(pSrc, srcLen, pDst, dstLen) : utf16To8Wide<false>(pSrc, srcLen, pDst, dstLen);
}

}  // namespace ozm
