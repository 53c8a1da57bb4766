// The four compare and equality results from one byte-level search for the first difference,
// shared by the vector kernels of every width. FirstDifference(a, b, n) returns the offset of
// the first byte where a and b differ within n bytes, or n. A 16-bit string's byte count is even,
// so the differing byte's unit is its offset halved; unit addresses may be odd, so the unit is
// read as two bytes.
//
// Included by kernels built for different instruction sets: everything here is static, so no
// copy built for a wider set can stand in for another file's.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace ozm {
namespace {

// The first difference within n < 16 bytes: 8- and 4-byte pieces, then single bytes.
inline size_t firstDifferenceShort(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        memcpy(&x, a + i, 8);
        memcpy(&y, b + i, 8);
        if (x != y) return i + static_cast<size_t>(__builtin_ctzll(x ^ y) >> 3);
    }
    if (i + 4 <= n) {
        uint32_t x, y;
        memcpy(&x, a + i, 4);
        memcpy(&y, b + i, 4);
        if (x != y) return i + static_cast<size_t>(__builtin_ctz(x ^ y) >> 3);
        i += 4;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return i;
    return n;
}

template <size_t (*FirstDifference)(const uint8_t*, const uint8_t*, size_t)>
struct ByteCompare {
    static int32_t compare8(const uint8_t* a, const uint8_t* b, int32_t len) {
        size_t n = static_cast<size_t>(len);
        size_t i = FirstDifference(a, b, n);
        return i == n ? 0 : static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
    }
    static int32_t compare16(const uint16_t* a, const uint16_t* b, int32_t len) {
        size_t n = static_cast<size_t>(len) * 2;
        const uint8_t* pa = reinterpret_cast<const uint8_t*>(a);
        const uint8_t* pb = reinterpret_cast<const uint8_t*>(b);
        size_t i = FirstDifference(pa, pb, n);
        if (i == n) return 0;
        uint16_t x, y;
        memcpy(&x, pa + (i & ~size_t(1)), 2);
        memcpy(&y, pb + (i & ~size_t(1)), 2);
        return static_cast<int32_t>(x) - static_cast<int32_t>(y);
    }
    static int32_t equal8(const uint8_t* a, const uint8_t* b, int32_t len) {
        size_t n = static_cast<size_t>(len);
        return FirstDifference(a, b, n) == n ? 1 : 0;
    }
    static int32_t equal16(const uint16_t* a, const uint16_t* b, int32_t len) {
        size_t n = static_cast<size_t>(len) * 2;
        return FirstDifference(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), n) == n ? 1 : 0;
    }
};

}  // namespace
}  // namespace ozm
