// AVX2 multiply-by-31-and-add hash: the 128-bit kernel's regrouping with 32 lanes (four registers
// of eight 32-bit accumulators), each advanced per step by the constant 31^32 with the native
// 32-bit low multiply; the lanes are then weighted by 31^31 .. 31^0 and summed, and the last
// units follow the plain recurrence. Inputs under 64 units go to the 128-bit kernel.
#include <immintrin.h>

#include "transcode/hash.h"
#include "transcode/hash_lanes.h"

namespace ozm {
namespace {

struct Units8 {
    static void load(const uint8_t* p, __m256i out[4]) {
        for (int v = 0; v < 4; ++v)
            out[v] = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8 * v)));
    }
    static uint32_t narrow(const uint8_t* p, int32_t len) { return hashSJ2_8u(p, len); }
};

struct Units16 {
    static void load(const uint16_t* p, __m256i out[4]) {
        for (int v = 0; v < 4; ++v)
            out[v] = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * v)));
    }
    static uint32_t narrow(const uint16_t* p, int32_t len) { return hashSJ2_16u(p, len); }
};

template <typename Loader, typename Unit>
uint32_t sj2Lanes(const Unit* src, int32_t len) {
    if (len < 64) return Loader::narrow(src, len);
    static constexpr Sj2Powers<32> kPowers;
    const __m256i step = _mm256_set1_epi32(static_cast<int>(kPowers.step));
    __m256i acc[4];
    Loader::load(src, acc);
    int32_t i = 32;
    for (; i + 32 <= len; i += 32) {
        __m256i u[4];
        Loader::load(src + i, u);
        for (int v = 0; v < 4; ++v) acc[v] = _mm256_add_epi32(_mm256_mullo_epi32(acc[v], step), u[v]);
    }
    __m256i sum = _mm256_setzero_si256();
    for (int v = 0; v < 4; ++v) {
        __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPowers.weights + 8 * v));
        sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(acc[v], w));
    }
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
    return sj2Tail(static_cast<uint32_t>(_mm_cvtsi128_si32(s)), src + i, len - i);
}

}  // namespace

uint32_t hashSJ2_8u_avx2(const uint8_t* src, int32_t len) { return sj2Lanes<Units8>(src, len); }
uint32_t hashSJ2_16u_avx2(const uint16_t* src, int32_t len) { return sj2Lanes<Units16>(src, len); }

}  // namespace ozm
