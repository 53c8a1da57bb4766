// SSE2 multiply-by-31-and-add hash in 16 parallel lanes. Unrolled by 16, the recurrence is
//   H = sum over k of A_k * 31^(15-k),  A_k = A_k * 31^16 + u[16t + k]  for step t,
// so sixteen 32-bit accumulators (four registers) advance independently with one multiply by
// the constant 31^16 per step; the lanes are then weighted by the powers 31^15 .. 31^0 and the
// remaining units follow the plain recurrence. All arithmetic is modulo 2^32, where this
// regrouping is exact. SSE2 has no 32-bit low multiply: it is built from two 32x32->64 products.
#include <emmintrin.h>

#include "transcode/hash.h"

#include "frame/units.h"

namespace ozm {
namespace {

constexpr uint32_t power31(int k) { return k == 0 ? 1u : 31u * power31(k - 1); }

constexpr uint32_t kWeights[16] = {
    power31(15), power31(14), power31(13), power31(12), power31(11), power31(10), power31(9), power31(8),
    power31(7),  power31(6),  power31(5),  power31(4),  power31(3),  power31(2),  power31(1), power31(0)};

inline __m128i mulLow32(__m128i a, __m128i c) {
    __m128i even = _mm_mul_epu32(a, c);
    __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), c);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Units 16t .. 16t+15 as four registers of 32-bit lanes, in order.
struct Units8 {
    static void load(const uint8_t* p, __m128i out[4]) {
        const __m128i zero = _mm_setzero_si128();
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i lo = _mm_unpacklo_epi8(b, zero), hi = _mm_unpackhi_epi8(b, zero);
        out[0] = _mm_unpacklo_epi16(lo, zero);
        out[1] = _mm_unpackhi_epi16(lo, zero);
        out[2] = _mm_unpacklo_epi16(hi, zero);
        out[3] = _mm_unpackhi_epi16(hi, zero);
    }
};

struct Units16 {
    static void load(const uint16_t* p, __m128i out[4]) {
        const __m128i zero = _mm_setzero_si128();
        __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        out[0] = _mm_unpacklo_epi16(lo, zero);
        out[1] = _mm_unpackhi_epi16(lo, zero);
        out[2] = _mm_unpacklo_epi16(hi, zero);
        out[3] = _mm_unpackhi_epi16(hi, zero);
    }
};

template <typename Loader, typename Unit>
uint32_t sj2Lanes(const Unit* src, int32_t len) {
    uint32_t h = 0;
    int32_t i = 0;
    if (len >= 32) {
        const __m128i step = _mm_set1_epi32(static_cast<int>(power31(16)));
        __m128i acc[4];
        Loader::load(src, acc);
        for (i = 16; i + 16 <= len; i += 16) {
            __m128i u[4];
            Loader::load(src + i, u);
            for (int v = 0; v < 4; ++v) acc[v] = _mm_add_epi32(mulLow32(acc[v], step), u[v]);
        }
        alignas(16) uint32_t lanes[16];
        for (int v = 0; v < 4; ++v) _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4 * v), acc[v]);
        for (int k = 0; k < 16; ++k) h += lanes[k] * kWeights[k];
    }
    for (; i < len; ++i) h = h * 31u + loadUnit(src + i);
    return h;
}

}  // namespace

uint32_t hashSJ2_8u(const uint8_t* src, int32_t len) { return sj2Lanes<Units8>(src, len); }
uint32_t hashSJ2_16u(const uint16_t* src, int32_t len) { return sj2Lanes<Units16>(src, len); }

}  // namespace ozm
