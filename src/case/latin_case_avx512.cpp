// AVX-512 range shift in 64-byte blocks, with masks for both the range test and the edges: a
// first partial block up to the first 64-byte-aligned destination address (none when the
// destination is aligned, or when a 16-bit destination lies at an odd address and stays
// unaligned), whole blocks, then one masked block for the rest. Every unit is read once and
// written once, so nothing outside the count is touched and no store is read back.
#include <immintrin.h>

#include "case/latin_case.h"

namespace ozm {
namespace {

struct Bytes {
    using Unit = uint8_t;
    using Mask = __mmask64;
    static __m512i splat(Unit u) { return _mm512_set1_epi8(static_cast<char>(u)); }
    static Mask first(int32_t n) { return _bzhi_u64(~uint64_t(0), static_cast<unsigned>(n)); }
    static __m512i load(Mask m, const Unit* p) { return _mm512_maskz_loadu_epi8(m, p); }
    static void store(Unit* p, Mask m, __m512i v) { _mm512_mask_storeu_epi8(p, m, v); }
    static __m512i shift(__m512i u, __m512i lo, __m512i span, __m512i delta) {
        __mmask64 inside = _mm512_cmple_epu8_mask(_mm512_sub_epi8(u, lo), span);
        return _mm512_mask_add_epi8(u, inside, u, delta);
    }
};

struct Units16 {
    using Unit = uint16_t;
    using Mask = __mmask32;
    static __m512i splat(Unit u) { return _mm512_set1_epi16(static_cast<short>(u)); }
    static Mask first(int32_t n) { return _bzhi_u32(~0u, static_cast<unsigned>(n)); }
    static __m512i load(Mask m, const Unit* p) { return _mm512_maskz_loadu_epi16(m, p); }
    static void store(Unit* p, Mask m, __m512i v) { _mm512_mask_storeu_epi16(p, m, v); }
    static __m512i shift(__m512i u, __m512i lo, __m512i span, __m512i delta) {
        __mmask32 inside = _mm512_cmple_epu16_mask(_mm512_sub_epi16(u, lo), span);
        return _mm512_mask_add_epi16(u, inside, u, delta);
    }
};

template <typename L>
void shiftBlocks(const typename L::Unit* src, typename L::Unit* dst, int32_t len, typename L::Unit lo,
                 typename L::Unit hi, typename L::Unit delta) {
    using Unit = typename L::Unit;
    constexpr int32_t kLanes = 64 / sizeof(Unit);
    const __m512i vlo = L::splat(lo), span = L::splat(static_cast<Unit>(hi - lo)), vdelta = L::splat(delta);
    int32_t i = 0;
    uintptr_t addr = reinterpret_cast<uintptr_t>(dst);
    if (len > kLanes && addr % sizeof(Unit) == 0 && (addr & 63) != 0) {
        i = static_cast<int32_t>((64 - (addr & 63)) / sizeof(Unit));
        typename L::Mask m = L::first(i);
        L::store(dst, m, L::shift(L::load(m, src), vlo, span, vdelta));
    }
    for (; i + kLanes <= len; i += kLanes) {
        __m512i u = _mm512_loadu_si512(src + i);
        _mm512_storeu_si512(dst + i, L::shift(u, vlo, span, vdelta));
    }
    if (i < len) {
        typename L::Mask m = L::first(len - i);
        L::store(dst + i, m, L::shift(L::load(m, src + i), vlo, span, vdelta));
    }
}

}  // namespace

void shiftRange_8u_avx512(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t lo, uint8_t hi, uint8_t delta) {
    shiftBlocks<Bytes>(src, dst, len, lo, hi, delta);
}

void shiftRange_16u_avx512(const uint16_t* src, uint16_t* dst, int32_t len, uint16_t lo, uint16_t hi, uint16_t delta) {
    shiftBlocks<Units16>(src, dst, len, lo, hi, delta);
}

}  // namespace ozm
