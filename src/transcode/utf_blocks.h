// The block conversion kernels, shared by the SSE2 build (utf_sse2.cpp) and the SSE4.2 one
// (utf_sse42.cpp), which defines OZM_UTF_SHUFFLE and so adds byte-shuffle steps. Everything here
// has internal linkage, so that each file's copy keeps its own instruction set.
//
// Each kernel looks at 16 source bytes (8 or 16 units) at a time and converts what it can prove
// regular without the rule path:
// - UTF-8 to UTF-16: a block of ASCII (16 or 32 bytes) is widened whole; a block of ASCII with
//   one two-byte character (Latin text) in one step; otherwise the run of one kind that the block
//   starts with (ASCII, two-byte, or non-overlong three-byte characters) up to its end. With byte
//   shuffles, text of ASCII and two-byte characters goes in chunks of 64 bytes (pairRun), and
//   text with three-byte characters 16 bytes per step in any mix (windowRun; a block of
//   three-byte characters only by a fixed shuffle).
// - UTF-16 to UTF-8: 16 or 32 ASCII units are narrowed whole, 16 units with one two-byte
//   character (Latin text) in one step; otherwise each of 8 units up to the first surrogate is
//   encoded in its lane and the lanes are packed by offsets from a prefix sum of their lengths;
//   with byte shuffles, chunks of 32 units are packed by table shuffles instead (chunkRun16To8,
//   then packRun).
// Whatever the block cannot prove (a 4- to 6-byte form, a bad or overlong sequence, a surrogate)
// takes one rule step (utf_scalar.cpp), and the next block starts after it; so the results are
// the rule path's results.
//
// A block only starts when the destination has room for all it can produce, so the kernels never
// stop inside a block; the last characters before the destination fills, and the source's last
// few units, go through the rule path, which decides where to stop. Nothing past the units
// reported written changes: partial stores put back what they cover beyond their count.
#pragma once


#include <emmintrin.h>
#if OZM_UTF_SHUFFLE
#include <smmintrin.h>
#endif

#include <string.h>

#include "frame/units.h"
#include "transcode/utf.h"
#include "transcode/utf_pack_tables.h"

namespace ozm {

namespace {


inline __m128i loadBlock(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void storeBlock(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline __m128i swapUnits(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }
// mask lanes are all ones or all zeros.
inline __m128i select(__m128i mask, __m128i ifSet, __m128i ifClear) {
#if OZM_UTF_SHUFFLE
    return _mm_blendv_epi8(ifClear, ifSet, mask);
#else
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
#endif
}
#if defined(__GNUC__)
#define OZM_UTF_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define OZM_UTF_LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define OZM_UTF_UNLIKELY(x) (x)
#define OZM_UTF_LIKELY(x) (x)
#endif
inline unsigned byteMask(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
// One bit per 16-bit lane of a compare result.
inline unsigned unitMask(__m128i v) { return byteMask(_mm_packs_epi16(v, _mm_setzero_si128())); }

// Stores 16 units from their high and their low bytes, in the output's byte order.
inline void storeUnitBytes(uint16_t* pDst, __m128i high, __m128i low, bool bigEndian) {
    if (bigEndian) {
        storeBlock(pDst, _mm_unpacklo_epi8(high, low));
        storeBlock(pDst + 8, _mm_unpackhi_epi8(high, low));
    } else {
        storeBlock(pDst, _mm_unpacklo_epi8(low, high));
        storeBlock(pDst + 8, _mm_unpackhi_epi8(low, high));
    }
}

// Stores 16 ASCII bytes as 16 units.
inline void widenAscii(uint16_t* pDst, __m128i bytes, bool bigEndian) {
    storeUnitBytes(pDst, _mm_setzero_si128(), bytes, bigEndian);
}

inline bool isOneBit(unsigned m) { return m != 0 && (m & (m - 1)) == 0; }

// An exact copy of n bytes (1 to 24) from a scratch block: a few overlapping stores, so that
// nothing past n is written.
inline void copyBytesExact(uint8_t* pDst, const uint8_t* scratch, uint32_t n) {
    if (n >= 8) {
        // [0, 8), [middle, middle + 8) and [n - 8, n) cover [0, n) for n up to 24 without a branch.
        const uint32_t middle = n >= 16 ? 8 : n - 8;
        memcpy(pDst, scratch, 8);
        memcpy(pDst + middle, scratch + middle, 8);
        memcpy(pDst + n - 8, scratch + n - 8, 8);
    } else {
        for (uint32_t i = 0; i < n; ++i) pDst[i] = scratch[i];
    }
}

// The values of eight two-byte characters, one per 16-bit lane: lead (low byte) and
// continuation (high byte).
inline __m128i pairValues(__m128i v) {
    return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x1F)), 6),
                        _mm_and_si128(_mm_srli_epi16(v, 8), _mm_set1_epi16(0x3F)));
}

// Stores the first n units of (first8, last8) at pDst, where `span` units (8 or 16, inside the
// capacity) may be touched: the units from n on are loaded and stored back unchanged, so no
// branch depends on n and nothing past n changes.
inline void storeUnitsBelow(uint16_t* pDst, uint32_t span, __m128i first8, __m128i last8, uint32_t n) {
    const __m128i nV = _mm_set1_epi16(static_cast<short>(n));
    const __m128i loIndex = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    storeBlock(pDst, select(_mm_cmpgt_epi16(nV, loIndex), first8, loadBlock(pDst)));
    if (span == 16) {
        const __m128i hiIndex = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
        storeBlock(pDst + 8, select(_mm_cmpgt_epi16(nV, hiIndex), last8, loadBlock(pDst + 8)));
    }
}

#if OZM_UTF_SHUFFLE
// Set bits of masks by table: the feature answer grants SSE4.2, not the population count
// instruction, so none is used.
struct BitCounts {
    uint8_t n[256];
};
constexpr BitCounts makeBitCounts() {
    BitCounts t{};
    for (int m = 0; m < 256; ++m) t.n[m] = static_cast<uint8_t>((m & 1) + (m >> 1 & 1) + (m >> 2 & 1) + (m >> 3 & 1) +
                                                                 (m >> 4 & 1) + (m >> 5 & 1) + (m >> 6 & 1) + (m >> 7 & 1));
    return t;
}
constexpr BitCounts kBitCounts = makeBitCounts();
inline uint32_t bitCount16(unsigned m) { return kBitCounts.n[m & 0xFF] + kBitCounts.n[(m >> 8) & 0xFF]; }

// Byte shuffles that pack the UTF-8 forms of four units, each in the low bytes of a 32-bit word,
// into consecutive bytes; entry (notOne | three << 4) by the units' length bits (bit i of notOne:
// unit i takes two bytes or more, bit i of three: three bytes). Lanes after the packed bytes are
// zero.
struct PackEntry {
    uint8_t shuffle[16];
    uint32_t len;
};
struct PackTable {
    PackEntry e[256];
};
constexpr PackTable makePackTable() {
    PackTable t{};
    for (int idx = 0; idx < 256; ++idx) {
        int p = 0;
        for (int i = 0; i < 4; ++i) {
            const int len = (idx >> (4 + i)) & 1 ? 3 : (idx >> i) & 1 ? 2 : 1;
            for (int b = 0; b < len; ++b) t.e[idx].shuffle[p++] = static_cast<uint8_t>(4 * i + b);
        }
        t.e[idx].len = static_cast<uint32_t>(p);
        for (; p < 16; ++p) t.e[idx].shuffle[p] = 0x80;
    }
    return t;
}
constexpr PackTable kPack = makePackTable();

// down[k]: lane i takes lane i + k (zero past 15); up[j]: lane i takes lane i - j (zero below j).
struct ShiftTable {
    uint8_t down[17][16], up[17][16];
};
constexpr ShiftTable makeShiftTable() {
    ShiftTable t{};
    for (int k = 0; k <= 16; ++k)
        for (int i = 0; i < 16; ++i) {
            t.down[k][i] = static_cast<uint8_t>(i + k < 16 ? i + k : 0x80);
            t.up[k][i] = static_cast<uint8_t>(i >= k ? i - k : 0x80);
        }
    return t;
}
constexpr ShiftTable kShift = makeShiftTable();

struct PackRun {
    UtfCursor at;
    bool endedOnAscii;  // stopped before sixteen ASCII units
};

constexpr PairPackTable kPairPack = makePairPackTable();

// Packs the UTF-8 forms of eight units without surrogates (u, with its ASCII and up-to-two-byte
// lanes and the masks of units taking two bytes or more and three bytes) by one table shuffle per
// half block; stores reach up to 28 bytes from pOut. Returns the bytes of the eight forms.
inline uint32_t packEight(uint8_t* pOut, __m128i u, __m128i oneV, __m128i upToTwoV, unsigned notOneM, unsigned threeM) {
    const __m128i last6 = _mm_or_si128(_mm_and_si128(u, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
    const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0xC0)), _mm_slli_epi16(last6, 8));
    const __m128i middle6 = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
    const __m128i three = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 12), _mm_set1_epi16(0xE0)), _mm_slli_epi16(middle6, 8));
    const __m128i lowHalf = select(oneV, u, select(upToTwoV, two, three));
    const __m128i highHalf = _mm_andnot_si128(upToTwoV, last6);
    const PackEntry& e0 = kPack.e[(notOneM & 0xF) | ((threeM & 0xF) << 4)];
    const PackEntry& e1 = kPack.e[(notOneM >> 4) | (threeM & 0xF0)];
    storeBlock(pOut, _mm_shuffle_epi8(_mm_unpacklo_epi16(lowHalf, highHalf), loadBlock(e0.shuffle)));
    storeBlock(pOut + e0.len, _mm_shuffle_epi8(_mm_unpackhi_epi16(lowHalf, highHalf), loadBlock(e1.shuffle)));
    return e0.len + e1.len;
}

// Converts blocks of eight units from `at` on with table shuffles: one for a block of one- and
// two-byte forms, one per half block otherwise; a block with a surrogate pair is converted up to
// the pair, and the pair in four bytes. Stops before a block with any other surrogate or before
// sixteen ASCII units (which other steps take faster), and while fewer than 33 source units or
// 100 bytes of room are left. A step's stores reach up to 24 bytes past its output; the run
// leaves off with at least 24 source units, whose output fits in the room left, and the steps
// after it write their output in order, so those bytes are overwritten before the conversion
// ends: nothing past the output is changed in the end.
template <bool bigEndian>
PackRun packRun(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen, UtfCursor at) {
    const __m128i zero = _mm_setzero_si128();
    auto u16 = [](const uint16_t* p) -> uint32_t {
        const uint16_t raw = loadUnit(p);
        return bigEndian ? static_cast<uint16_t>((raw << 8) | (raw >> 8)) : raw;
    };
    uint32_t s = at.src, d = at.dst;
    bool ascii = false;
    while (srcLen - s >= 33 && dstLen - d >= 100) {
        __m128i u = loadBlock(pSrc + s);
        if (bigEndian) u = swapUnits(u);
        const __m128i top5 = _mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xF800)));
        const __m128i surrogateV = _mm_cmpeq_epi16(top5, _mm_set1_epi16(static_cast<short>(0xD800)));
        if (OZM_UTF_UNLIKELY(byteMask(surrogateV) != 0)) {
            const unsigned surrogateM = unitMask(surrogateV);
            // The units before the first surrogate as below, then a pair in four bytes; a
            // surrogate that is not the high unit of a pair ends the run.
            const uint32_t k = static_cast<uint32_t>(__builtin_ctz(surrogateM));
            const uint32_t hi = u16(pSrc + s + k), lo = u16(pSrc + s + k + 1);
            if (hi > 0xDBFF || lo < 0xDC00 || lo > 0xDFFF) break;
            const uint32_t below = (1u << k) - 1;
            const __m128i oneV = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
            const __m128i upToTwoV = _mm_cmpeq_epi16(top5, zero);
            const unsigned notOneM = unitMask(oneV) ^ 0xFFu, threeM = unitMask(upToTwoV) ^ 0xFFu;
            uint8_t* out = pDst + d;
            if (k != 0) packEight(out, u, oneV, upToTwoV, notOneM, threeM);
            const uint32_t n = k + kBitCounts.n[notOneM & below] + kBitCounts.n[threeM & below];
            const uint32_t v = 0x10000 + (((hi & 0x3FF) << 10) | (lo & 0x3FF));
            const uint8_t four[4] = {static_cast<uint8_t>(0xF0 | (v >> 18)), static_cast<uint8_t>(0x80 | ((v >> 12) & 0x3F)),
                                     static_cast<uint8_t>(0x80 | ((v >> 6) & 0x3F)), static_cast<uint8_t>(0x80 | (v & 0x3F))};
            memcpy(out + n, four, 4);
            s += k + 2;
            d += n + 4;
            continue;
        }
        const __m128i oneV = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
        const __m128i upToTwoV = _mm_cmpeq_epi16(top5, zero);
        // One mask for both classes: units taking two bytes or more (low byte), three (high).
        const unsigned classM = byteMask(_mm_packs_epi16(oneV, upToTwoV)) ^ 0xFFFFu;
        const unsigned notOneM = classM & 0xFF, threeM = classM >> 8;
        if (notOneM == 0) {
            // Eight ASCII units: the ASCII steps take a run of them faster, a few are packed here.
            const __m128i next = loadBlock(pSrc + s + 8);
            if ((byteMask(_mm_cmpeq_epi16(_mm_and_si128(next, _mm_set1_epi16(static_cast<short>(bigEndian ? 0x80FF : 0xFF80))),
                                          zero)) == 0xFFFF)) {
                ascii = true;
                break;
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pDst + d), _mm_packus_epi16(u, u));
            s += 8;
            d += 8;
            continue;
        }
        const __m128i last6 = _mm_or_si128(_mm_and_si128(u, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
        const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0xC0)), _mm_slli_epi16(last6, 8));
        uint8_t* out = pDst + d;
        if (threeM == 0) {
            // Eight or more bytes of one- and two-byte forms in one register.
            const __m128i forms = select(oneV, u, two);
            storeBlock(out, _mm_shuffle_epi8(forms, loadBlock(kPairPack.shuffle[notOneM])));
            s += 8;
            d += 8 + kBitCounts.n[notOneM];
            continue;
        }
        if (threeM == 0xFF) {
            // Eight three-byte forms (CJK text): 24 bytes by one fixed shuffle per half block.
            const __m128i middle6 = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
            const __m128i three = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 12), _mm_set1_epi16(0xE0)), _mm_slli_epi16(middle6, 8));
            const __m128i pack3 = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
            storeBlock(out, _mm_shuffle_epi8(_mm_unpacklo_epi16(three, last6), pack3));
            storeBlock(out + 12, _mm_shuffle_epi8(_mm_unpackhi_epi16(three, last6), pack3));
            s += 8;
            d += 24;
            continue;
        }
        s += 8;
        d += packEight(out, u, oneV, upToTwoV, notOneM, threeM);
    }
    return {UtfCursor{s, d}, ascii};
}
#endif

#if OZM_UTF_SHUFFLE
// Shuffles that pack eight units' one- or two-byte forms, each in a 16-bit lane (ASCII in the
// low byte; a two-byte form's lead in the high byte, its continuation in the low one), and the
// bytes packed; entry by the ASCII units (bit i: unit i), as one mask of two blocks gives them.
struct AsciiPairPackTable {
    alignas(16) uint8_t shuffle[256][16];
    uint8_t len[256];
};
constexpr AsciiPairPackTable makeAsciiPairPackTable() {
    AsciiPairPackTable t{};
    for (int m = 0; m < 256; ++m) {
        int p = 0;
        for (int i = 0; i < 8; ++i) {
            if ((m >> i) & 1) {
                t.shuffle[m][p++] = static_cast<uint8_t>(2 * i);
            } else {
                t.shuffle[m][p++] = static_cast<uint8_t>(2 * i + 1);
                t.shuffle[m][p++] = static_cast<uint8_t>(2 * i);
            }
        }
        t.len[m] = static_cast<uint8_t>(p);
        for (; p < 16; ++p) t.shuffle[m][p] = 0x80;
    }
    return t;
}
constexpr AsciiPairPackTable kAsciiPairPack = makeAsciiPairPackTable();

// Packs the one- and two-byte forms of sixteen units below U+0800 (a, then b) by one table
// shuffle per block, both blocks' ASCII units in one mask; the stores reach 32 bytes from pOut.
// Returns the bytes of the sixteen forms. The forms are built for all sixteen units at once in
// bytes: the units narrowed with saturation (an ASCII unit's form; any other unit gives a byte
// of 0x80 or more, so the narrowed bytes are their own mask of the units that are not ASCII),
// their last six bits (a continuation byte's payload) and their bits 6-10 (a lead's payload).
inline uint32_t pairSixteen(uint8_t* pOut, __m128i a, __m128i b) {
    const __m128i last6 = _mm_set1_epi16(0x3F);
    const __m128i narrowed = _mm_packus_epi16(a, b);
    const __m128i cont = _mm_or_si128(_mm_packus_epi16(_mm_and_si128(a, last6), _mm_and_si128(b, last6)), _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i lead = _mm_or_si128(_mm_packus_epi16(_mm_srli_epi16(a, 6), _mm_srli_epi16(b, 6)), _mm_set1_epi8(static_cast<char>(0xC0)));
    // ASCII where the narrowed byte is below 0x80, else the continuation byte.
    const __m128i low = _mm_blendv_epi8(narrowed, cont, narrowed);
    const unsigned oneM = byteMask(narrowed) ^ 0xFFFFu;
    const unsigned m0 = oneM & 0xFF, m1 = oneM >> 8;
    // Each unit's lane: its ASCII or continuation byte low, the lead high.
    storeBlock(pOut, _mm_shuffle_epi8(_mm_unpacklo_epi8(low, lead), loadBlock(kAsciiPairPack.shuffle[m0])));
    const uint32_t n0 = kAsciiPairPack.len[m0];
    storeBlock(pOut + n0, _mm_shuffle_epi8(_mm_unpackhi_epi8(low, lead), loadBlock(kAsciiPairPack.shuffle[m1])));
    return n0 + kAsciiPairPack.len[m1];
}

// Byte shuffles for anyEight: unit i's word holds [u & 0x7F, 0x80 | last six bits, 0xE0 | top
// four bits, 0xC0 | bits 6-10 (a two-byte form's lead) or 0x80 | bits 6-11 (a three-byte form's
// middle byte)]; a one-byte form is byte 0, a two-byte form bytes 3, 1, a three-byte form bytes
// 2, 3, 1. Entry by the classes of four units, two bits each as the 16-bit lanes' byte masks
// give them (bit 2i: unit i is ASCII, bit 2i + 1: it takes at most two bytes), and the bytes
// packed.
// Four units make at most 12 bytes, so lane 15 of each row is free: it holds the length, and
// the shuffle copies some byte of the words there, past the packed bytes (which the stores may
// cover anyway), so the length needs no table or address of its own.
struct WordPackTable {
    alignas(16) uint8_t shuffle[256][16];
};
constexpr WordPackTable makeWordPackTable() {
    WordPackTable t{};
    for (int idx = 0; idx < 256; ++idx) {
        int p = 0;
        for (int i = 0; i < 4; ++i) {
            const int b = 4 * i;
            if ((idx >> (2 * i)) & 1) {
                t.shuffle[idx][p++] = static_cast<uint8_t>(b);
            } else if ((idx >> (2 * i + 1)) & 1) {
                t.shuffle[idx][p++] = static_cast<uint8_t>(b + 3);
                t.shuffle[idx][p++] = static_cast<uint8_t>(b + 1);
            } else {
                t.shuffle[idx][p++] = static_cast<uint8_t>(b + 2);
                t.shuffle[idx][p++] = static_cast<uint8_t>(b + 3);
                t.shuffle[idx][p++] = static_cast<uint8_t>(b + 1);
            }
        }
        t.shuffle[idx][15] = static_cast<uint8_t>(p);
        for (; p < 15; ++p) t.shuffle[idx][p] = 0x80;
    }
    return t;
}
constexpr WordPackTable kWordPack = makeWordPackTable();

// The class bits of kWordPack for eight units: bit 2i from unit i's lane of `oneV` (ASCII), bit
// 2i + 1 from its lane of `upToTwoV` (at most two bytes); one byte mask of the two lanes' halves.
inline unsigned classBits(__m128i oneV, __m128i upToTwoV) {
    return byteMask(select(_mm_set1_epi16(static_cast<short>(0xFF00)), upToTwoV, oneV));
}

// Stores the words of eight units (`low`: bytes 0-1, `high`: bytes 2-3) packed by their class
// bits; the stores reach up to 28 bytes from pOut. Returns the bytes packed.
inline uint32_t packWords(uint8_t* pOut, __m128i low, __m128i high, unsigned classes) {
    const uint8_t* row0 = kWordPack.shuffle[classes & 0xFF];
    const uint8_t* row1 = kWordPack.shuffle[classes >> 8];
    storeBlock(pOut, _mm_shuffle_epi8(_mm_unpacklo_epi16(low, high), loadBlock(row0)));
    const uint32_t n0 = row0[15];
    storeBlock(pOut + n0, _mm_shuffle_epi8(_mm_unpackhi_epi16(low, high), loadBlock(row1)));
    return n0 + row1[15];
}

// Packs the forms of eight units without surrogates, in any mix of lengths; the stores reach up
// to 28 bytes from pOut. Returns the bytes of the eight forms, or unless `whole` of the first
// `count` (0 to 8).
inline uint32_t anyEight(uint8_t* pOut, __m128i u, uint32_t count = 8, bool whole = true) {
    // Both classes by signed compares of the units with their top bit flipped: one flip serves
    // both limits.
    const __m128i flipped = _mm_xor_si128(u, _mm_set1_epi16(static_cast<short>(0x8000)));
    const __m128i oneV = _mm_cmplt_epi16(flipped, _mm_set1_epi16(static_cast<short>(0x8080)));
    const __m128i upToTwoV = _mm_cmplt_epi16(flipped, _mm_set1_epi16(static_cast<short>(0x8800)));
    const unsigned classes = classBits(oneV, upToTwoV);
    // Low byte and last six bits: the low byte copied to both halves, masked.
    const __m128i dupLow = _mm_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14);
    const __m128i low = _mm_or_si128(_mm_and_si128(_mm_shuffle_epi8(u, dupLow), _mm_set1_epi16(0x3F7F)),
                                     _mm_set1_epi16(static_cast<short>(0x8000)));
    // (u >> 12) in the low byte, bits 6-11 in the high byte by one multiply-add, then the lead
    // marks; a three-byte lane's high byte becomes a continuation byte.
    const __m128i bits = _mm_and_si128(_mm_srli_epi16(u, 4), _mm_set1_epi16(0x0FFC));
    __m128i high = _mm_or_si128(_mm_maddubs_epi16(bits, _mm_set1_epi16(0x0140)), _mm_set1_epi16(static_cast<short>(0xC0E0)));
    high = _mm_xor_si128(high, _mm_andnot_si128(upToTwoV, _mm_set1_epi16(0x4000)));
    const uint32_t n = packWords(pOut, low, high, classes);
    if (whole) return n;
    return count + bitCount16(~classes & ((1u << (2 * count)) - 1));
}

// anyEight for eight units that are ASCII or take three bytes (CJK text): without two-byte
// forms the ASCII lanes alone decide the shuffles, and a middle byte needs no second lead mark.
inline uint32_t oneOrThreeEight(uint8_t* pOut, __m128i u) {
    const __m128i oneV = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128());
    // An ASCII lane sets both class bits of kWordPack, a three-byte lane neither.
    const unsigned classes = byteMask(oneV);
    const __m128i dupLow = _mm_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14);
    const __m128i low = _mm_or_si128(_mm_and_si128(_mm_shuffle_epi8(u, dupLow), _mm_set1_epi16(0x3F7F)),
                                     _mm_set1_epi16(static_cast<short>(0x8000)));
    const __m128i bits = _mm_and_si128(_mm_srli_epi16(u, 4), _mm_set1_epi16(0x0FFC));
    const __m128i high = _mm_or_si128(_mm_maddubs_epi16(bits, _mm_set1_epi16(0x0140)), _mm_set1_epi16(static_cast<short>(0x80E0)));
    return packWords(pOut, low, high, classes);
}

// anyEight for eight units whose surrogates all form pairs (every high surrogate followed by a
// low one, inside the eight or as unit 0 of the next block; `prev` holds the unit before each
// lane). A pair's four bytes are split as two two-byte forms, so the tables of anyEight serve:
// the high unit gives 0xF0 | bits 18-20 and 0x80 | bits 12-17 of the value, which follow from
// the high unit alone, the low unit 0x80 | bits 6-11 and 0x80 | bits 0-5. The stores reach up to
// 28 bytes from pOut. Returns the bytes written for the eight units; a low surrogate in lane 0
// counts its two bytes here, its high unit's two in the block before.
inline uint32_t pairsEight(uint8_t* pOut, __m128i u, __m128i prev) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top6 = _mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xFC00)));
    const __m128i highV = _mm_cmpeq_epi16(top6, _mm_set1_epi16(static_cast<short>(0xD800)));
    const __m128i lowV = _mm_cmpeq_epi16(top6, _mm_set1_epi16(static_cast<short>(0xDC00)));
    const __m128i oneV = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    const __m128i shortV = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xF800))), zero);
    // Surrogates count as two-byte lanes.
    const __m128i twoBytesV = _mm_or_si128(shortV, _mm_or_si128(highV, lowV));
    const unsigned classes = classBits(oneV, twoBytesV);
    const __m128i dupLow = _mm_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14);
    __m128i low = _mm_or_si128(_mm_and_si128(_mm_shuffle_epi8(u, dupLow), _mm_set1_epi16(0x3F7F)),
                               _mm_set1_epi16(static_cast<short>(0x8000)));
    const __m128i bits = _mm_and_si128(_mm_srli_epi16(u, 4), _mm_set1_epi16(0x0FFC));
    __m128i high = _mm_or_si128(_mm_maddubs_epi16(bits, _mm_set1_epi16(0x0140)), _mm_set1_epi16(static_cast<short>(0xC0E0)));
    high = _mm_xor_si128(high, _mm_andnot_si128(shortV, _mm_set1_epi16(0x4000)));
    // High unit: h = (u & 0x3FF) + 0x40 is the value's bits 10-20; its forms' bytes are the high
    // bytes of `high` (0xF0 | h >> 8) and `low` (0x80 | (h >> 2) & 0x3F).
    const __m128i h = _mm_add_epi16(_mm_and_si128(u, _mm_set1_epi16(0x3FF)), _mm_set1_epi16(0x40));
    const __m128i highLead = _mm_slli_epi16(_mm_or_si128(_mm_srli_epi16(h, 8), _mm_set1_epi16(0xF0)), 8);
    const __m128i highNext = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(h, _mm_set1_epi16(0xFC)), 6),
                                          _mm_set1_epi16(static_cast<short>(0x8000)));
    // Low unit: 0x80 | (high unit & 3) << 4 | (u >> 6) & 0xF in the high byte of `high`.
    const __m128i lowLead = _mm_or_si128(
        _mm_or_si128(_mm_slli_epi16(_mm_and_si128(prev, _mm_set1_epi16(3)), 12), _mm_slli_epi16(_mm_and_si128(u, _mm_set1_epi16(0x3C0)), 2)),
        _mm_set1_epi16(static_cast<short>(0x8000)));
    high = select(highV, highLead, select(lowV, lowLead, high));
    low = select(highV, highNext, low);
    return packWords(pOut, low, high, classes);
}

// pairsEight for eight units that take at most two bytes each or are surrogates in pairs: the
// one- and two-byte forms in 16-bit lanes as in pairEight, a pair as two two-byte forms, packed
// by one table shuffle. The store reaches 16 bytes from pOut. Returns the bytes written for the
// eight units.
inline uint32_t shortPairsEight(uint8_t* pOut, __m128i u, __m128i prev) {
    const __m128i oneV = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128());
    const unsigned notOneM = unitMask(oneV) ^ 0xFFu;
    const __m128i top6 = _mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xFC00)));
    const __m128i highV = _mm_cmpeq_epi16(top6, _mm_set1_epi16(static_cast<short>(0xD800)));
    const __m128i lowV = _mm_cmpeq_epi16(top6, _mm_set1_epi16(static_cast<short>(0xDC00)));
    const __m128i last6 = _mm_or_si128(_mm_and_si128(u, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
    const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0xC0)), _mm_slli_epi16(last6, 8));
    // High unit, h = (u & 0x3FF) + 0x40: 0xF0 | h >> 8, then 0x80 | (h >> 2) & 0x3F. Low unit:
    // 0x80 | (high unit & 3) << 4 | (u >> 6) & 0xF, then 0x80 | u & 0x3F.
    const __m128i h = _mm_add_epi16(_mm_and_si128(u, _mm_set1_epi16(0x3FF)), _mm_set1_epi16(0x40));
    const __m128i highForm = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(h, 8), _mm_slli_epi16(_mm_and_si128(h, _mm_set1_epi16(0xFC)), 6)),
                                          _mm_set1_epi16(static_cast<short>(0x80F0)));
    const __m128i lowForm = _mm_or_si128(
        _mm_or_si128(_mm_slli_epi16(_mm_and_si128(prev, _mm_set1_epi16(3)), 4), _mm_and_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0xF))),
        _mm_slli_epi16(last6, 8));
    const __m128i forms = select(oneV, u, select(highV, highForm, select(lowV, _mm_or_si128(lowForm, _mm_set1_epi16(0x80)), two)));
    storeBlock(pOut, _mm_shuffle_epi8(forms, loadBlock(kPairPack.shuffle[notOneM])));
    return 8 + kBitCounts.n[notOneM];
}

// One half chunk (16 units, a then b) that has surrogates or follows one that has: all ASCII,
// all below U+0800, without surrogates, or with surrogates all in pairs and the last unit not a
// high one (by pairsEight, or by shortPairsEight when no unit takes three bytes). Returns false,
// with nothing stored, for any other half; else stores up to 24 bytes past the half's output
// (at most 48 bytes), which goes to n.
__attribute__((always_inline)) inline bool halfChunk(uint8_t* out, __m128i a, __m128i b, uint32_t& n) {
    const __m128i half = _mm_or_si128(a, b);
    if (_mm_testz_si128(half, _mm_set1_epi16(static_cast<short>(0xFF80)))) {
        storeBlock(out, _mm_packus_epi16(a, b));
        n = 16;
        return true;
    }
    if (_mm_testz_si128(half, _mm_set1_epi16(static_cast<short>(0xF800)))) {
        n = pairSixteen(out, a, b);
        return true;
    }
    const __m128i top5 = _mm_set1_epi16(static_cast<short>(0xF800)), surrogates = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i sur0 = _mm_cmpeq_epi16(_mm_and_si128(a, top5), surrogates);
    const __m128i sur1 = _mm_cmpeq_epi16(_mm_and_si128(b, top5), surrogates);
    const __m128i anySur = _mm_or_si128(sur0, sur1);
    if (_mm_testz_si128(anySur, anySur)) {
        const uint32_t n0 = anyEight(out, a);
        n = n0 + anyEight(out + n0, b);
        return true;
    }
    const uint32_t surM = byteMask(_mm_packs_epi16(sur0, sur1));
    const __m128i lowTop = _mm_set1_epi16(static_cast<short>(0xDC00)), top6 = _mm_set1_epi16(static_cast<short>(0xFC00));
    const uint32_t lowM = byteMask(_mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, top6), lowTop),
                                                   _mm_cmpeq_epi16(_mm_and_si128(b, top6), lowTop)));
    const uint32_t highM = surM & ~lowM;
    if (lowM != (highM << 1)) return false;
    // A low surrogate is never lane 0, so what the lane before it holds does not matter.
    const __m128i prevA = _mm_slli_si128(a, 2), prevB = _mm_alignr_epi8(b, a, 14);
    const __m128i zero = _mm_setzero_si128();
    const __m128i shortA = _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(a, top5), zero), sur0);
    const __m128i shortB = _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(b, top5), zero), sur1);
    if (byteMask(_mm_and_si128(shortA, shortB)) == 0xFFFF) {
        // No three-byte forms (emoji among ASCII): one table shuffle per block.
        const uint32_t n0 = shortPairsEight(out, a, prevA);
        n = n0 + shortPairsEight(out + n0, b, prevB);
        return true;
    }
    const uint32_t n0 = pairsEight(out, a, prevA);
    n = n0 + pairsEight(out + n0, b, prevB);
    return true;
}

// Converts chunks of 32 units (64 bytes) by range checks over the whole chunk: all ASCII, all
// below U+0800 (table shuffles of one- and two-byte forms), or without surrogates (table shuffles
// of any mix of forms; of ASCII and three-byte forms only by cheaper steps). A chunk with
// surrogates goes by halves (halfChunk); when its first half is none of halfChunk's, the units up
// to its first surrogate are converted and a pair there in four bytes; any other surrogate ends
// the run before it, for the block steps. Runs while at least 64 source units and 176 bytes of
// room are left: a chunk makes at most 96 bytes and its stores reach up to 24 bytes past them,
// and the run leaves off with at least 24 source units whose output (at most 72 bytes) fits in
// the room left; the steps after it write that output in order over those bytes, so nothing past
// the output is changed in the end.
template <bool bigEndian>
UtfCursor chunkRun16To8(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen, UtfCursor at) {
    if (srcLen - at.src < 64 || dstLen - at.dst < 176) return at;
    // Pointers, not indexes, so that no step widens an index into an address.
    const uint16_t* p = pSrc + at.src;
    uint8_t* out = pDst + at.dst;
    const uint16_t* const pLast = pSrc + (srcLen - 64);  // the last starts allowed
    const uint8_t* const outLast = pDst + (dstLen - 176);
    while (p <= pLast && out <= outLast) {
        __m128i v[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = loadBlock(p + 8 * k);
            if (bigEndian) v[k] = swapUnits(v[k]);
        }
        const __m128i any = _mm_or_si128(_mm_or_si128(v[0], v[1]), _mm_or_si128(v[2], v[3]));
        if (_mm_testz_si128(any, _mm_set1_epi16(static_cast<short>(0xFF80)))) {
            storeBlock(out, _mm_packus_epi16(v[0], v[1]));
            storeBlock(out + 16, _mm_packus_epi16(v[2], v[3]));
            p += 32;
            out += 32;
            continue;
        }
        if (_mm_testz_si128(any, _mm_set1_epi16(static_cast<short>(0xF800)))) {
            const uint32_t n = pairSixteen(out, v[0], v[1]);
            out += n + pairSixteen(out + n, v[2], v[3]);
            p += 32;
            continue;
        }
        // Any other chunk without surrogates by table shuffles of eight units in any mix of
        // forms: on text that mixes ASCII with longer forms, tests by halves of the chunk cost
        // more in mispredicted branches than the ASCII halves they would save.
        // Adding 0x2800 takes the surrogates, and only them, below 0x800: the chunk has none when
        // the smallest sum of each lane is not below it.
        const __m128i shift = _mm_set1_epi16(0x2800);
        const __m128i least = _mm_min_epu16(_mm_min_epu16(_mm_add_epi16(v[0], shift), _mm_add_epi16(v[1], shift)),
                                            _mm_min_epu16(_mm_add_epi16(v[2], shift), _mm_add_epi16(v[3], shift)));
        const __m128i belowLimit = _mm_subs_epu16(_mm_set1_epi16(0x800), least);
        if (_mm_testz_si128(belowLimit, belowLimit)) {
            // No two-byte forms either (CJK text), which takes cheaper steps: subtracting 0x80
            // takes the two-byte forms, and only them, below 0x780.
            const __m128i down = _mm_set1_epi16(static_cast<short>(0xFF80));
            const __m128i least2 = _mm_min_epu16(_mm_min_epu16(_mm_add_epi16(v[0], down), _mm_add_epi16(v[1], down)),
                                                 _mm_min_epu16(_mm_add_epi16(v[2], down), _mm_add_epi16(v[3], down)));
            const __m128i twoV = _mm_subs_epu16(_mm_set1_epi16(0x780), least2);
            if (OZM_UTF_LIKELY(_mm_testz_si128(twoV, twoV))) {
                // The units loaded again, so that the chunk loop need not keep them.
                uint32_t n = oneOrThreeEight(out, v[0]);
                n += oneOrThreeEight(out + n, bigEndian ? swapUnits(loadBlock(p + 8)) : loadBlock(p + 8));
                n += oneOrThreeEight(out + n, bigEndian ? swapUnits(loadBlock(p + 16)) : loadBlock(p + 16));
                n += oneOrThreeEight(out + n, bigEndian ? swapUnits(loadBlock(p + 24)) : loadBlock(p + 24));
                p += 32;
                out += n;
                continue;
            }
            uint32_t n = anyEight(out, v[0]);
            n += anyEight(out + n, v[1]);
            n += anyEight(out + n, v[2]);
            n += anyEight(out + n, v[3]);
            p += 32;
            out += n;
            continue;
        }
        // Text that mixes longer forms goes on by halves of the chunk, so that its runs of ASCII
        // and of short forms still take the cheaper steps; both halves in one step when the first
        // is one of halfChunk's.
        uint32_t n;
        if (halfChunk(out, v[0], v[1], n)) {
            p += 16;
            out += n;
            if (halfChunk(out, v[2], v[3], n)) {
                p += 16;
                out += n;
            }
            continue;
        }
        const __m128i top5 = _mm_set1_epi16(static_cast<short>(0xF800)), surrogates = _mm_set1_epi16(static_cast<short>(0xD800));
        const uint32_t surM = byteMask(_mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(v[0], top5), surrogates),
                                                       _mm_cmpeq_epi16(_mm_and_si128(v[1], top5), surrogates)));
        const uint32_t k = static_cast<uint32_t>(__builtin_ctz(surM));
        const uint16_t rawHi = loadUnit(p + k), rawLo = loadUnit(p + k + 1);
        const uint32_t hi = bigEndian ? static_cast<uint16_t>((rawHi << 8) | (rawHi >> 8)) : rawHi;
        const uint32_t lo = bigEndian ? static_cast<uint16_t>((rawLo << 8) | (rawLo >> 8)) : rawLo;
        if (hi > 0xDBFF || lo < 0xDC00 || lo > 0xDFFF) break;
        n = 0;
        for (uint32_t b = 0; 8 * b < k; ++b) {
            const uint32_t left = k - 8 * b;
            n += anyEight(out + n, v[b], left < 8 ? left : 8, left >= 8);
        }
        const uint32_t value = 0x10000 + (((hi & 0x3FF) << 10) | (lo & 0x3FF));
        const uint8_t four[4] = {static_cast<uint8_t>(0xF0 | (value >> 18)), static_cast<uint8_t>(0x80 | ((value >> 12) & 0x3F)),
                                 static_cast<uint8_t>(0x80 | ((value >> 6) & 0x3F)), static_cast<uint8_t>(0x80 | (value & 0x3F))};
        memcpy(out + n, four, 4);
        p += k + 2;
        out += n + 4;
    }
    return UtfCursor{static_cast<uint32_t>(p - pSrc), static_cast<uint32_t>(out - pDst)};
}
#endif

#if OZM_UTF_SHUFFLE
// Positions of the set bits of a byte, lowest first, the lanes after them zero (`low`) or the
// positions plus 8 (`high`, for the second byte of a 16-bit mask); and their count.
struct BitPositions {
    uint8_t low[256][8];
    uint8_t high[256][8];
    uint8_t count[256];
};
constexpr BitPositions makeBitPositions() {
    BitPositions t{};
    for (int m = 0; m < 256; ++m) {
        int n = 0;
        for (int i = 0; i < 8; ++i)
            if ((m >> i) & 1) {
                t.low[m][n] = static_cast<uint8_t>(i);
                t.high[m][n++] = static_cast<uint8_t>(i + 8);
            }
        t.count[m] = static_cast<uint8_t>(n);
    }
    return t;
}
constexpr BitPositions kBitPositions = makeBitPositions();
#endif

#if OZM_UTF_SHUFFLE
// windowRun's step for blocks of three-byte characters only, by the block's first start (0 to
// 2): the starts, the next block's first start, the characters that start in the block and the
// shuffle that takes their first bytes to lanes 0 to count - 1 (the other lanes zero).
struct ThreeApart {
    uint32_t starts, nextFirst, count;
    alignas(16) uint8_t gather[16];
};
struct ThreeApartTable {
    ThreeApart e[3];
};
constexpr ThreeApartTable makeThreeApartTable() {
    ThreeApartTable t{};
    for (uint32_t first = 0; first < 3; ++first) {
        ThreeApart& e = t.e[first];
        uint32_t p = first;
        for (; p < 16; p += 3) {
            e.starts |= 1u << p;
            e.gather[e.count++] = static_cast<uint8_t>(p);
        }
        e.nextFirst = p - 16;
        for (uint32_t j = e.count; j < 16; ++j) e.gather[j] = 0x80;
    }
    return t;
}
constexpr ThreeApartTable kThreeApartTable = makeThreeApartTable();
constexpr const ThreeApart* kThreeApart = kThreeApartTable.e;

// Decodes text of one-, two- and three-byte characters in any mix, 16 source bytes per step:
// the characters that start in the block (at its bytes that are not continuation bytes) are
// gathered into byte lanes, lane j the bytes of character j from three loads one byte apart, and
// decoded all 16 lanes at once, in bytes. The block is taken only when each character's lead is a
// valid one- to three-byte lead (not an overlong 0xE0 form) and the next character starts right
// where it ends (the last one's successor being the first start of the next block); so every
// character taken is one the rule path decodes the same way. A character may end in the next
// block, which then begins at its first start. Since every step advances by 16 bytes, the next
// block's loads need not wait for this block's masks. Three blocks of ASCII in a row end the run
// (the ASCII steps take long runs faster), as does any block that fails the checks; and the run
// goes on while 64 source bytes and 32 units of room are left. A step stores 16 units, up to 15
// past its output; the run leaves off with at least 46 source bytes, whose first 15 units fit in
// the room left and are written in order by the steps after it, so nothing past the output is
// changed in the end. Out of line, like the kernel's other long steps.
template <bool bigEndian>
__attribute__((noinline)) UtfCursor windowRun(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen, UtfCursor at) {
    const __m128i contLimit = _mm_set1_epi8(static_cast<char>(0xC0));
    uint32_t s = at.src, d = at.dst;
    if (srcLen - s < 64 || dstLen - d < 32) return at;
    __m128i v = loadBlock(pSrc + s);
    // The starts of characters in the block; `at` is one.
    unsigned startM = ~byteMask(_mm_cmplt_epi8(v, contLimit)) & 0xFFFF;
    uint32_t asciiBlocks = 0;
    const uint32_t srcStop = srcLen - 64, dstStop = dstLen - 32;  // the last starts allowed
    while (s <= srcStop && d <= dstStop) {
        const __m128i next = loadBlock(pSrc + s + 16);
        const unsigned nextStartM = ~byteMask(_mm_cmplt_epi8(next, contLimit)) & 0xFFFF;
        // Three-byte characters only (kana, CJK ideographs): the starts three apart from the
        // block's first start, the last one ending at the next block's first start, every start
        // a lead 0xE0-0xEF and no 0xE0 before 0x80-0x9F. Their bytes are gathered by a fixed
        // shuffle of the three loads and decoded without the length steps below.
        const uint32_t first = static_cast<uint32_t>(__builtin_ctz(startM | 0x10000));
        if (first < 3 && startM == kThreeApart[first].starts &&
            static_cast<uint32_t>(__builtin_ctz(nextStartM | 0x10000)) == kThreeApart[first].nextFirst) {
            const __m128i v1 = loadBlock(pSrc + s + 1), v2 = loadBlock(pSrc + s + 2);
            const unsigned leadM = byteMask(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xF0))),
                                                           _mm_set1_epi8(static_cast<char>(0xE0))));
            const unsigned overlongM = byteMask(_mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0))),
                                                              _mm_cmplt_epi8(v1, _mm_set1_epi8(static_cast<char>(0xA0)))));
            if ((leadM & startM) == startM && (overlongM & startM) == 0) {
                const __m128i gather = loadBlock(kThreeApart[first].gather);
                const __m128i b0 = _mm_shuffle_epi8(v, gather);
                const __m128i c1 = _mm_and_si128(_mm_shuffle_epi8(v1, gather), _mm_set1_epi8(0x3F));
                const __m128i c2 = _mm_and_si128(_mm_shuffle_epi8(v2, gather), _mm_set1_epi8(0x3F));
                const __m128i high = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(b0, 4), _mm_set1_epi8(static_cast<char>(0xF0))),
                                                  _mm_srli_epi16(_mm_and_si128(c1, _mm_set1_epi8(0x3C)), 2));
                const __m128i low = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(c1, 6), _mm_set1_epi8(static_cast<char>(0xC0))), c2);
                storeUnitBytes(pDst + d, high, low, bigEndian);
                s += 16;
                d += kThreeApart[first].count;
                asciiBlocks = 0;
                v = next;
                startM = nextStartM;
                continue;
            }
        }
        // Lane j: the start of character j; the lanes from `count` on: the next block's first
        // start (16 to 32), which the last character must end at.
        const uint32_t lowCount = kBitPositions.count[startM & 0xFF];
        const uint32_t count = lowCount + kBitPositions.count[startM >> 8];
        // Blocks of ASCII (16 starts; with any other lead among them the checks below fail) go
        // the same way, without a branch that would mispredict on text of short words; only a
        // run of them is left to the ASCII steps.
        asciiBlocks = count == 16 ? asciiBlocks + 1 : 0;
        if (asciiBlocks > 2) break;
        const __m128i successor = _mm_set1_epi8(static_cast<char>(16 + __builtin_ctz(nextStartM | 0x10000)));
        const __m128i starts = _mm_or_si128(
            _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBitPositions.low[startM & 0xFF])),
                         _mm_shuffle_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBitPositions.high[startM >> 8])),
                                          loadBlock(kShift.up[lowCount]))),
            _mm_shuffle_epi8(successor, loadBlock(kShift.up[count])));
        const __m128i b0 = _mm_shuffle_epi8(v, starts);
        const __m128i b1 = _mm_shuffle_epi8(loadBlock(pSrc + s + 1), starts);
        const __m128i b2 = _mm_shuffle_epi8(loadBlock(pSrc + s + 2), starts);
        // Lengths by the lead's high four bits: 1 to 3, and 0x40 for a continuation byte or a
        // longer form's lead, which no start can follow; the overlong leads 0xC0 and 0xC1, and
        // 0xE0 before 0x80-0x9F, take 0x40 too.
        const __m128i lengthOfTop = _mm_setr_epi8(1, 1, 1, 1, 1, 1, 1, 1, 0x40, 0x40, 0x40, 0x40, 2, 2, 3, 0x40);
        const __m128i overlongV = _mm_or_si128(
            _mm_cmpeq_epi8(_mm_and_si128(b0, _mm_set1_epi8(static_cast<char>(0xFE))), _mm_set1_epi8(static_cast<char>(0xC0))),
            _mm_and_si128(_mm_cmpeq_epi8(b0, _mm_set1_epi8(static_cast<char>(0xE0))),
                          _mm_cmplt_epi8(b1, _mm_set1_epi8(static_cast<char>(0xA0)))));
        const __m128i length = _mm_or_si128(
            _mm_shuffle_epi8(lengthOfTop, _mm_and_si128(_mm_srli_epi16(b0, 4), _mm_set1_epi8(0x0F))),
            _mm_and_si128(overlongV, _mm_set1_epi8(0x40)));
        const __m128i ends = _mm_add_epi8(starts, length);
        const unsigned fits = byteMask(_mm_cmpeq_epi8(ends, _mm_alignr_epi8(successor, starts, 1)));
        const unsigned wanted = (1u << count) - 1;
        if ((fits & wanted) != wanted) break;
        const __m128i twoV = _mm_cmpeq_epi8(length, _mm_set1_epi8(2)), threeV = _mm_cmpeq_epi8(length, _mm_set1_epi8(3));
        // The values' high and low bytes, lane by lane; 16-bit shifts with byte masks.
        const __m128i c1 = _mm_and_si128(b1, _mm_set1_epi8(0x3F)), c2 = _mm_and_si128(b2, _mm_set1_epi8(0x3F));
        const __m128i high3 = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(b0, 4), _mm_set1_epi8(static_cast<char>(0xF0))),
                                           _mm_and_si128(_mm_srli_epi16(c1, 2), _mm_set1_epi8(0x0F)));
        const __m128i low3 = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(c1, 6), _mm_set1_epi8(static_cast<char>(0xC0))), c2);
        const __m128i high2 = _mm_and_si128(_mm_srli_epi16(b0, 2), _mm_set1_epi8(0x07));
        const __m128i low2 = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(b0, 6), _mm_set1_epi8(static_cast<char>(0xC0))), c1);
        const __m128i high = select(threeV, high3, _mm_and_si128(twoV, high2));
        const __m128i low = select(threeV, low3, select(twoV, low2, b0));
        storeUnitBytes(pDst + d, high, low, bigEndian);
        s += 16;
        d += count;
        v = next;
        startM = nextStartM;
    }
    return UtfCursor{s + static_cast<uint32_t>(__builtin_ctz(startM | 0x10000)), d};
}
#endif

#if OZM_UTF_SHUFFLE
// Shuffles that gather the 16-bit lanes of a byte mask's set bits (bit i: lane i) into the first
// lanes, lowest first; the lanes after them zero.
struct LaneGatherTable {
    uint8_t shuffle[256][16];
};
constexpr LaneGatherTable makeLaneGatherTable() {
    LaneGatherTable t{};
    for (int m = 0; m < 256; ++m) {
        int p = 0;
        for (int i = 0; i < 8; ++i)
            if ((m >> i) & 1) {
                t.shuffle[m][p++] = static_cast<uint8_t>(2 * i);
                t.shuffle[m][p++] = static_cast<uint8_t>(2 * i + 1);
            }
        for (; p < 16; ++p) t.shuffle[m][p] = 0x80;
    }
    return t;
}
constexpr LaneGatherTable kLaneGather = makeLaneGatherTable();

// Decodes a block of 16 bytes of ASCII and regular two-byte characters (Cyrillic, Greek,
// Hebrew, Arabic text and the like), `next` holding the 16 bytes from its second byte on: every
// byte's value as if a character started there, in 16-bit lanes, then the lanes of `startsM`
// (the characters' first bytes) gathered. Returns the units written; the stores reach up to 16
// units from pOut, and unless `exact` up to 8 units past the units returned.
template <bool bigEndian, bool exact>
inline uint32_t decodePairBlock(uint16_t* pOut, __m128i v, __m128i next, unsigned startsM) {
    const __m128i w0 = _mm_unpacklo_epi8(v, next), w1 = _mm_unpackhi_epi8(v, next);
    auto value = [](__m128i w) {
        const __m128i two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(w, _mm_set1_epi16(0x1F)), 6),
                                         _mm_and_si128(_mm_srli_epi16(w, 8), _mm_set1_epi16(0x3F)));
        const __m128i asciiV = _mm_cmpeq_epi16(_mm_and_si128(w, _mm_set1_epi16(0x80)), _mm_setzero_si128());
        __m128i units = select(asciiV, _mm_and_si128(w, _mm_set1_epi16(0xFF)), two);
        return bigEndian ? swapUnits(units) : units;
    };
    const unsigned loM = startsM & 0xFF, hiM = startsM >> 8;
    const uint32_t loCount = kBitCounts.n[loM], hiCount = kBitCounts.n[hiM];
    storeBlock(pOut, _mm_shuffle_epi8(value(w0), loadBlock(kLaneGather.shuffle[loM])));
    const __m128i high = _mm_shuffle_epi8(value(w1), loadBlock(kLaneGather.shuffle[hiM]));
    if (exact) {
        storeUnitsBelow(pOut + loCount, 8, high, _mm_setzero_si128(), hiCount);
    } else {
        storeBlock(pOut + loCount, high);
    }
    return loCount + hiCount;
}

// Chunks of 64 bytes of ASCII and two-byte characters, proven by masks over the whole chunk
// (every continuation byte right after a two-byte lead, every such lead right before one), from
// `at` on, until a chunk that holds anything else; while 65 source bytes and 64 units of room are
// left. A lead in the last byte waits for the next chunk. The advance depends on the masks alone,
// once per chunk; all stores stay inside the chunk's output.
template <bool bigEndian>
UtfCursor pairRun(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen, UtfCursor at) {
    uint32_t s = at.src, d = at.dst;
    while (srcLen - s >= 65 && dstLen - d >= 64) {
        __m128i v[5];
        for (int k = 0; k < 4; ++k) v[k] = loadBlock(pSrc + s + 16 * k);
        v[4] = _mm_insert_epi8(_mm_setzero_si128(), pSrc[s + 64], 0);
        uint64_t nonAscii = 0, cont = 0, lead = 0;
        for (int k = 0; k < 4; ++k) {
            nonAscii |= uint64_t(byteMask(v[k])) << (16 * k);
            cont |= uint64_t(byteMask(_mm_cmplt_epi8(v[k], _mm_set1_epi8(static_cast<char>(0xC0))))) << (16 * k);
            lead |= uint64_t(byteMask(_mm_and_si128(_mm_cmpgt_epi8(v[k], _mm_set1_epi8(static_cast<char>(0xC1))),
                                                    _mm_cmplt_epi8(v[k], _mm_set1_epi8(static_cast<char>(0xE0))))))
                    << (16 * k);
        }
        // Every non-ASCII byte a continuation or a lead, and the continuations exactly the bytes
        // after the leads (a lead in byte 63 has its continuation outside the chunk: not taken).
        const uint64_t last = lead >> 63;
        if ((nonAscii & ~(cont | lead)) != 0 || cont != (lead << 1)) break;
        uint16_t* out = pDst + d;
        if (nonAscii == 0) {
            for (int k = 0; k < 4; ++k) widenAscii(out + 16 * k, v[k], bigEndian);
            s += 64;
            d += 64;
            continue;
        }
        const uint64_t starts = ~cont & ~(last << 63);
        uint32_t n = decodePairBlock<bigEndian, false>(out, v[0], _mm_alignr_epi8(v[1], v[0], 1), unsigned(starts) & 0xFFFF);
        n += decodePairBlock<bigEndian, false>(out + n, v[1], _mm_alignr_epi8(v[2], v[1], 1), unsigned(starts >> 16) & 0xFFFF);
        n += decodePairBlock<bigEndian, false>(out + n, v[2], _mm_alignr_epi8(v[3], v[2], 1), unsigned(starts >> 32) & 0xFFFF);
        n += decodePairBlock<bigEndian, true>(out + n, v[3], _mm_alignr_epi8(v[4], v[3], 1), unsigned(starts >> 48));
        s += 64 - uint32_t(last);
        d += n;
    }
    return UtfCursor{s, d};
}
#endif

template <bool bigEndian>
UtfCursor utf8To16Blocks(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i loIndex = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), hiIndex = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
    uint32_t s = 0, d = 0;
    while (srcLen - s >= 16 && dstLen - d >= 16) {
        // Runs of ASCII 64 bytes per test; the block tests start afresh after one.
        // ASCII advances both sides alike, so one count of the bytes left on the shorter side
        // bounds the run.
        const uint32_t ahead = srcLen - s < dstLen - d ? srcLen - s : dstLen - d;
        const uint8_t* const from = pSrc + s;
        uint16_t* const to = pDst + d;
        uint32_t run = 0;
        while (ahead - run >= 64) {
            const __m128i a = loadBlock(from + run), b = loadBlock(from + run + 16);
            const __m128i c = loadBlock(from + run + 32), e = loadBlock(from + run + 48);
            if (byteMask(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, e))) != 0) break;
            widenAscii(to + run, a, bigEndian);
            widenAscii(to + run + 16, b, bigEndian);
            widenAscii(to + run + 32, c, bigEndian);
            widenAscii(to + run + 48, e, bigEndian);
            run += 64;
        }
        if (run != 0) {
            s += run;
            d += run;
            continue;
        }
        if (srcLen - s >= 32 && dstLen - d >= 32 && pSrc[s] < 0x80) {
            const __m128i a = loadBlock(pSrc + s), b = loadBlock(pSrc + s + 16);
            if (byteMask(_mm_or_si128(a, b)) == 0) {
                widenAscii(pDst + d, a, bigEndian);
                widenAscii(pDst + d + 16, b, bigEndian);
                s += 32;
                d += 32;
                continue;
            }
        }
        const __m128i v = loadBlock(pSrc + s);
        const unsigned nonAsciiM = byteMask(v);
        if (nonAsciiM == 0) {
            widenAscii(pDst + d, v, bigEndian);
            s += 16;
            d += 16;
            continue;
        }
        // Classes by signed compares: 0x80-0xBF continuation, 0xC2-0xDF two-byte lead,
        // 0xE0-0xEF three-byte lead.
        const __m128i contV = _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0)));
        const __m128i lead2V = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC1))),
                                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0))));
        const unsigned asciiM = ~nonAsciiM & 0xFFFF;
        const unsigned contM = byteMask(contV), lead2M = byteMask(lead2V);
        const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
        uint16_t* out = pDst + d;

        if (pSrc[s] >= 0xE0 && pSrc[s] <= 0xEF) {
#if OZM_UTF_SHUFFLE
            const UtfCursor next = windowRun<bigEndian>(pSrc, srcLen, pDst, dstLen, UtfCursor{s, d});
            if (next.src != s) {
                s = next.src;
                d = next.dst;
                continue;
            }
#endif
            // Three-byte characters at bytes 0, 3, 6, 9 (0xE0 must be followed by 0xA0-0xBF, else the
            // value fits in two bytes): the number of them in a row, up to five.
            const unsigned lead3M = byteMask(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xDF))),
                                                           _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xF0)))));
            const unsigned e0M = byteMask(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0))));
            const unsigned lowContM = byteMask(_mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xA0))));
            const unsigned triples = lead3M & (contM >> 1) & (contM >> 2) & ~(e0M & (lowContM >> 1));
            const unsigned every3 =
                (triples & 1) | ((triples >> 2) & 2) | ((triples >> 4) & 4) | ((triples >> 6) & 8) | ((triples >> 8) & 16);
            const uint32_t tripleRun = static_cast<uint32_t>(__builtin_ctz(~every3));  // 0 to 5
            if (tripleRun != 0) {
                const uint32_t run = tripleRun;
                // Move character j to 32-bit lane j (shifting left by j bytes puts byte 3j at 4j) and
                // decode the lanes.
                const __m128i lane0 = _mm_setr_epi32(-1, 0, 0, 0), lane1 = _mm_setr_epi32(0, -1, 0, 0);
                const __m128i lane2 = _mm_setr_epi32(0, 0, -1, 0), lane3 = _mm_setr_epi32(0, 0, 0, -1);
                const __m128i w = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, lane0), _mm_and_si128(_mm_slli_si128(v, 1), lane1)),
                                               _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), lane2), _mm_and_si128(_mm_slli_si128(v, 3), lane3)));
                __m128i value = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(w, _mm_set1_epi32(0x0F)), 12),
                                             _mm_srli_epi32(_mm_and_si128(w, _mm_set1_epi32(0x3F00)), 2));
                value = _mm_or_si128(value, _mm_and_si128(_mm_srli_epi32(w, 16), _mm_set1_epi32(0x3F)));
                // packs saturates signed values: sign-extend the low 16 bits first.
                value = _mm_srai_epi32(_mm_slli_epi32(value, 16), 16);
                __m128i units = _mm_packs_epi32(value, value);
                // The fifth character, bytes 12-14, goes to lane 4.
                const uint32_t fifth = ((pSrc[s + 12] & 0x0Fu) << 12) | ((pSrc[s + 13] & 0x3Fu) << 6) | (pSrc[s + 14] & 0x3Fu);
                units = _mm_insert_epi16(units, static_cast<int>(fifth), 4);
                if (bigEndian) units = swapUnits(units);
                if (run == 5) {
                    storeUnitsBelow(out, 8, units, zero, 5);
                    s += 15;
                    d += 5;
                    continue;
                }
                storeUnitsBelow(out, 8, units, zero, run);
                s += 3 * run;
                d += run;
                continue;
            }
        }
        if (isOneBit(lead2M) && contM == (lead2M << 1) && (asciiM | lead2M | contM) == 0xFFFF) {
            // Fourteen ASCII bytes and one two-byte character at `at` (at most 14): widen, close
            // the gap after `at`, and put the character's value there; 15 units.
            const uint32_t at = static_cast<uint32_t>(__builtin_ctz(lead2M));
            const __m128i atV = _mm_set1_epi16(static_cast<short>(at));
            const uint16_t value = static_cast<uint16_t>(((pSrc[s + at] & 0x1F) << 6) | (pSrc[s + at + 1] & 0x3F));
            const __m128i valueV = _mm_set1_epi16(static_cast<short>(value));
            __m128i first8 = select(_mm_cmpgt_epi16(loIndex, atV), _mm_or_si128(_mm_srli_si128(lo, 2), _mm_slli_si128(hi, 14)), lo);
            __m128i last8 = select(_mm_cmpgt_epi16(hiIndex, atV), _mm_srli_si128(hi, 2), hi);
            first8 = select(_mm_cmpeq_epi16(loIndex, atV), valueV, first8);
            last8 = select(_mm_cmpeq_epi16(hiIndex, atV), valueV, last8);
            storeUnitsBelow(out, 16, bigEndian ? swapUnits(first8) : first8, bigEndian ? swapUnits(last8) : last8, 15);
            s += 16;
            d += 15;
            continue;
        }
#if OZM_UTF_SHUFFLE
        if ((asciiM | lead2M | contM) == 0xFFFF && contM == ((lead2M << 1) & 0xFFFF)) {
            // ASCII and two-byte characters only, each continuation byte after a lead: text
            // of such characters goes on in chunks.
            const UtfCursor next = pairRun<bigEndian>(pSrc, srcLen, pDst, dstLen, UtfCursor{s, d});
            if (next.src != s) {
                s = next.src;
                d = next.dst;
                continue;
            }
        }
#endif
        const uint32_t asciiAt = static_cast<uint32_t>(__builtin_ctz(asciiM | 0x10000));
        if (isOneBit(asciiM & 0x7FFF) && (asciiAt & 1) == 0) {
            // Two-byte characters around one ASCII byte at `asciiAt` (words of Cyrillic, Greek
            // and the like): bytes 0-14 are 7 pairs and the ASCII byte, the pairs after it at odd
            // offsets. Byte 15 waits for the next block. 8 units.
            const unsigned leads = (0x5555u & ((1u << asciiAt) - 1)) | (0x2AAAu & ~((2u << asciiAt) - 1));
            if ((lead2M & 0x7FFF) == leads && (contM & 0x7FFF) == (leads << 1)) {
                const uint32_t before = asciiAt / 2;
                const __m128i shifted = _mm_srli_si128(v, 1);
                const __m128i early = pairValues(v), late = _mm_slli_si128(pairValues(shifted), 2);
                const __m128i beforeV = _mm_set1_epi16(static_cast<short>(before));
                __m128i units = select(_mm_cmpgt_epi16(beforeV, loIndex), early, late);
                units = select(_mm_cmpeq_epi16(beforeV, loIndex), _mm_set1_epi16(static_cast<short>(pSrc[s + asciiAt])), units);
                storeBlock(out, bigEndian ? swapUnits(units) : units);
                s += 15;
                d += 8;
                continue;
            }
        }
        // Otherwise the block is converted up to the end of the run of one kind of character it
        // starts with: ASCII, two-byte or three-byte characters.
        const uint32_t asciiRun = static_cast<uint32_t>(__builtin_ctz(nonAsciiM));
        if (asciiRun != 0) {
            const uint32_t run = asciiRun;
            if (bigEndian) {
                storeUnitsBelow(out, 16, _mm_unpacklo_epi8(zero, v), _mm_unpackhi_epi8(zero, v), run);
            } else {
                storeUnitsBelow(out, 16, lo, hi, run);
            }
            s += run;
            d += run;
            continue;
        }
        // Two-byte characters at bytes 0, 2, 4, ...: the number of them in a row.
        const unsigned pairs = lead2M & (contM >> 1) & 0x5555;
        const uint32_t pairRun = static_cast<uint32_t>(__builtin_ctz(~pairs & 0x15555)) / 2;
        if (pairRun != 0) {
            const uint32_t run = pairRun;
            __m128i value = pairValues(v);
            if (bigEndian) value = swapUnits(value);
            // A full block advances by a constant: the next load then need not wait for this
            // block's masks (the branch is predicted on text of long runs).
            if (run == 8) {
                storeBlock(out, value);
                s += 16;
                d += 8;
                continue;
            }
            storeUnitsBelow(out, 8, value, zero, run);
            s += 2 * run;
            d += run;
            continue;
        }
        // Anything else (4- to 6-byte forms, bad or overlong sequences) takes one rule step.
        const UtfCursor next = utf8To16Steps(pSrc, srcLen, pDst, dstLen, bigEndian, UtfCursor{s, d}, s + 1);
        if (next.src == s) return next;  // a pair that does not fit
        s = next.src;
        d = next.dst;
    }
    return utf8To16Steps(pSrc, srcLen, pDst, dstLen, bigEndian, UtfCursor{s, d}, srcLen);
}

template <bool bigEndian>
UtfCursor utf16To8Blocks(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen) {
    const __m128i zero = _mm_setzero_si128();
    uint32_t s = 0, d = 0;
    // Long ASCII runs are tried only after a block of ASCII: on mixed text a test of the next
    // unit is a branch that mispredicts on every other word.
    bool afterAscii = true;
#if OZM_UTF_SHUFFLE
    uint32_t chunkFrom = 0;
#endif
    while (srcLen - s >= 8) {
#if OZM_UTF_SHUFFLE
        // Chunks first; after one that stops at a surrogate out of pairs, the block steps take
        // the next 64 units, so malformed text is not loaded twice over.
        if (s >= chunkFrom) {
            const UtfCursor run = chunkRun16To8<bigEndian>(pSrc, srcLen, pDst, dstLen, UtfCursor{s, d});
            if (run.src != s) {
                s = run.src;
                d = run.dst;
                continue;
            }
            chunkFrom = s + 64;
        }
#endif
        while (afterAscii && srcLen - s >= 32 && dstLen - d >= 32 && (loadUnit(pSrc + s) & (bigEndian ? 0x80FF : 0xFF80)) == 0) {
            __m128i a = loadBlock(pSrc + s), b = loadBlock(pSrc + s + 8);
            __m128i c = loadBlock(pSrc + s + 16), e = loadBlock(pSrc + s + 24);
            if (bigEndian) {
                a = swapUnits(a);
                b = swapUnits(b);
                c = swapUnits(c);
                e = swapUnits(e);
            }
            const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, e));
            if (byteMask(_mm_cmpeq_epi16(_mm_and_si128(any, _mm_set1_epi16(static_cast<short>(0xFF80))), zero)) != 0xFFFF) break;
            storeBlock(pDst + d, _mm_packus_epi16(a, b));
            storeBlock(pDst + d + 16, _mm_packus_epi16(c, e));
            s += 32;
            d += 32;
        }
        if (srcLen - s < 8) break;
        if (srcLen - s >= 16 && dstLen - d >= 16) {
            __m128i a = loadBlock(pSrc + s), b = loadBlock(pSrc + s + 8);
            if (bigEndian) {
                a = swapUnits(a);
                b = swapUnits(b);
            }
            const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
            const unsigned asciiM = byteMask(_mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, notAscii), zero),
                                                             _mm_cmpeq_epi16(_mm_and_si128(b, notAscii), zero)));
            const __m128i narrowed = _mm_packus_epi16(a, b);
            if (asciiM == 0xFFFF) {
                storeBlock(pDst + d, narrowed);
                s += 16;
                d += 16;
                afterAscii = true;
                continue;
            }
            const unsigned otherM = ~asciiM & 0xFFFF;
            const __m128i top5 = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xF800)));
            if (isOneBit(otherM) && byteMask(_mm_cmpeq_epi16(top5, zero)) == 0xFFFF && dstLen - d >= 17) {
                const uint32_t at = static_cast<uint32_t>(__builtin_ctz(otherM));
                const uint16_t raw = loadUnit(pSrc + s + at);
                const uint32_t value = bigEndian ? static_cast<uint16_t>((raw << 8) | (raw >> 8)) : raw;
                // Fifteen ASCII units and one two-byte character at `at` (Latin text): the
                // narrowed bytes before it, its two bytes, the narrowed bytes after it one place
                // on; 17 bytes.
                const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
                const __m128i atV = _mm_set1_epi8(static_cast<char>(at));
                const uint8_t lead = static_cast<uint8_t>(0xC0 | (value >> 6)), cont = static_cast<uint8_t>(0x80 | (value & 0x3F));
                __m128i bytes = select(_mm_cmpgt_epi8(atV, index), narrowed, _mm_slli_si128(narrowed, 1));
                bytes = select(_mm_cmpeq_epi8(index, atV), _mm_set1_epi8(static_cast<char>(lead)), bytes);
                bytes = select(_mm_cmpeq_epi8(index, _mm_add_epi8(atV, _mm_set1_epi8(1))), _mm_set1_epi8(static_cast<char>(cont)), bytes);
                storeBlock(pDst + d, bytes);
                pDst[d + 16] = at == 15 ? cont : static_cast<uint8_t>(_mm_extract_epi16(b, 7));
                s += 16;
                d += 17;
                afterAscii = false;
                continue;
            }
        }
#if OZM_UTF_SHUFFLE
        if (dstLen - d >= 100) {
            const PackRun run = packRun<bigEndian>(pSrc, srcLen, pDst, dstLen, UtfCursor{s, d});
            if (run.at.src != s || run.endedOnAscii) {
                s = run.at.src;
                d = run.at.dst;
                afterAscii = run.endedOnAscii;
                if (run.endedOnAscii && srcLen - s >= 8 && dstLen - d >= 8) {
                    // The eight ASCII units it stopped before.
                    __m128i a = loadBlock(pSrc + s);
                    if (bigEndian) a = swapUnits(a);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(pDst + d), _mm_packus_epi16(a, a));
                    s += 8;
                    d += 8;
                }
                continue;
            }
        }
#endif
        // Eight units make at most 24 bytes.
        if (dstLen - d < 24) break;
        __m128i u = loadBlock(pSrc + s);
        if (bigEndian) u = swapUnits(u);
        const __m128i top5 = _mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xF800)));
        const __m128i oneV = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
        const __m128i upToTwoV = _mm_cmpeq_epi16(top5, zero);
        const unsigned surrogateM = unitMask(_mm_cmpeq_epi16(top5, _mm_set1_epi16(static_cast<short>(0xD800))));
        const uint32_t regular = surrogateM == 0 ? 8 : static_cast<uint32_t>(__builtin_ctz(surrogateM));

        // Two-byte form: lead (0xC0 | u >> 6) in the low byte, continuation in the high byte.
        const __m128i last6 = _mm_or_si128(_mm_and_si128(u, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
        const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0xC0)), _mm_slli_epi16(last6, 8));
        // Three-byte form: lead and middle byte in the 16-bit lane, the last byte beside it.
        const __m128i middle6 = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
        const __m128i three = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 12), _mm_set1_epi16(0xE0)), _mm_slli_epi16(middle6, 8));
        if (regular != 0) {
            // Each unit as a 4-byte word: bytes 0-1 in `lowHalf`, byte 2 in `highHalf`. Blocks of
            // one shape (all ASCII, all two- or three-byte) take this path too: special cases
            // for them cost more in mispredicted branches on mixed text than they saved.
            const __m128i lowHalf = select(oneV, u, select(upToTwoV, two, three));
            const __m128i highHalf = _mm_andnot_si128(upToTwoV, last6);
            alignas(16) uint32_t words[8];
            storeBlock(words, _mm_unpacklo_epi16(lowHalf, highHalf));
            storeBlock(words + 4, _mm_unpackhi_epi16(lowHalf, highHalf));
            // Each unit's word goes to the sum of the lengths before it; a shorter word's spare
            // bytes are overwritten by the next one.
            const __m128i length = _mm_add_epi16(_mm_set1_epi16(3), _mm_add_epi16(oneV, upToTwoV));
            __m128i ends = _mm_add_epi16(length, _mm_slli_si128(length, 2));
            ends = _mm_add_epi16(ends, _mm_slli_si128(ends, 4));
            ends = _mm_add_epi16(ends, _mm_slli_si128(ends, 8));
            alignas(16) uint16_t end[8], start[8];
            storeBlock(end, ends);
            storeBlock(start, _mm_sub_epi16(ends, length));
            const uint32_t n = end[regular - 1];
            if (regular == 8 && dstLen - d >= 28) {
                // Straight into the destination; the last word's spare bytes (up to 3 past n,
                // inside the capacity) are put back as they were.
                uint8_t* out = pDst + d;
                uint8_t after[4];
                memcpy(after, out + n, 4);
                for (uint32_t i = 0; i < 8; ++i) memcpy(out + start[i], &words[i], 4);
                memcpy(out + n, after, 4);
                s += 8;
                d += n;
                afterAscii = n == 8;
                continue;
            } else {
                alignas(16) uint8_t scratch[32];
                for (uint32_t i = 0; i < 8; ++i) memcpy(scratch + start[i], &words[i], 4);
                copyBytesExact(pDst + d, scratch, n);
            }
            afterAscii = n == regular;
            s += regular;
            d += n;
        }
        if (regular != 8) {
            const UtfCursor next = utf16To8Steps(pSrc, srcLen, pDst, dstLen, bigEndian, UtfCursor{s, d}, s + 1);
            if (next.src == s) return next;  // does not fit
            s = next.src;
            d = next.dst;
        }
    }
    return utf16To8Steps(pSrc, srcLen, pDst, dstLen, bigEndian, UtfCursor{s, d}, srcLen);
}

}  // namespace

}  // namespace ozm
