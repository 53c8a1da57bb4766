// AVX-512 multiply-by-31-and-add hash: the regrouping with 128 lanes (eight registers of sixteen
// 32-bit accumulators, enough independent chains to cover the multiply's latency), each advanced
// per step by the constant 31^128; the lanes are then weighted by 31^127 .. 31^0 and summed, and
// the last units follow the plain recurrence. Inputs under 256 units go to the AVX2 kernel.
#include <immintrin.h>

#include "transcode/hash.h"
#include "transcode/hash_lanes.h"

namespace ozm {
namespace {

constexpr int kRegs = 8;

struct Units8 {
    static void load(const uint8_t* p, __m512i out[kRegs]) {
        for (int v = 0; v < kRegs; ++v)
            out[v] = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * v)));
    }
    static uint32_t narrow(const uint8_t* p, int32_t len) { return hashSJ2_8u_avx2(p, len); }
};

struct Units16 {
    static void load(const uint16_t* p, __m512i out[kRegs]) {
        for (int v = 0; v < kRegs; ++v)
            out[v] = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16 * v)));
    }
    static uint32_t narrow(const uint16_t* p, int32_t len) { return hashSJ2_16u_avx2(p, len); }
};

template <typename Loader, typename Unit>
uint32_t sj2Lanes(const Unit* src, int32_t len) {
    constexpr int32_t kLanes = 16 * kRegs;
    if (len < 2 * kLanes) return Loader::narrow(src, len);
    static constexpr Sj2Powers<kLanes> kPowers;
    const __m512i step = _mm512_set1_epi32(static_cast<int>(kPowers.step));
    __m512i acc[kRegs];
    Loader::load(src, acc);
    int32_t i = kLanes;
    for (; i + kLanes <= len; i += kLanes) {
        __m512i u[kRegs];
        Loader::load(src + i, u);
        for (int v = 0; v < kRegs; ++v) acc[v] = _mm512_add_epi32(_mm512_mullo_epi32(acc[v], step), u[v]);
    }
    __m512i sum = _mm512_setzero_si512();
    for (int v = 0; v < kRegs; ++v)
        sum = _mm512_add_epi32(sum, _mm512_mullo_epi32(acc[v], _mm512_loadu_si512(kPowers.weights + 16 * v)));
    // Summed lane-wise, not with the compiler's reduction helper, which adds as signed int and
    // so overflows where the hash wraps modulo 2^32.
    __m256i s8 = _mm256_add_epi32(_mm512_castsi512_si256(sum), _mm512_extracti64x4_epi64(sum, 1));
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(s8), _mm256_extracti128_si256(s8, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
    return sj2Tail(static_cast<uint32_t>(_mm_cvtsi128_si32(s)), src + i, len - i);
}

}  // namespace

uint32_t hashSJ2_8u_avx512(const uint8_t* src, int32_t len) { return sj2Lanes<Units8>(src, len); }
uint32_t hashSJ2_16u_avx512(const uint16_t* src, int32_t len) { return sj2Lanes<Units16>(src, len); }

}  // namespace ozm
