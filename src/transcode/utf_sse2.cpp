// SSE2 conversion kernels. Each takes 16 source bytes (8 or 16 units) at a time and proves what it
// can: pure ASCII is widened or narrowed as a whole; a block of whole 1-, 2- and 3-byte UTF-8
// characters (no overlong 3-byte forms), or of UTF-16 units outside the surrogate range, is
// converted lane by lane; whatever comes first that the block cannot prove regular (a 4- to
// 6-byte form, a bad or overlong sequence, a surrogate) is converted by one rule step
// (utf_scalar.cpp), and the block restarts after it. So the results are the rule path's results.
//
// A block only starts when the destination has room for all that it can produce, so the kernels
// never need to stop inside a block; the last few characters before the destination fills, and
// the source's last few units, go through the rule path, which decides where to stop. Nothing is
// written past the units reported written.
#include <emmintrin.h>

#include <string.h>

#include "transcode/utf.h"

namespace ozm {

namespace {

inline __m128i loadBlock(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void storeBlock(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline __m128i swapUnits(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }
inline __m128i select(__m128i mask, __m128i ifSet, __m128i ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}
inline unsigned byteMask(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
// One bit per 16-bit lane of a compare result.
inline unsigned unitMask(__m128i v) { return byteMask(_mm_packs_epi16(v, _mm_setzero_si128())); }
inline unsigned lowBits(unsigned n) { return n >= 32 ? ~0u : (1u << n) - 1; }

// Stores 16 ASCII bytes as 16 units.
inline void widenAscii(uint16_t* pDst, __m128i bytes, bool bigEndian) {
    const __m128i zero = _mm_setzero_si128();
    if (bigEndian) {
        storeBlock(pDst, _mm_unpacklo_epi8(zero, bytes));
        storeBlock(pDst + 8, _mm_unpackhi_epi8(zero, bytes));
    } else {
        storeBlock(pDst, _mm_unpacklo_epi8(bytes, zero));
        storeBlock(pDst + 8, _mm_unpackhi_epi8(bytes, zero));
    }
}

// The x86-64 baseline has no popcnt instruction; the compiler's fallback is a library call.
struct BitCounts {
    uint8_t of[256];
    constexpr BitCounts() : of() {
        for (int i = 0; i < 256; ++i) of[i] = static_cast<uint8_t>((i & 1) + ((i >> 1) & 1) + ((i >> 2) & 1) + ((i >> 3) & 1) +
                                                                   ((i >> 4) & 1) + ((i >> 5) & 1) + ((i >> 6) & 1) + ((i >> 7) & 1));
    }
};
constexpr BitCounts kBitCounts;
inline uint32_t bitCount16(unsigned m) { return kBitCounts.of[m & 0xFF] + kBitCounts.of[(m >> 8) & 0xFF]; }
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

// No 0xE0 lead among bytes 0, 3, 6 and 9 is followed by 0x80-0x9F (an overlong form).
inline bool threeByteQuadIsShortest(__m128i v) {
    const unsigned e0M = byteMask(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0))));
    const unsigned lowContM = byteMask(_mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xA0))));
    return ((e0M << 1) & lowContM & 0xFFF) == 0;
}

// The regular prefix of a 16-byte UTF-8 block that starts at a character boundary: its length in
// bytes (0 to 16; only whole characters), the bit mask of the last byte of each of its
// characters, and whether the block stopped at a character it cannot prove regular (rather than
// at a character cut by the block's end).
struct Utf8Prefix {
    uint32_t bytes;
    unsigned ends;
    bool irregular;
};

inline Utf8Prefix regularUtf8Prefix(__m128i v, unsigned asciiM, unsigned contM, unsigned lead2M, unsigned lead3M) {
    // A byte of an unknown kind: 0xC0, 0xC1 (always overlong) or 0xF0-0xFF (4 bytes and more).
    const unsigned otherM = 0xFFFF & ~(asciiM | contM | lead2M | lead3M);
    // The continuation bytes the leads announce; bits 16 and 17 are bytes beyond the block.
    const unsigned announced = (lead2M << 1) | (lead3M << 1) | (lead3M << 2);
    // 0xE0 must be followed by 0xA0-0xBF, else the value fits in two bytes.
    const unsigned e0M = byteMask(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0))));
    const unsigned lowContM = byteMask(_mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xA0))));
    const unsigned bad = (contM ^ announced) | otherM | ((e0M << 1) & lowContM);
    uint32_t first = bad == 0 ? 16 : static_cast<uint32_t>(__builtin_ctz(bad));
    const bool irregular = first < 16;
    if (first > 16) first = 16;
    // Every byte before `first` is consistent; drop the last character if it reaches `first`.
    const unsigned startM = asciiM | lead2M | lead3M;
    uint32_t bytes = first;
    const unsigned startsBefore = startM & lowBits(first);
    if (startsBefore != 0) {
        const uint32_t last = 31 - static_cast<uint32_t>(__builtin_clz(startsBefore));
        const uint32_t length = ((lead3M >> last) & 1) ? 3 : ((lead2M >> last) & 1) ? 2 : 1;
        if (last + length > first) bytes = last;
    }
    unsigned ends = 0;
    if (bytes != 0) ends = ((startM >> 1) | (1u << (bytes - 1))) & lowBits(bytes);
    return Utf8Prefix{bytes, ends, irregular};
}

template <bool bigEndian>
UtfCursor utf8To16Blocks(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen) {
    uint32_t s = 0, d = 0;
    while (srcLen - s >= 16 && dstLen - d >= 16) {
        if (srcLen - s >= 32 && dstLen - d >= 32) {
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
        const __m128i lead3V = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xDF))),
                                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xF0))));
        const unsigned asciiM = ~nonAsciiM & 0xFFFF;
        const unsigned contM = byteMask(contV), lead2M = byteMask(lead2V), lead3M = byteMask(lead3V);

        if (lead2M == 0x5555 && contM == 0xAAAA) {
            // Eight two-byte characters: each 16-bit lane holds lead (low) and continuation (high).
            const __m128i value = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x1F)), 6),
                                               _mm_and_si128(_mm_srli_epi16(v, 8), _mm_set1_epi16(0x3F)));
            storeBlock(pDst + d, bigEndian ? swapUnits(value) : value);
            s += 16;
            d += 8;
            continue;
        }

        if (lead3M == 0 && (lead2M & (lead2M - 1)) == 0 && contM == (lead2M << 1) && (asciiM | lead2M | contM) == 0xFFFF) {
            // Fourteen ASCII bytes and one two-byte character at `at` (at most 14): widen, close
            // the gap after `at`, and put the character's value there; 15 units.
            const uint32_t at = static_cast<uint32_t>(__builtin_ctz(lead2M));
            const __m128i zero = _mm_setzero_si128();
            const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
            const __m128i loIndex = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), hiIndex = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i atV = _mm_set1_epi16(static_cast<short>(at));
            uint16_t value = static_cast<uint16_t>(((pSrc[s + at] & 0x1F) << 6) | (pSrc[s + at + 1] & 0x3F));
            const __m128i valueV = _mm_set1_epi16(static_cast<short>(value));
            __m128i first8 = select(_mm_cmpgt_epi16(loIndex, atV), _mm_or_si128(_mm_srli_si128(lo, 2), _mm_slli_si128(hi, 14)), lo);
            __m128i last8 = select(_mm_cmpgt_epi16(hiIndex, atV), _mm_srli_si128(hi, 2), hi);
            first8 = select(_mm_cmpeq_epi16(loIndex, atV), valueV, first8);
            last8 = select(_mm_cmpeq_epi16(hiIndex, atV), valueV, last8);
            if (bigEndian) {
                first8 = swapUnits(first8);
                last8 = swapUnits(last8);
            }
            // 15 units: the 16th stored is the caller's, put back as it was.
            uint16_t* out = pDst + d;
            const uint16_t after = out[15];
            storeBlock(out, first8);
            storeBlock(out + 8, last8);
            out[15] = after;
            s += 16;
            d += 15;
            continue;
        }
        if ((lead3M & 0xFFF) == 0x249 && (contM & 0xFFF) == 0xDB6 && threeByteQuadIsShortest(v)) {
            // Four three-byte characters in bytes 0-11: move character j to 32-bit lane j
            // (shifting the block left by j bytes puts byte 3j at 4j) and decode all four.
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
            if (bigEndian) units = swapUnits(units);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pDst + d), units);
            s += 12;
            d += 4;
            continue;
        }

        const Utf8Prefix prefix = regularUtf8Prefix(v, asciiM, contM, lead2M, lead3M);
        if (prefix.bytes != 0) {
            // The value of the character that ends at each byte, from that byte and the one or two
            // before it: low byte (b & 0x3F) | (p1 & 0x03) << 6, high byte (p1 & 0x3C) >> 2, plus
            // (p2 & 0x0F) << 4 when p1 is a continuation too; ASCII bytes stand for themselves.
            const __m128i p1 = _mm_slli_si128(v, 1), p2 = _mm_slli_si128(v, 2);
            const __m128i asciiV = _mm_cmpgt_epi8(v, _mm_set1_epi8(-1));
            const __m128i p1Cont = _mm_slli_si128(contV, 1);
            __m128i low = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi8(0x3F)),
                                       _mm_slli_epi16(_mm_and_si128(p1, _mm_set1_epi8(0x03)), 6));
            __m128i high = _mm_or_si128(_mm_srli_epi16(_mm_and_si128(p1, _mm_set1_epi8(0x3C)), 2),
                                        _mm_and_si128(p1Cont, _mm_slli_epi16(_mm_and_si128(p2, _mm_set1_epi8(0x0F)), 4)));
            low = select(asciiV, v, low);
            high = _mm_andnot_si128(asciiV, high);
            const __m128i first8 = bigEndian ? _mm_unpacklo_epi8(high, low) : _mm_unpacklo_epi8(low, high);
            const __m128i last8 = bigEndian ? _mm_unpackhi_epi8(high, low) : _mm_unpackhi_epi8(low, high);
            // Keep the values at character ends, straight into the destination: every lane is
            // written at the next free slot and only an end moves the slot on, so no branch
            // depends on the text. The lanes past the prefix land on the unit just after it
            // (count < 16, inside the capacity), which is put back as it was.
            uint16_t* out = pDst + d;
            const unsigned ends = prefix.ends;
            const uint32_t count = bitCount16(ends);
            const uint16_t after = out[count];
            uint32_t slot = 0;
#define OZM_KEEP_LANE(v, lane, bit)                                    \
    out[slot] = static_cast<uint16_t>(_mm_extract_epi16(v, lane)); \
    slot += (ends >> (bit)) & 1;
            OZM_KEEP_LANE(first8, 0, 0) OZM_KEEP_LANE(first8, 1, 1) OZM_KEEP_LANE(first8, 2, 2) OZM_KEEP_LANE(first8, 3, 3)
            OZM_KEEP_LANE(first8, 4, 4) OZM_KEEP_LANE(first8, 5, 5) OZM_KEEP_LANE(first8, 6, 6) OZM_KEEP_LANE(first8, 7, 7)
            OZM_KEEP_LANE(last8, 0, 8) OZM_KEEP_LANE(last8, 1, 9) OZM_KEEP_LANE(last8, 2, 10) OZM_KEEP_LANE(last8, 3, 11)
            OZM_KEEP_LANE(last8, 4, 12) OZM_KEEP_LANE(last8, 5, 13) OZM_KEEP_LANE(last8, 6, 14) OZM_KEEP_LANE(last8, 7, 15)
#undef OZM_KEEP_LANE
            out[count] = after;
            s += prefix.bytes;
            d += count;
        }
        if (prefix.irregular) {
            const UtfCursor next = utf8To16Steps(pSrc, srcLen, pDst, dstLen, bigEndian, UtfCursor{s, d}, s + 1);
            if (next.src == s) return next;  // a pair that does not fit
            s = next.src;
            d = next.dst;
        }
    }
    return utf8To16Steps(pSrc, srcLen, pDst, dstLen, bigEndian, UtfCursor{s, d}, srcLen);
}

template <bool bigEndian>
UtfCursor utf16To8Blocks(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen) {
    const __m128i zero = _mm_setzero_si128();
    uint32_t s = 0, d = 0;
    while (srcLen - s >= 8) {
        if (srcLen - s >= 16 && dstLen - d >= 16) {
            __m128i a = loadBlock(pSrc + s), b = loadBlock(pSrc + s + 8);
            if (bigEndian) {
                a = swapUnits(a);
                b = swapUnits(b);
            }
            const __m128i high = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xFF80)));
            if (byteMask(_mm_cmpeq_epi16(high, zero)) == 0xFFFF) {
                storeBlock(pDst + d, _mm_packus_epi16(a, b));
                s += 16;
                d += 16;
                continue;
            }
        }
        // Eight units make at most 24 bytes.
        if (dstLen - d < 24) break;
        __m128i u = loadBlock(pSrc + s);
        if (bigEndian) u = swapUnits(u);
        const __m128i top5 = _mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xF800)));
        const __m128i oneV = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
        const __m128i upToTwoV = _mm_cmpeq_epi16(top5, zero);
        const unsigned oneM = unitMask(oneV), upToTwoM = unitMask(upToTwoV);
        const unsigned surrogateM = unitMask(_mm_cmpeq_epi16(top5, _mm_set1_epi16(static_cast<short>(0xD800))));
        const uint32_t regular = surrogateM == 0 ? 8 : static_cast<uint32_t>(__builtin_ctz(surrogateM));

        // Two-byte form: lead (0xC0 | u >> 6) in the low byte, continuation in the high byte.
        const __m128i last6 = _mm_or_si128(_mm_and_si128(u, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
        const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0xC0)), _mm_slli_epi16(last6, 8));
        if (oneM == 0xFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pDst + d), _mm_packus_epi16(u, u));
            s += 8;
            d += 8;
            continue;
        }
        if (regular == 8 && oneM == 0 && upToTwoM == 0xFF) {
            storeBlock(pDst + d, two);
            s += 8;
            d += 16;
            continue;
        }
        if (upToTwoM == 0xFF && isOneBit(~oneM & 0xFF)) {
            // Seven ASCII units and one two-byte unit at lane `at` (the common case of Latin
            // text): narrow, open a gap of one byte after `at`, and put the two bytes there.
            const uint32_t at = static_cast<uint32_t>(__builtin_ctz(~oneM));
            const __m128i narrow = _mm_packus_epi16(u, u);
            const __m128i byteIndex = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i atV = _mm_set1_epi8(static_cast<char>(at));
            const uint16_t unit = static_cast<uint16_t>(bigEndian ? (pSrc[s + at] << 8) | (pSrc[s + at] >> 8) : pSrc[s + at]);
            __m128i out = select(_mm_cmpgt_epi8(byteIndex, atV), _mm_slli_si128(narrow, 1), narrow);
            out = select(_mm_cmpeq_epi8(byteIndex, atV), _mm_set1_epi8(static_cast<char>(0xC0 | (unit >> 6))), out);
            out = select(_mm_cmpeq_epi8(byteIndex, _mm_add_epi8(atV, _mm_set1_epi8(1))),
                         _mm_set1_epi8(static_cast<char>(0x80 | (unit & 0x3F))), out);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pDst + d), out);
            pDst[d + 8] = static_cast<uint8_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
            s += 8;
            d += 9;
            continue;
        }
        if (regular != 0) {
            // Each unit as a 4-byte word: bytes 0-1 in `lowHalf`, byte 2 in `highHalf`.
            const __m128i middle6 = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
            const __m128i three = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 12), _mm_set1_epi16(0xE0)), _mm_slli_epi16(middle6, 8));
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
            } else {
                alignas(16) uint8_t scratch[32];
                for (uint32_t i = 0; i < 8; ++i) memcpy(scratch + start[i], &words[i], 4);
                copyBytesExact(pDst + d, scratch, n);
            }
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

UtfCursor utf8To16(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen,
                   bool bigEndian) {
    return bigEndian ? utf8To16Blocks<true>(pSrc, srcLen, pDst, dstLen) : utf8To16Blocks<false>(pSrc, srcLen, pDst, dstLen);
}

UtfCursor utf16To8(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen,
                   bool bigEndian) {
    return bigEndian ? utf16To8Blocks<true>(pSrc, srcLen, pDst, dstLen) : utf16To8Blocks<false>(pSrc, srcLen, pDst, dstLen);
}


}  // namespace ozm
