// AVX2 range shift: the 128-bit kernel's layout with 32-byte blocks. The first block is converted
// from the start, unaligned; conversion resumes at the first 32-byte-aligned destination address
// inside it (a 16-bit destination at an odd address stays unaligned), and the last block ends
// exactly at the last unit; the units converted twice come out the same because the callers'
// mappings are idempotent. Inputs shorter than one block go to the 128-bit kernel.
#include <immintrin.h>

#include "case/latin_case.h"

namespace ozm {
namespace {

// Lanes inside [lo, hi]: u - lo (modulo the width) is at most hi - lo exactly there.
struct Bytes {
    using Unit = uint8_t;
    static __m256i splat(Unit u) { return _mm256_set1_epi8(static_cast<char>(u)); }
    static __m256i shift(__m256i u, __m256i lo, __m256i span, __m256i delta) {
        __m256i t = _mm256_sub_epi8(u, lo);
        __m256i inside = _mm256_cmpeq_epi8(_mm256_min_epu8(t, span), t);
        return _mm256_add_epi8(u, _mm256_and_si256(inside, delta));
    }
    static void narrow(const Unit* src, Unit* dst, int32_t len, Unit lo, Unit hi, Unit delta) {
        shiftRange_8u(src, dst, len, lo, hi, delta);
    }
};

struct Units16 {
    using Unit = uint16_t;
    static __m256i splat(Unit u) { return _mm256_set1_epi16(static_cast<short>(u)); }
    static __m256i shift(__m256i u, __m256i lo, __m256i span, __m256i delta) {
        __m256i t = _mm256_sub_epi16(u, lo);
        __m256i inside = _mm256_cmpeq_epi16(_mm256_min_epu16(t, span), t);
        return _mm256_add_epi16(u, _mm256_and_si256(inside, delta));
    }
    static void narrow(const Unit* src, Unit* dst, int32_t len, Unit lo, Unit hi, Unit delta) {
        shiftRange_16u(src, dst, len, lo, hi, delta);
    }
};

template <typename L>
void shiftBlocks(const typename L::Unit* src, typename L::Unit* dst, int32_t len, typename L::Unit lo,
                 typename L::Unit hi, typename L::Unit delta) {
    using Unit = typename L::Unit;
    constexpr int32_t kLanes = 32 / sizeof(Unit);
    if (len < kLanes) {
        L::narrow(src, dst, len, lo, hi, delta);
        return;
    }
    const __m256i vlo = L::splat(lo), span = L::splat(static_cast<Unit>(hi - lo)), vdelta = L::splat(delta);
    auto convert = [&](int32_t i) {
        return L::shift(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), vlo, span, vdelta);
    };
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), convert(0));
    uintptr_t addr = reinterpret_cast<uintptr_t>(dst);
    int32_t i = kLanes;
    if (addr % sizeof(Unit) == 0 && (addr & 31) != 0) i = static_cast<int32_t>((32 - (addr & 31)) / sizeof(Unit));
    if (reinterpret_cast<uintptr_t>(dst + i) % 32 == 0) {
        for (; i + kLanes <= len; i += kLanes)
            _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), convert(i));
    } else {
        for (; i + kLanes <= len; i += kLanes)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), convert(i));
    }
    if (i < len) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + len - kLanes), convert(len - kLanes));
}

}  // namespace

void shiftRange_8u_avx2(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t lo, uint8_t hi, uint8_t delta) {
    shiftBlocks<Bytes>(src, dst, len, lo, hi, delta);
}

void shiftRange_16u_avx2(const uint16_t* src, uint16_t* dst, int32_t len, uint16_t lo, uint16_t hi, uint16_t delta) {
    shiftBlocks<Units16>(src, dst, len, lo, hi, delta);
}

}  // namespace ozm
