// The conversion rules, one character per step. This is the portable kernel, the tests' oracle,
// and the path the vector kernels take for every character they do not convert themselves.
//
// UTF-8 is read in the 31-bit scheme of RFC 2279: lead bytes announce 1 to 6 bytes. A sequence
// that is cut off, has a bad continuation byte or is longer than its value needs stands for the
// lead byte's own value (U+0080..U+00FF) and consumes only that byte. Values above U+FFFF become
// a surrogate pair; those above U+10FFFF are folded into the pair of U+10000 + ((v - 0x10000) mod
// 0x100000). UTF-16 is read with pairs joined; any surrogate that is not part of a pair is
// written as the 3-byte form of its own value.
#include "frame/units.h"
#include "transcode/utf.h"

namespace ozm {

namespace {

inline uint16_t swapUnit(uint16_t u) { return static_cast<uint16_t>((u << 8) | (u >> 8)); }

// Bytes the shortest form of v takes.
inline uint32_t utf8Length(uint32_t v) {
    if (v <= 0x7F) return 1;
    if (v <= 0x7FF) return 2;
    if (v <= 0xFFFF) return 3;
    if (v <= 0x1FFFFF) return 4;
    if (v <= 0x3FFFFFF) return 5;
    return 6;
}

// Continuation bytes announced by a lead byte: its leading one bits minus one (0 for ASCII and
// for continuation bytes; 6 for 0xFE and 0xFF, which announce nothing valid).
inline uint32_t announcedContinuations(uint8_t b) {
    uint32_t ones = 0;
    while (ones < 7 && (b & (0x80u >> ones)) != 0) ++ones;
    return ones == 0 ? 0 : ones - 1;
}

}  // namespace

UtfCursor utf8To16Steps(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen,
                        bool bigEndian, UtfCursor at, uint32_t stop) {
    static const uint8_t leadMask[6] = {0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
    uint32_t s = at.src, d = at.dst;
    if (stop > srcLen) stop = srcLen;
    while (s < stop && d < dstLen) {
        const uint8_t b = pSrc[s];
        uint32_t value = b, used = 1;
        const uint32_t k = announcedContinuations(b);
        if (k >= 1 && k <= 5 && k < srcLen - s) {
            uint32_t v = static_cast<uint32_t>(b & leadMask[k]) << (6 * k);
            uint32_t i = 1;
            for (; i <= k; ++i) {
                const uint8_t c = pSrc[s + i];
                if ((c & 0xC0) != 0x80) break;
                v |= static_cast<uint32_t>(c & 0x3F) << (6 * (k - i));
            }
            if (i > k && utf8Length(v) == k + 1) {
                value = v;
                used = k + 1;
            }
        }
        if (value <= 0xFFFF) {
            uint16_t u = static_cast<uint16_t>(value);
            storeUnit(pDst + d++, bigEndian ? swapUnit(u) : u);
        } else {
            if (dstLen - d < 2) break;
            const uint32_t offset = value - 0x10000;
            uint16_t high = static_cast<uint16_t>(0xD800 | ((offset >> 10) & 0x3FF));
            uint16_t low = static_cast<uint16_t>(0xDC00 | (value & 0x3FF));
            storeUnit(pDst + d++, bigEndian ? swapUnit(high) : high);
            storeUnit(pDst + d++, bigEndian ? swapUnit(low) : low);
        }
        s += used;
    }
    return UtfCursor{s, d};
}

UtfCursor utf16To8Steps(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen,
                        bool bigEndian, UtfCursor at, uint32_t stop) {
    uint32_t s = at.src, d = at.dst;
    if (stop > srcLen) stop = srcLen;
    while (s < stop && d < dstLen) {
        const uint16_t u = bigEndian ? swapUnit(loadUnit(pSrc + s)) : loadUnit(pSrc + s);
        uint32_t value = u, used = 1;
        if (u >= 0xD800 && u <= 0xDBFF && srcLen - s >= 2) {
            const uint16_t next = bigEndian ? swapUnit(loadUnit(pSrc + s + 1)) : loadUnit(pSrc + s + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                value = ((static_cast<uint32_t>(u & 0x3FF) << 10) | (next & 0x3FF)) + 0x10000;
                used = 2;
            }
        }
        const uint32_t length = utf8Length(value);
        if (length > dstLen - d) break;
        switch (length) {
            case 1:
                pDst[d] = static_cast<uint8_t>(value);
                break;
            case 2:
                pDst[d] = static_cast<uint8_t>(0xC0 | (value >> 6));
                pDst[d + 1] = static_cast<uint8_t>(0x80 | (value & 0x3F));
                break;
            case 3:
                pDst[d] = static_cast<uint8_t>(0xE0 | (value >> 12));
                pDst[d + 1] = static_cast<uint8_t>(0x80 | ((value >> 6) & 0x3F));
                pDst[d + 2] = static_cast<uint8_t>(0x80 | (value & 0x3F));
                break;
            default:
                pDst[d] = static_cast<uint8_t>(0xF0 | (value >> 18));
                pDst[d + 1] = static_cast<uint8_t>(0x80 | ((value >> 12) & 0x3F));
                pDst[d + 2] = static_cast<uint8_t>(0x80 | ((value >> 6) & 0x3F));
                pDst[d + 3] = static_cast<uint8_t>(0x80 | (value & 0x3F));
                break;
        }
        d += length;
        s += used;
    }
    return UtfCursor{s, d};
}

UtfCursor utf8To16_scalar(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen,
                          bool bigEndian) {
    return utf8To16Steps(pSrc, srcLen, pDst, dstLen, bigEndian, UtfCursor{0, 0}, srcLen);
}

UtfCursor utf16To8_scalar(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen,
                          bool bigEndian) {
    return utf16To8Steps(pSrc, srcLen, pDst, dstLen, bigEndian, UtfCursor{0, 0}, srcLen);
}

#if !OZM_X86
UtfCursor utf8To16(const uint8_t* pSrc, uint32_t srcLen, uint16_t* pDst, uint32_t dstLen,
                   bool bigEndian) {
    return utf8To16_scalar(pSrc, srcLen, pDst, dstLen, bigEndian);
}

UtfCursor utf16To8(const uint16_t* pSrc, uint32_t srcLen, uint8_t* pDst, uint32_t dstLen,
                   bool bigEndian) {
    return utf16To8_scalar(pSrc, srcLen, pDst, dstLen, bigEndian);
}
#endif

}  // namespace ozm
