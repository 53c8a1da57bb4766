// The AVX-512 UTF-16 to UTF-8 block loop, shared by the kernel of the F/BW/VL level
// (utf_avx512.cpp) and the one of the level with VBMI and VBMI2 (utf_avx512vbmi.cpp); each file
// includes it once, with its own instruction sets.
// - Blocks of 32 units: ASCII narrowed whole, units below U+0800 packed eight per table shuffle.
// - Any other mix without lone surrogates: without byte compresses four units per table shuffle,
//   each group's 16-byte store at an offset counted from the masks; with them
//   (OZM_UTF_BYTE_COMPRESS, VBMI2) each unit's bytes in a 32-bit lane, 16 units per byte
//   compress and masked store; a block whose forms fit their 16-bit lanes (ASCII, two-byte
//   forms, pairs' halves: no three-byte form) takes a single byte compress, the blocks below
//   U+0800 too.
// What a block cannot prove (a surrogate out of pairs) takes one rule step (utf_scalar.cpp), and
// the last units of the source and of the room go to the 128-bit kernel with byte shuffles.
#pragma once

#include <immintrin.h>

#include "transcode/utf.h"
#include "transcode/utf_avx512_to16.h"  // swapBytePairs
#include "transcode/utf_wide.h"

namespace ozm {

namespace {

constexpr PairPackTable kPairPack = makePairPackTable();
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

#if OZM_UTF_BYTE_COMPRESS
// The forms of the first `count` (1 to 32) units, each at most two bytes in order in its 16-bit
// lane of `forms` (one byte for the units of `ascii`, the high byte then zero), at pOut by one
// byte compress and a masked store; returns the bytes. Writes nothing past them.
inline uint32_t compressPairs(uint8_t* pOut, __m512i forms, uint32_t ascii, uint32_t count) {
    const uint64_t keep = _bzhi_u64(0x5555555555555555ull | _pdep_u64(~ascii, 0xAAAAAAAAAAAAAAAAull), 2 * count);
    const uint32_t n = static_cast<uint32_t>(_mm_popcnt_u64(keep));
    _mm512_mask_storeu_epi8(pOut, _bzhi_u64(~0ull, n), _mm512_maskz_compress_epi8(keep, forms));
    return n;
}
#endif

// The forms of 32 units below U+0800 (`ascii`: the ASCII ones) at pOut, eight units per table
// shuffle; returns the bytes. Each 16-byte store may reach 8 bytes past the forms it holds; the
// next store, or the output after the block, covers them. With `compress` (only where the byte
// compresses are built) one byte compress packs them, nothing written past them.
template <bool compress>
inline uint32_t pairBlock(uint8_t* pOut, __m512i u, uint32_t ascii) {
    // Two-byte form: lead (0xC0 | bits 6-10) in the low byte, continuation in the high one.
    const __m512i cont = _mm512_and_si512(_mm512_slli_epi16(u, 8), _mm512_set1_epi16(0x3F00));
    const __m512i two = _mm512_ternarylogic_epi32(_mm512_set1_epi16(static_cast<short>(0x80C0)), _mm512_srli_epi16(u, 6), cont, 0xFE);
    const __m512i forms = _mm512_mask_blend_epi16(ascii, two, u);
#if OZM_UTF_BYTE_COMPRESS
    if (compress) return compressPairs(pOut, forms, ascii, 32);
#endif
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
// With `compress` (only where the byte compresses are built) the forms are packed by two byte
// compresses and written by masked stores, nothing past them.
template <bool compress>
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
#if OZM_UTF_BYTE_COMPRESS
    // Without three-byte forms among them every unit's form (a pair's unit: its half) is in its
    // 16-bit lane of `first`.
    if (compress && _bzhi_u32(three, count) == 0) return compressPairs(pOut, first, ascii, count);
#endif
    const __m512i last = _mm512_or_si512(_mm512_and_si512(u, _mm512_set1_epi16(0x3F)), _mm512_set1_epi16(static_cast<short>(0x80)));
#if OZM_UTF_BYTE_COMPRESS
    if (compress) {
        // Unit j's bytes in 32-bit lane j: its first two bytes, then its last (for a three-byte
        // form); the lanes' byte masks keep the unit's length. Units 0-15 in one register,
        // 16-31 in the other.
        const __m512i lane = _mm512_set_epi16(47, 15, 46, 14, 45, 13, 44, 12, 43, 11, 42, 10, 41, 9, 40, 8, 39, 7, 38, 6, 37, 5, 36, 4, 35,
                                              3, 34, 2, 33, 1, 32, 0);
        const __m512i lo = _mm512_permutex2var_epi16(first, lane, last);
        const __m512i hi = _mm512_permutex2var_epi16(first, _mm512_add_epi16(lane, _mm512_set1_epi16(16)), last);
        const uint32_t units = static_cast<uint32_t>(_bzhi_u64(~0ull, count));
        const uint32_t two = units & ~ascii, longest = units & three;
        const uint64_t m0 = _pdep_u64(units & 0xFFFF, 0x1111111111111111ull) | _pdep_u64(two & 0xFFFF, 0x2222222222222222ull) |
                            _pdep_u64(longest & 0xFFFF, 0x4444444444444444ull);
        const uint64_t m1 = _pdep_u64(units >> 16, 0x1111111111111111ull) | _pdep_u64(two >> 16, 0x2222222222222222ull) |
                            _pdep_u64(longest >> 16, 0x4444444444444444ull);
        const uint32_t n0 = static_cast<uint32_t>(_mm_popcnt_u64(m0)), n1 = static_cast<uint32_t>(_mm_popcnt_u64(m1));
        _mm512_mask_storeu_epi8(pOut, _bzhi_u64(~0ull, n0), _mm512_maskz_compress_epi8(m0, lo));
        _mm512_mask_storeu_epi8(pOut + n0, _bzhi_u64(~0ull, n1), _mm512_maskz_compress_epi8(m1, hi));
        return n0 + n1;
    }
#endif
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
template <bool bigEndian, bool compress>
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
            d += pairBlock<compress>(out, u, ascii);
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
                    to += pairBlock<compress>(to, v, asciiV);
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
        d += anyBlock<compress>(out, u, count, ascii, three, high, low);
        s += count;
    }
    const UtfCursor rest = utf16To8_sse42(pSrc + s, srcLen - s, pDst + d, dstLen - d, bigEndian);
    return UtfCursor{s + rest.src, d + rest.dst};
}


}  // namespace

}  // namespace ozm
