// Internal memory primitives: argument checks, the 16-bit forms over the byte kernels, and the
// choice between the cached and the cache-bypassing zero fill.
#include "frame/memory.h"

#include "core/ozmcore.h"
#include "frame/memory_kernels.h"

namespace {

// Above this size a fill may bypass the caches, if it is also larger than the largest cache.
constexpr int32_t kStreamFillMin = 0x200000;
// The largest 16-bit count whose byte count fits a signed 32-bit value.
constexpr int32_t kMaxUnits16 = 0x3FFFFFFF;
// The piece ownCopy_16u copies while a larger count remains.
constexpr int32_t kCopyPiece16 = 0x3FFFFFF0;

inline void copyBytes(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
#if OZM_X86
    ozm::copy_8u_sse2(pSrc, pDst, len);
#else
    ozm::copy_8u_scalar(pSrc, pDst, len);
#endif
}

inline void moveBytes(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
#if OZM_X86
    ozm::move_8u_sse2(pSrc, pDst, len);
#else
    ozm::move_8u_scalar(pSrc, pDst, len);
#endif
}

// Asked on every large fill: the answer is never cached. Any failure, a size of 0 or less, or a
// cache at least as large as the fill keeps the ordinary fill.
bool fillExceedsLargestCache(int32_t len) {
    int32_t cacheBytes = 0;
    if (ozmGetMaxCacheSizeB(&cacheBytes) != ozmOk) return false;
    return cacheBytes > 0 && cacheBytes < len;
}

}  // namespace

ozmStatus ownCopy_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 1) return ozmErrSize;
    copyBytes(pSrc, pDst, static_cast<size_t>(len));
    return ozmOk;
}

ozmStatus ownCopy_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 1) return ozmErrSize;
    while (len > kMaxUnits16) {
        copyBytes(reinterpret_cast<const uint8_t*>(pSrc), reinterpret_cast<uint8_t*>(pDst),
                  static_cast<size_t>(kCopyPiece16) * 2);
        pSrc += kCopyPiece16;
        pDst += kCopyPiece16;
        len -= kCopyPiece16;
    }
    copyBytes(reinterpret_cast<const uint8_t*>(pSrc), reinterpret_cast<uint8_t*>(pDst),
              static_cast<size_t>(len) * 2);
    return ozmOk;
}

ozmStatus ownMove_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 1) return ozmErrSize;
    moveBytes(pSrc, pDst, static_cast<size_t>(len));
    return ozmOk;
}

ozmStatus ownMove_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 1 || len > kMaxUnits16) return ozmErrSize;
    moveBytes(reinterpret_cast<const uint8_t*>(pSrc), reinterpret_cast<uint8_t*>(pDst),
              static_cast<size_t>(len) * 2);
    return ozmOk;
}

ozmStatus ownZero_8u(uint8_t* pDst, int32_t len) {
    if (pDst == nullptr) return ozmErrNullPtr;
    if (len < 1) return ozmErrSize;
    bool bypassCaches = len > kStreamFillMin && fillExceedsLargestCache(len);
#if OZM_X86
    if (bypassCaches)
        ozm::zeroStream_8u_sse2(pDst, static_cast<size_t>(len));
    else
        ozm::zero_8u_sse2(pDst, static_cast<size_t>(len));
#else
    (void)bypassCaches;  // the portable build has no cache-bypassing stores
    ozm::zero_8u_scalar(pDst, static_cast<size_t>(len));
#endif
    return ozmOk;
}
