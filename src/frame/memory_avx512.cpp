// AVX-512 memory kernels: 64-byte vectors, and one masked load and store for up to 64 bytes
// (masked-off bytes are neither read nor written).
#include <immintrin.h>

#include "frame/memory_kernels.h"
#include "frame/memory_wide.h"

namespace ozm {

namespace {

struct Zmm {
    using Reg = __m512i;
    static constexpr size_t kSize = 64;
    // One vector per turn: overlapping moves of 256 KiB (in the second-level cache) measured 10 %
    // faster than with four, fills of 256 KiB 20 % faster; moves, copies and fills of 4 KiB the
    // same.
    static constexpr bool kFourPerTurn = false;
    static Reg load(const uint8_t* p) { return _mm512_loadu_si512(p); }
    static Reg loadAligned(const uint8_t* p) { return _mm512_load_si512(p); }
    static void store(uint8_t* p, Reg r) { _mm512_storeu_si512(p, r); }
    static void storeAligned(uint8_t* p, Reg r) { _mm512_store_si512(p, r); }
    static void stream(uint8_t* p, Reg r) { _mm512_stream_si512(reinterpret_cast<__m512i*>(p), r); }
    static Reg zero() { return _mm512_setzero_si512(); }
    static __mmask64 first(size_t len) { return _bzhi_u64(~0ull, static_cast<uint32_t>(len)); }
    static void moveUpTo(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
        const __mmask64 k = first(len);
        _mm512_mask_storeu_epi8(pDst, k, _mm512_maskz_loadu_epi8(k, pSrc));
    }
    static void zeroUpTo(uint8_t* pDst, size_t len) { _mm512_mask_storeu_epi8(pDst, first(len), zero()); }
};

}  // namespace

OZM_KERNEL_ALIGNED void copy_8u_avx512(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    wide::copy<Zmm>(pSrc, pDst, len);
}
OZM_KERNEL_ALIGNED void move_8u_avx512(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    wide::move<Zmm>(pSrc, pDst, len);
}
OZM_KERNEL_ALIGNED void zero_8u_avx512(uint8_t* pDst, size_t len) { wide::zero<Zmm>(pDst, len); }
OZM_KERNEL_ALIGNED void zeroStream_8u_avx512(uint8_t* pDst, size_t len) {
    wide::zeroStream<Zmm>(pDst, len);
}

}  // namespace ozm
