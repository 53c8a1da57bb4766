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

// Copies n bytes (1 to 32) from a 32-byte scratch block with exact stores.
inline void copyExact(uint8_t* pDst, const uint8_t* scratch, uint32_t n) {
    if (n >= 16) {
        storeBlock(pDst, loadBlock(scratch));
        storeBlock(pDst + n - 16, loadBlock(scratch + n - 16));
    } else if (n >= 8) {
        memcpy(pDst, scratch, 8);
        memcpy(pDst + n - 8, scratch + n - 8, 8);
    } else if (n >= 4) {
        memcpy(pDst, scratch, 4);
        memcpy(pDst + n - 4, scratch + n - 4, 4);
    } else {
        for (uint32_t i = 0; i < n; ++i) pDst[i] = scratch[i];
    }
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

}  // namespace

UtfCursor utf8To16(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen,
                   bool bigEndian) {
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
            alignas(16) uint16_t values[16];
            if (bigEndian) {
                storeBlock(values, _mm_unpacklo_epi8(high, low));
                storeBlock(values + 8, _mm_unpackhi_epi8(high, low));
            } else {
                storeBlock(values, _mm_unpacklo_epi8(low, high));
                storeBlock(values + 8, _mm_unpackhi_epi8(low, high));
            }
            uint16_t* out = pDst + d;
            for (unsigned ends = prefix.ends; ends != 0; ends &= ends - 1) *out++ = values[__builtin_ctz(ends)];
            s += prefix.bytes;
            d = static_cast<uint32_t>(out - pDst);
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

UtfCursor utf16To8(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen,
                   bool bigEndian) {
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
        if (regular == 8 && oneM == 0 && upToTwoM == 0xFF) {
            storeBlock(pDst + d, two);
            s += 8;
            d += 16;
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
            alignas(16) uint8_t scratch[32 + 4];
            uint32_t n = 0;
            for (uint32_t i = 0; i < regular; ++i) {
                memcpy(scratch + n, &words[i], 4);
                n += 3 - ((oneM >> i) & 1) - ((upToTwoM >> i) & 1);
            }
            copyExact(pDst + d, scratch, n);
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


}  // namespace ozm
