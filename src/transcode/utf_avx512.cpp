// AVX-512 conversion from UTF-8 (F, BW, VL; no byte compress or byte permute): 64 source bytes
// per step, proven by masks over the whole step. (UTF-16 to UTF-8 stays with the 128-bit kernel
// at every level: 512-bit packing measured slower on CJK, emoji and mixed text.) What a UTF-8 step cannot prove
// (5- and 6-byte forms, bad or overlong sequences) takes one rule step (utf_scalar.cpp), and
// the last units of the source and of the room go to the 128-bit kernel with byte shuffles,
// which the exports only choose when the core library grants SSE4.2; so every result is the
// rule path's.
// GCC 12 warns about the undefined upper halves its own AVX-512 intrinsics start from.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#include <string.h>

#include "frame/units.h"
#include "transcode/utf.h"
#include "transcode/utf_wide.h"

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

// One step over the 64 bytes v from p (not all ASCII), whose leads are of `kind` bytes at most
// (2, 3 or 4; no byte from 0xE0 up for 2, none from 0xF0 up for 3): converts the characters the
// masks prove regular to out, n units. Returns the bytes taken, 0 when the first character is
// not proven (it takes a rule step); `whole` when all 64 are regular (see wholeStep).
template <bool bigEndian, int kind>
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

template <bool bigEndian>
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
        const uint32_t taken = fromE0 == 0 ? decodeStep<bigEndian, 2>(pSrc + s, v, nonAscii, whole, out, n)
                               : _mm512_cmpge_epu8_mask(v, _mm512_set1_epi8(static_cast<char>(0xF0))) == 0
                                   ? decodeStep<bigEndian, 3>(pSrc + s, v, nonAscii, whole, out, n)
                                   : decodeStep<bigEndian, 4>(pSrc + s, v, nonAscii, whole, out, n);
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

constexpr WidePairPackTable kPairPack = makeWidePairPackTable();
constexpr WideQuadPackTable kQuadPack = makeWideQuadPackTable();

inline __m128i lane128(__m512i v, int k) {
    switch (k) {
        case 0: return _mm512_castsi512_si128(v);
        case 1: return _mm512_extracti32x4_epi32(v, 1);
        case 2: return _mm512_extracti32x4_epi32(v, 2);
        default: return _mm512_extracti32x4_epi32(v, 3);
    }
}
inline void store16(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline __m128i packBy(__m128i v, const uint8_t* control) {
    return _mm_shuffle_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(control)));
}

// A block of 32 units is converted when they are below U+D800 or from U+E000 on, or in surrogate
// pairs; the loop keeps 48 units and 160 bytes of room ahead (see the stores below).
constexpr uint32_t kBlockSource = 48, kBlockRoom = 160;

// Spreads four 8-bit table rows into 16-bit fields, each times 16 (the row's byte offset).
constexpr uint64_t kRowFields = 0x0FF00FF00FF00FF0ull;

// The forms of 32 units below U+0800 (`ascii`: the ASCII ones) at pOut, eight units per table
// shuffle; returns the bytes. Each 16-byte store may reach 8 bytes past the forms it holds; the
// next store, or the output after the block, covers them.
inline uint32_t pairBlock(uint8_t* pOut, __m512i u, uint32_t ascii) {
    // Two-byte form: lead (0xC0 | bits 6-10) in the low byte, continuation in the high one.
    const __m512i cont = _mm512_and_si512(_mm512_slli_epi16(u, 8), _mm512_set1_epi16(0x3F00));
    const __m512i two = _mm512_ternarylogic_epi32(_mm512_set1_epi16(static_cast<short>(0x80C0)), _mm512_srli_epi16(u, 6), cont, 0xFE);
    const __m512i forms = _mm512_mask_blend_epi16(ascii, two, u);
    // The four rows' byte offsets in the table, 16 bits each.
    const uint64_t rows = _pdep_u64(~ascii, kRowFields);
    const uint8_t* table = &kPairPack.shuffle[0][0];
    // Each group's offset from the bits before it, so that no store waits on the one before.
    const uint32_t off1 = 8 + static_cast<uint32_t>(_mm_popcnt_u64(rows & 0xFFFF));
    const uint32_t off2 = 16 + static_cast<uint32_t>(_mm_popcnt_u64(rows & 0xFFFFFFFF));
    const uint32_t off3 = 24 + static_cast<uint32_t>(_mm_popcnt_u64(rows & 0xFFFFFFFFFFFFull));
    store16(pOut, packBy(lane128(forms, 0), table + (rows & 0xFFFF)));
    store16(pOut + off1, packBy(lane128(forms, 1), table + ((rows >> 16) & 0xFFFF)));
    store16(pOut + off2, packBy(lane128(forms, 2), table + ((rows >> 32) & 0xFFFF)));
    store16(pOut + off3, packBy(lane128(forms, 3), table + (rows >> 48)));
    return 32 + static_cast<uint32_t>(_mm_popcnt_u64(rows));
}

// The forms of the first `count` (1 to 32) of 32 units without lone surrogates (a high one is
// followed by its low one inside the first `count`) at pOut, four units per table shuffle;
// returns the bytes. Masks: `ascii` below U+0080, `three` the three-byte forms, `high` and `low`
// the pairs' units. A pair's four bytes are two two-byte halves: the high unit gives 0xF0 | bits
// 18-20 and 0x80 | bits 12-17 of the value, the low unit (with the high one before it) 0x80 |
// bits 6-11 and 0x80 | bits 0-5. Each store may reach 15 bytes past the forms counted; the next
// store, or the output after the block, covers them.
inline uint32_t anyBlock(uint8_t* pOut, __m512i u, uint32_t count, uint32_t ascii, uint32_t three, uint32_t high, uint32_t low) {
    const __m512i cont = _mm512_and_si512(_mm512_slli_epi16(u, 8), _mm512_set1_epi16(0x3F00));
    const __m512i two = _mm512_ternarylogic_epi32(_mm512_set1_epi16(static_cast<short>(0x80C0)), _mm512_srli_epi16(u, 6), cont, 0xFE);
    const __m512i lead3 = _mm512_ternarylogic_epi32(_mm512_set1_epi16(static_cast<short>(0x80E0)), _mm512_srli_epi16(u, 12),
                                                    _mm512_and_si512(_mm512_slli_epi16(u, 2), _mm512_set1_epi16(0x3F00)), 0xFE);
    __m512i first = _mm512_mask_blend_epi16(ascii, _mm512_mask_blend_epi16(three, two, lead3), u);
    if ((high | low) != 0) {
        // w: bits 10-20 of the value, from the high unit.
        const __m512i w = _mm512_add_epi16(_mm512_and_si512(u, _mm512_set1_epi16(0x3FF)), _mm512_set1_epi16(0x40));
        const __m512i highForm = _mm512_ternarylogic_epi32(_mm512_set1_epi16(static_cast<short>(0x80F0)), _mm512_srli_epi16(w, 8),
                                                           _mm512_and_si512(_mm512_slli_epi16(w, 6), _mm512_set1_epi16(0x3F00)), 0xFE);
        // The lane before each, so that a low unit sees its high unit's w.
        const __m512i before = _mm512_set_epi16(30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8,
                                                7, 6, 5, 4, 3, 2, 1, 0, 0);
        const __m512i wBefore = _mm512_permutexvar_epi16(before, w);
        const __m512i mid = _mm512_ternarylogic_epi32(_mm512_slli_epi16(_mm512_and_si512(wBefore, _mm512_set1_epi16(3)), 4),
                                                      _mm512_and_si512(_mm512_srli_epi16(u, 6), _mm512_set1_epi16(0xF)),
                                                      _mm512_set1_epi16(static_cast<short>(0x8080)), 0xFE);
        const __m512i lowForm = _mm512_or_si512(mid, cont);
        first = _mm512_mask_blend_epi16(high, first, highForm);
        first = _mm512_mask_blend_epi16(low, first, lowForm);
    }
    const __m512i last = _mm512_or_si512(_mm512_and_si512(u, _mm512_set1_epi16(0x3F)), _mm512_set1_epi16(static_cast<short>(0x80)));
    // 32-bit lanes of four units each: `evens` holds units 8k to 8k + 3 in its lane k, `odds`
    // units 8k + 4 to 8k + 7.
    const __m512i evens = _mm512_unpacklo_epi16(first, last), odds = _mm512_unpackhi_epi16(first, last);
    const uint64_t lengths = _pdep_u64(~ascii, 0x5555555555555555ull) | _pdep_u64(three, 0xAAAAAAAAAAAAAAAAull);
    const uint8_t* table = &kQuadPack.shuffle[0][0];
    if (count == 32) {
        const uint64_t rows[2] = {_pdep_u64(lengths, kRowFields), _pdep_u64(lengths >> 32, kRowFields)};
        // Each group's offset from the bits before it, so that no store waits on the one before.
        for (int g = 0; g < 8; ++g) {
            const uint32_t row = static_cast<uint32_t>((rows[g / 4] >> (16 * (g % 4))) & 0xFFFF);
            const uint32_t off = g == 0 ? 0 : 4 * g + static_cast<uint32_t>(_mm_popcnt_u64(_bzhi_u64(lengths, 8 * g)));
            store16(pOut + off, packBy(lane128(g & 1 ? odds : evens, g / 2), table + row));
        }
        return 32 + static_cast<uint32_t>(_mm_popcnt_u64(lengths));
    }
    const uint32_t groups = (count + 3) / 4;
    for (uint32_t g = 0; g < groups; ++g) {
        const uint32_t row = static_cast<uint32_t>(lengths >> (8 * g)) & 0xFF;
        const uint32_t off = 4 * g + static_cast<uint32_t>(_mm_popcnt_u64(_bzhi_u64(lengths, 8 * g)));
        store16(pOut + off, packBy(lane128(g & 1 ? odds : evens, static_cast<int>(g / 2)), table + 16 * row));
    }
    return count + static_cast<uint32_t>(_mm_popcnt_u64(_bzhi_u64(lengths, 2 * count)));
}

// Stores 32 ASCII units as 32 bytes.
inline void narrowAscii(uint8_t* pOut, __m512i u) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut), _mm512_cvtepi16_epi8(u));
}

template <bool bigEndian>
inline __m512i loadUnits(const uint16_t* p) {
    const __m512i u = _mm512_loadu_si512(p);
    return bigEndian ? _mm512_shuffle_epi8(u, swapBytePairs()) : u;
}

// Blocks of 32 units while 48 units and 160 bytes of room are left. A block writes at most 96
// bytes, and its stores reach up to 15 bytes past them, inside the room; the 16 units or more
// left after the last block take at most 48 bytes and fit in the 64 bytes or more of room left,
// so their output, written in order by the 128-bit kernel, covers those bytes: nothing past the
// output is changed in the end.
template <bool bigEndian>
UtfCursor utf16To8Wide(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen) {
    uint32_t s = 0, d = 0;
    bool afterAscii = false;
    while (srcLen - s >= kBlockSource && dstLen - d >= kBlockRoom) {
        const __m512i u = loadUnits<bigEndian>(pSrc + s);
        const uint32_t ascii = _mm512_cmplt_epu16_mask(u, _mm512_set1_epi16(0x80));
        uint8_t* out = pDst + d;
        if (ascii == ~0u) {
            narrowAscii(out, u);
            s += 32;
            d += 32;
            // A run of ASCII goes on 64 units per test, once two blocks in a row were ASCII.
            while (afterAscii && srcLen - s >= 64 + 16 && dstLen - d >= 64 + 64) {
                const __m512i a = loadUnits<bigEndian>(pSrc + s), b = loadUnits<bigEndian>(pSrc + s + 32);
                if (_mm512_test_epi16_mask(_mm512_or_si512(a, b), _mm512_set1_epi16(static_cast<short>(0xFF80))) != 0) break;
                narrowAscii(pDst + d, a);
                narrowAscii(pDst + d + 32, b);
                s += 64;
                d += 64;
            }
            afterAscii = true;
            continue;
        }
        afterAscii = false;
        const uint32_t upToTwo = _mm512_cmplt_epu16_mask(u, _mm512_set1_epi16(0x800));
        if (upToTwo == ~0u) {
            d += pairBlock(out, u, ascii);
            s += 32;
            // Text of one- and two-byte forms (Latin, Cyrillic, Greek...) goes on block after
            // block, ASCII blocks among them narrowed.
            const uint16_t* in = pSrc + s;
            uint8_t* to = pDst + d;
            const uint16_t* const inLast = pSrc + srcLen - kBlockSource;
            const uint8_t* const toLast = pDst + dstLen - kBlockRoom;
            while (in <= inLast && to <= toLast) {
                const __m512i v = loadUnits<bigEndian>(in);
                const uint32_t asciiV = _mm512_cmplt_epu16_mask(v, _mm512_set1_epi16(0x80));
                if (asciiV == ~0u) {
                    narrowAscii(to, v);
                    to += 32;
                } else {
                    if (_mm512_cmpge_epu16_mask(v, _mm512_set1_epi16(0x800)) != 0) break;
                    to += pairBlock(to, v, asciiV);
                }
                in += 32;
            }
            s = static_cast<uint32_t>(in - pSrc);
            d = static_cast<uint32_t>(to - pDst);
            continue;
        }
        const __m512i top6 = _mm512_and_si512(u, _mm512_set1_epi16(static_cast<short>(0xFC00)));
        const uint32_t high = _mm512_cmpeq_epi16_mask(top6, _mm512_set1_epi16(static_cast<short>(0xD800)));
        const uint32_t low = _mm512_cmpeq_epi16_mask(top6, _mm512_set1_epi16(static_cast<short>(0xDC00)));
        uint32_t count = 32;
        if ((high | low) != 0) {
            // A high unit last waits for the next block; the block ends before the first unit
            // out of pairs, which takes a rule step.
            const uint32_t bad = low ^ (high << 1);
            if (bad != 0) {
                const uint32_t f = static_cast<uint32_t>(_tzcnt_u32(bad));
                count = f > 0 && (high >> (f - 1) & 1) ? f - 1 : f;
            } else if (high >> 31) {
                count = 31;
            }
            if (count == 0) {
                const UtfCursor next = utf16To8Steps(pSrc, srcLen, pDst, dstLen, bigEndian, UtfCursor{s, d}, s + 1);
                s = next.src;
                d = next.dst;
                continue;
            }
        }
        const uint32_t three = ~upToTwo & ~(high | low);
        d += anyBlock(out, u, count, ascii, three, high, low);
        s += count;
    }
    const UtfCursor rest = utf16To8_sse42(pSrc + s, srcLen - s, pDst + d, dstLen - d, bigEndian);
    return UtfCursor{s + rest.src, d + rest.dst};
}

}  // namespace

UtfCursor utf16To8_avx512(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen, bool bigEndian) {
    return bigEndian ? utf16To8Wide<true>(pSrc, srcLen, pDst, dstLen) : utf16To8Wide<false>(pSrc, srcLen, pDst, dstLen);
}

UtfCursor utf8To16_avx512(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen, bool bigEndian) {
    return bigEndian ? utf8To16Wide<true>(pSrc, srcLen, pDst, dstLen) : utf8To16Wide<false>(pSrc, srcLen, pDst, dstLen);
}

}  // namespace ozm
