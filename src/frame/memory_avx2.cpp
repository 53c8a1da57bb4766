// AVX2 memory kernels: 32-byte vectors; up to 32 bytes go by the overlapping blocks of
// memory_small.h.
#include <immintrin.h>

#include "frame/memory_kernels.h"
#include "frame/memory_small.h"
#include "frame/memory_wide.h"

namespace ozm {

namespace {

// Describes the 32-byte AVX2 vector to the shared wide templates, which the four kernels below
// instantiate with it. The kernels check nothing themselves: the memory primitives that reach them
// have already checked pointers and counts.
struct Ymm {
    using Reg = __m256i;
    static constexpr size_t kSize = 32;
    static constexpr bool kFourPerTurn = true;
    static Reg load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    // Faults unless p is a multiple of 32, as storeAligned and stream do.
    static Reg loadAligned(const uint8_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(uint8_t* p, Reg r) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), r); }
    static void storeAligned(uint8_t* p, Reg r) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), r); }
    // Non-temporal stores are weakly ordered, so a store fence must follow before other processors
    // rely on the data.
    static void stream(uint8_t* p, Reg r) { _mm256_stream_si256(reinterpret_cast<__m256i*>(p), r); }
    static Reg zero() { return _mm256_setzero_si256(); }
    static void moveUpTo(const uint8_t* pSrc, uint8_t* pDst, size_t len) { small::move(pSrc, pDst, len); }
    static void zeroUpTo(uint8_t* pDst, size_t len) { small::zero(pDst, len); }
};

}  // namespace

OZM_KERNEL_ALIGNED void copy_8u_avx2(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    wide::copy<Ymm>(pSrc, pDst, len);
}
OZM_KERNEL_ALIGNED void move_8u_avx2(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    wide::move<Ymm>(pSrc, pDst, len);
}
OZM_KERNEL_ALIGNED void zero_8u_avx2(uint8_t* pDst, size_t len) { wide::zero<Ymm>(pDst, len); }
// zeroLong picks this only above 0x200000 bytes and when the fill exceeds the largest cache.
OZM_KERNEL_ALIGNED void zeroStream_8u_avx2(uint8_t* pDst, size_t len) {
    wide::zeroStream<Ymm>(pDst, len);
}

}  // namespace ozm
