// Internal memory primitives: argument checks, the 16-bit forms over the byte kernels, the choice
// of the level's kernels, and between the cached and the cache-bypassing zero fill. Up to 64
// bytes are copied, moved and cleared inline at every level, without asking for the level.
#include "frame/memory.h"

#include "core/ozmcore.h"
#include "frame/attributes.h"
#include "frame/core.h"
#include "frame/memory_kernels.h"
#include "frame/memory_small.h"

namespace {

// Above this size a fill may bypass the caches, if it is also larger than the largest cache.
constexpr int32_t kStreamFillMin = 0x200000;
// The largest 16-bit count whose byte count fits a signed 32-bit value.
constexpr int32_t kMaxUnits16 = 0x3FFFFFFF;
// The piece ownCopy_16u copies while a larger count remains.
constexpr int32_t kCopyPiece16 = 0x3FFFFFF0;

// True when the inline short form handles len bytes.
inline bool isSmall(size_t len) {
#if OZM_X86
    return len <= ozm::small::kMaxBytes;
#else
    (void)len;
    return false;
#endif
}

// Asked on every large fill: the answer is never cached. Any failure, a size of 0 or less, or a
// cache at least as large as the fill keeps the ordinary fill.
bool fillExceedsLargestCache(int32_t len) {
    int32_t cacheBytes = 0;
    if (ozmGetMaxCacheSizeB(&cacheBytes) != ozmOk) return false;
    return cacheBytes > 0 && cacheBytes < len;
}

// The level of a call that runs several primitives, or asked now for a primitive on its own.
inline int32_t levelOf(ozm::CallLevel* callLevel) { return callLevel != nullptr ? callLevel->get() : ozm::ownLevel(); }

// The paths above 64 bytes, out of line, so that the short path saves no registers for the
// level query.
OZM_NOINLINE void copyLong(const uint8_t* pSrc, uint8_t* pDst, size_t len, ozm::CallLevel* level) {
    ozm::copyAtLevel(levelOf(level), pSrc, pDst, len);
}

OZM_NOINLINE void moveLong(const uint8_t* pSrc, uint8_t* pDst, size_t len, ozm::CallLevel* callLevel) {
    ozm::moveAtLevel(levelOf(callLevel), pSrc, pDst, len);
}

OZM_NOINLINE void copyUnitsLong(const uint16_t* pSrc, uint16_t* pDst, int32_t len, ozm::CallLevel* callLevel) {
    const int32_t level = levelOf(callLevel);
    while (len > kMaxUnits16) {
        ozm::copyAtLevel(level, reinterpret_cast<const uint8_t*>(pSrc), reinterpret_cast<uint8_t*>(pDst),
                  static_cast<size_t>(kCopyPiece16) * 2);
        pSrc += kCopyPiece16;
        pDst += kCopyPiece16;
        len -= kCopyPiece16;
    }
    ozm::copyAtLevel(level, reinterpret_cast<const uint8_t*>(pSrc), reinterpret_cast<uint8_t*>(pDst),
              static_cast<size_t>(len) * 2);
}

OZM_NOINLINE void zeroLong(uint8_t* pDst, int32_t len, ozm::CallLevel* callLevel) {
    const int32_t level = levelOf(callLevel);
    const bool bypassCaches = len > kStreamFillMin && fillExceedsLargestCache(len);
    const size_t bytes = static_cast<size_t>(len);
#if OZM_WIDE
    if (level >= ozm::kLevelAvx512) {
        if (bypassCaches) ozm::zeroStream_8u_avx512(pDst, bytes);
        else ozm::zero_8u_avx512(pDst, bytes);
        return;
    }
    if (level == ozm::kLevelAvx2) {
        if (bypassCaches) ozm::zeroStream_8u_avx2(pDst, bytes);
        else ozm::zero_8u_avx2(pDst, bytes);
        return;
    }
#endif
    (void)level;
#if OZM_X86
    if (bypassCaches)
        ozm::zeroStream_8u_sse2(pDst, bytes);
    else
        ozm::zero_8u_sse2(pDst, bytes);
#else
    (void)bypassCaches;  // the portable build has no cache-bypassing stores
    ozm::zero_8u_scalar(pDst, bytes);
#endif
}

// The byte copy and move: the same checks and short forms, then the long path given.
template <void (*Long)(const uint8_t*, uint8_t*, size_t, ozm::CallLevel*)>
inline ozmStatus bytes8(const uint8_t* pSrc, uint8_t* pDst, int32_t len, ozm::CallLevel* level) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
#if OZM_X86
    // 16 to 64 bytes first: such a count passes the count check, so no status changes.
    if (__builtin_expect(ozm::small::inBlocks(len), 1)) {
        ozm::small::moveBlocks(pSrc, pDst, static_cast<size_t>(len));
        return ozmOk;
    }
#endif
    if (len < 1) return ozmErrSize;
#if OZM_X86
    if (isSmall(static_cast<size_t>(len))) {
        ozm::small::move(pSrc, pDst, static_cast<size_t>(len));
        return ozmOk;
    }
#endif
    Long(pSrc, pDst, static_cast<size_t>(len), level);
    return ozmOk;
}

inline ozmStatus copy8(const uint8_t* pSrc, uint8_t* pDst, int32_t len, ozm::CallLevel* level) {
    return bytes8<copyLong>(pSrc, pDst, len, level);
}

inline ozmStatus copy16(const uint16_t* pSrc, uint16_t* pDst, int32_t len, ozm::CallLevel* level) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 1) return ozmErrSize;
#if OZM_X86
    if (isSmall(static_cast<size_t>(len) * 2)) {
        ozm::small::move(reinterpret_cast<const uint8_t*>(pSrc), reinterpret_cast<uint8_t*>(pDst),
                         static_cast<size_t>(len) * 2);
        return ozmOk;
    }
#endif
    copyUnitsLong(pSrc, pDst, len, level);
    return ozmOk;
}

inline ozmStatus move8(const uint8_t* pSrc, uint8_t* pDst, int32_t len, ozm::CallLevel* level) {
    return bytes8<moveLong>(pSrc, pDst, len, level);
}

inline ozmStatus move16(const uint16_t* pSrc, uint16_t* pDst, int32_t len, ozm::CallLevel* level) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 1 || len > kMaxUnits16) return ozmErrSize;
    const size_t bytes = static_cast<size_t>(len) * 2;
#if OZM_X86
    if (isSmall(bytes)) {
        ozm::small::move(reinterpret_cast<const uint8_t*>(pSrc), reinterpret_cast<uint8_t*>(pDst), bytes);
        return ozmOk;
    }
#endif
    moveLong(reinterpret_cast<const uint8_t*>(pSrc), reinterpret_cast<uint8_t*>(pDst), bytes, level);
    return ozmOk;
}

inline ozmStatus zero8(uint8_t* pDst, int32_t len, ozm::CallLevel* level) {
    if (pDst == nullptr) return ozmErrNullPtr;
#if OZM_X86
    // 16 to 64 bytes first: such a count passes the count check, so no status changes.
    if (__builtin_expect(ozm::small::inBlocks(len), 1)) {
        ozm::small::zeroBlocks(pDst, static_cast<size_t>(len));
        return ozmOk;
    }
#endif
    if (len < 1) return ozmErrSize;
#if OZM_X86
    if (isSmall(static_cast<size_t>(len))) {
        ozm::small::zero(pDst, static_cast<size_t>(len));
        return ozmOk;
    }
#endif
    zeroLong(pDst, len, level);
    return ozmOk;
}

}  // namespace

// Each primitive with the level of its caller, or (on its own) asking for itself; neither asks
// before the short forms are ruled out.
ozmStatus ownCopy_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len, ozm::CallLevel& level) {
    return copy8(pSrc, pDst, len, &level);
}
ozmStatus ownCopy_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len) {
    return copy8(pSrc, pDst, len, nullptr);
}

ozmStatus ownCopy_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len, ozm::CallLevel& level) {
    return copy16(pSrc, pDst, len, &level);
}
ozmStatus ownCopy_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    return copy16(pSrc, pDst, len, nullptr);
}

ozmStatus ownMove_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len, ozm::CallLevel& level) {
    return move8(pSrc, pDst, len, &level);
}
ozmStatus ownMove_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len) {
    return move8(pSrc, pDst, len, nullptr);
}

ozmStatus ownMove_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len, ozm::CallLevel& level) {
    return move16(pSrc, pDst, len, &level);
}
ozmStatus ownMove_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    return move16(pSrc, pDst, len, nullptr);
}

ozmStatus ownZero_8u(uint8_t* pDst, int32_t len, ozm::CallLevel& level) {
    return zero8(pDst, len, &level);
}
ozmStatus ownZero_8u(uint8_t* pDst, int32_t len) {
    return zero8(pDst, len, nullptr);
}
