// Hash recurrences one unit per step (the oracle), and the kernels that need no vector unit.
//
// Shift-and-xor: the unit at distance d from the end contributes u << d, so units 32 or more
// from the end are shifted out entirely and only the last 32 are read; their terms are
// independent, so they combine without the recurrence's serial chain.
//
// Multiply-by-33-and-xor mixes a ring product with a xor, which does not distribute over lanes:
// each step needs the previous value, and the count is only an upper bound (the input may end
// at a zero unit before it), so the kernel is the recurrence itself, unrolled.
#include "transcode/hash.h"

#include "frame/units.h"

namespace ozm {
namespace {

template <typename Unit>
uint32_t shiftRecurrence(const Unit* src, int32_t len) {
    uint32_t h = 0;
    for (int32_t i = 0; i < len; ++i) h = (h << 1) ^ loadUnit(src + i);
    return h;
}

template <typename Unit>
uint32_t sj2Recurrence(const Unit* src, int32_t len) {
    uint32_t h = 0;
    for (int32_t i = 0; i < len; ++i) h = h * 31u + loadUnit(src + i);
    return h;
}

template <typename Unit>
uint32_t mscsRecurrence(const Unit* src, int32_t len) {
    uint32_t h = 5381;
    for (int32_t i = 0; i < len; ++i) {
        uint32_t u = loadUnit(src + i);
        if (u == 0) break;
        h = (h * 33u) ^ u;
    }
    return h;
}

// XOR of p[i] << (n - 1 - i) for i < n (n <= 32): independent terms, two chains.
template <typename Unit>
inline uint32_t shiftTerms(const Unit* p, int32_t n) {
    uint32_t h0 = 0, h1 = 0;
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        h0 ^= static_cast<uint32_t>(loadUnit(p + i)) << (n - 1 - i);
        h1 ^= static_cast<uint32_t>(loadUnit(p + i + 1)) << (n - 2 - i);
    }
    if (i < n) h0 ^= loadUnit(p + i);
    return h0 ^ h1;
}

template <typename Unit>
uint32_t shiftLast32(const Unit* src, int32_t len) {
    // Inlined with the constant count, the shifts become constants too.
    if (len >= 32) return shiftTerms(src + (len - 32), 32);
    return shiftTerms(src, len);
}

template <typename Unit>
uint32_t mscsUnrolled(const Unit* src, int32_t len) {
    uint32_t h = 5381;
    int32_t i = 0;
    for (; i + 4 <= len; i += 4) {
        uint32_t u0 = loadUnit(src + i);
        if (u0 == 0) return h;
        h = ((h << 5) + h) ^ u0;
        uint32_t u1 = loadUnit(src + i + 1);
        if (u1 == 0) return h;
        h = ((h << 5) + h) ^ u1;
        uint32_t u2 = loadUnit(src + i + 2);
        if (u2 == 0) return h;
        h = ((h << 5) + h) ^ u2;
        uint32_t u3 = loadUnit(src + i + 3);
        if (u3 == 0) return h;
        h = ((h << 5) + h) ^ u3;
    }
    for (; i < len; ++i) {
        uint32_t u = loadUnit(src + i);
        if (u == 0) break;
        h = ((h << 5) + h) ^ u;
    }
    return h;
}

}  // namespace

uint32_t hashShift_8u_scalar(const uint8_t* src, int32_t len) { return shiftRecurrence(src, len); }
uint32_t hashShift_16u_scalar(const uint16_t* src, int32_t len) { return shiftRecurrence(src, len); }
uint32_t hashSJ2_8u_scalar(const uint8_t* src, int32_t len) { return sj2Recurrence(src, len); }
uint32_t hashSJ2_16u_scalar(const uint16_t* src, int32_t len) { return sj2Recurrence(src, len); }
uint32_t hashMSCS_8u_scalar(const uint8_t* src, int32_t len) { return mscsRecurrence(src, len); }
uint32_t hashMSCS_16u_scalar(const uint16_t* src, int32_t len) { return mscsRecurrence(src, len); }

uint32_t hashShift_8u(const uint8_t* src, int32_t len) { return shiftLast32(src, len); }
uint32_t hashShift_16u(const uint16_t* src, int32_t len) { return shiftLast32(src, len); }
uint32_t hashMSCS_8u(const uint8_t* src, int32_t len) { return mscsUnrolled(src, len); }
uint32_t hashMSCS_16u(const uint16_t* src, int32_t len) { return mscsUnrolled(src, len); }

#if !OZM_X86
uint32_t hashSJ2_8u(const uint8_t* src, int32_t len) { return sj2Recurrence(src, len); }
uint32_t hashSJ2_16u(const uint16_t* src, int32_t len) { return sj2Recurrence(src, len); }
#endif

}  // namespace ozm
