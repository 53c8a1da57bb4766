// SSE2 memory kernels. Copies below 32 KiB and all moves use 16-byte vector moves (pairs of them
// where a wider build would use one 32-byte move), with the destination aligned before the bulk;
// copies of 32 KiB and more use the processor's string moves; fills larger than the largest
// cache use non-temporal stores so that they do not evict the caller's working set.
#include <emmintrin.h>
#include <string.h>
#if defined(__GNUC__)
#include <x86intrin.h>
#endif

#include "frame/memory_kernels.h"

namespace ozm {

namespace {

using Vec = __m128i;

constexpr size_t kSmallCopyMax = 256;     // below this, one move per power of two
constexpr size_t kBackwardBulkMin = 16384;
constexpr size_t kSmallMoveMax = 64;
constexpr size_t kBackwardFillMin = 32768;  // fills of this size and more run from the end

inline bool aligned(const void* p, uintptr_t to) { return (reinterpret_cast<uintptr_t>(p) & (to - 1)) == 0; }
// Bytes from p to the next multiple of `to` above it (`to` when p is already aligned).
inline size_t toNextBoundary(const void* p, uintptr_t to) {
    return to - (reinterpret_cast<uintptr_t>(p) & (to - 1));
}

inline Vec loadU(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const Vec*>(p)); }
inline Vec loadA(const uint8_t* p) { return _mm_load_si128(reinterpret_cast<const Vec*>(p)); }
inline void storeU(uint8_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<Vec*>(p), v); }
inline void storeA(uint8_t* p, Vec v) { _mm_store_si128(reinterpret_cast<Vec*>(p), v); }

// Moves N bytes, loading all of them before storing any, so that a chunk is safe for every
// overlap in which the move's direction is right.
// The vector sizes name each register: GCC keeps an array of them on the stack here.
template <size_t N>
inline void moveChunk(const uint8_t* pSrc, uint8_t* pDst) {
    static_assert(N <= 128, "at most eight registers");
    if constexpr (N == 16) {
        storeU(pDst, loadU(pSrc));
    } else if constexpr (N == 32) {
        const Vec a = loadU(pSrc), b = loadU(pSrc + 16);
        storeU(pDst, a);
        storeU(pDst + 16, b);
    } else if constexpr (N == 64) {
        const Vec a = loadU(pSrc), b = loadU(pSrc + 16), c = loadU(pSrc + 32), d = loadU(pSrc + 48);
        storeU(pDst, a);
        storeU(pDst + 16, b);
        storeU(pDst + 32, c);
        storeU(pDst + 48, d);
    } else if constexpr (N == 128) {
        const Vec a = loadU(pSrc), b = loadU(pSrc + 16), c = loadU(pSrc + 32), d = loadU(pSrc + 48);
        const Vec e = loadU(pSrc + 64), f = loadU(pSrc + 80), g = loadU(pSrc + 96), h = loadU(pSrc + 112);
        storeU(pDst, a);
        storeU(pDst + 16, b);
        storeU(pDst + 32, c);
        storeU(pDst + 48, d);
        storeU(pDst + 64, e);
        storeU(pDst + 80, f);
        storeU(pDst + 96, g);
        storeU(pDst + 112, h);
    } else {
        uint8_t piece[N];  // fixed-size copies compile to one register load and store
        memcpy(piece, pSrc, N);
        memcpy(pDst, piece, N);
    }
}

// Forward: one chunk per power of two of len, from N down to 1, in ascending address order.
template <size_t N>
inline void forwardByPowers(const uint8_t*& pSrc, uint8_t*& pDst, size_t len) {
    if (len & N) {
        moveChunk<N>(pSrc, pDst);
        pSrc += N;
        pDst += N;
    }
    if constexpr (N > 1) forwardByPowers<N / 2>(pSrc, pDst, len);
}

// Backward from the ends pSrcEnd/pDstEnd: one chunk per power of two of len from N down to 1,
// each below the previous one.
template <size_t N>
inline void backwardByPowers(const uint8_t*& pSrcEnd, uint8_t*& pDstEnd, size_t len) {
    if (len & N) {
        pSrcEnd -= N;
        pDstEnd -= N;
        moveChunk<N>(pSrcEnd, pDstEnd);
    }
    if constexpr (N > 1) backwardByPowers<N / 2>(pSrcEnd, pDstEnd, len);
}

// The same from 1 up to N: small chunks first, so that the larger ones that follow start at
// boundaries of their size.
template <size_t N, size_t Step = 1>
inline void backwardByPowersUp(const uint8_t*& pSrcEnd, uint8_t*& pDstEnd, size_t len) {
    if (len & Step) {
        pSrcEnd -= Step;
        pDstEnd -= Step;
        moveChunk<Step>(pSrcEnd, pDstEnd);
    }
    if constexpr (Step < N) backwardByPowersUp<N, Step * 2>(pSrcEnd, pDstEnd, len);
}

// Forward: one chunk per power of two of len from Step up to N, in ascending address order.
template <size_t N, size_t Step = 1>
inline void forwardByPowersUp(const uint8_t*& pSrc, uint8_t*& pDst, size_t len) {
    if (len & Step) {
        moveChunk<Step>(pSrc, pDst);
        pSrc += Step;
        pDst += Step;
    }
    if constexpr (Step < N) forwardByPowersUp<N, Step * 2>(pSrc, pDst, len);
}

// `Count` 16-byte blocks to an aligned destination, loads first.
template <size_t Count, bool AlignedLoads>
inline void blocksToAligned(const uint8_t* pSrc, uint8_t* pDst) {
    Vec v[Count];
    for (size_t i = 0; i < Count; ++i) v[i] = AlignedLoads ? loadA(pSrc + 16 * i) : loadU(pSrc + 16 * i);
    for (size_t i = 0; i < Count; ++i) storeA(pDst + 16 * i, v[i]);
}

}  // namespace

// 4-byte moves when the addresses are congruent modulo 4, 2-byte moves when congruent modulo 2,
// else 1-byte moves. The direction flag is cleared for the copy and set again afterwards if the
// caller had it set. Safe for overlaps with the source above the destination, since string moves
// are defined element by element.
void copyStringMoves_8u(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
#if defined(__GNUC__)
    const uintptr_t difference = reinterpret_cast<uintptr_t>(pSrc) ^ reinterpret_cast<uintptr_t>(pDst);
    const bool directionWasSet = (__readeflags() & 0x400) != 0;
    asm volatile("cld" ::: "memory");
    if ((difference & 3) == 0) {
        if (!aligned(pDst, 2)) {
            moveChunk<1>(pSrc++, pDst++);
            --len;
        }
        if (!aligned(pDst, 4)) {
            moveChunk<2>(pSrc, pDst);
            pSrc += 2;
            pDst += 2;
            len -= 2;
        }
        size_t words = len / 4;
        asm volatile("rep movsl" : "+D"(pDst), "+S"(pSrc), "+c"(words) : : "memory");
        if (len & 2) {
            moveChunk<2>(pSrc, pDst);
            pSrc += 2;
            pDst += 2;
        }
        if (len & 1) moveChunk<1>(pSrc, pDst);
    } else if ((difference & 1) == 0) {
        if (!aligned(pDst, 2)) {
            moveChunk<1>(pSrc++, pDst++);
            --len;
        }
        size_t halves = len / 2;
        asm volatile("rep movsw" : "+D"(pDst), "+S"(pSrc), "+c"(halves) : : "memory");
        if (len & 1) moveChunk<1>(pSrc, pDst);
    } else {
        asm volatile("rep movsb" : "+D"(pDst), "+S"(pSrc), "+c"(len) : : "memory");
    }
    if (directionWasSet) asm volatile("std" ::: "memory");
#else
    // Without GNU inline assembly: a forward copy in 16-byte chunks (each loaded before stored).
    for (; len >= 16; len -= 16, pSrc += 16, pDst += 16) moveChunk<16>(pSrc, pDst);
    forwardByPowers<8>(pSrc, pDst, len);
#endif
}

// 1-byte string stores, with the direction flag cleared for them as for the string moves.
void zeroStringStores_8u(uint8_t* pDst, size_t len) {
#if defined(__GNUC__)
    const bool directionWasSet = (__readeflags() & 0x400) != 0;
    asm volatile("cld" ::: "memory");
    asm volatile("rep stosb" : "+D"(pDst), "+c"(len) : "a"(0) : "memory");
    if (directionWasSet) asm volatile("std" ::: "memory");
#else
    memset(pDst, 0, len);
#endif
}

void streamFence() { _mm_sfence(); }

namespace {

// 32-byte steps of the general move to an aligned destination, two per loop turn (each step
// still loads its 32 bytes before storing them). Leaves len below 32.
template <bool AlignedLoads>
inline void forwardSteps32(const uint8_t*& pSrc, uint8_t*& pDst, size_t& len) {
    for (; len >= 64; len -= 64, pSrc += 64, pDst += 64) {
        blocksToAligned<2, AlignedLoads>(pSrc, pDst);
        blocksToAligned<2, AlignedLoads>(pSrc + 32, pDst + 32);
    }
    if (len >= 32) {
        blocksToAligned<2, AlignedLoads>(pSrc, pDst);
        pSrc += 32;
        pDst += 32;
        len -= 32;
    }
}

template <bool AlignedLoads>
inline void backwardSteps32(const uint8_t*& pSrcEnd, uint8_t*& pDstEnd, size_t& len) {
    for (; len >= 64; len -= 64) {
        pSrcEnd -= 64;
        pDstEnd -= 64;
        blocksToAligned<2, AlignedLoads>(pSrcEnd + 32, pDstEnd + 32);
        blocksToAligned<2, AlignedLoads>(pSrcEnd, pDstEnd);
    }
    if (len >= 32) {
        pSrcEnd -= 32;
        pDstEnd -= 32;
        len -= 32;
        blocksToAligned<2, AlignedLoads>(pSrcEnd, pDstEnd);
    }
}

template <bool AlignedLoads>
void copyMediumForward(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    // 256-byte steps from 16-byte aligned sources, 64-byte steps from the others.
    constexpr size_t step = AlignedLoads ? 256 : 64;
    for (; len >= step; len -= step, pSrc += step, pDst += step) blocksToAligned<step / 16, AlignedLoads>(pSrc, pDst);
    forwardByPowers<step / 2>(pSrc, pDst, len);
}

// 16 KiB to 32 KiB: the final 64 bytes first when the count is not a multiple of 64, then
// 64-byte steps from the end towards the start.
template <bool AlignedLoads>
void copyLargeBackward(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    if (len % 64 != 0) moveChunk<64>(pSrc + len - 64, pDst + len - 64);
    for (size_t offset = len / 64 * 64; offset > 0;) {
        offset -= 64;
        blocksToAligned<4, AlignedLoads>(pSrc + offset, pDst + offset);
    }
}

// The general move for the cases the string moves do not take. Direction from the addresses.
void moveGeneral(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    if (pSrc == pDst) return;
    const bool bothAligned = aligned(pSrc, 16) && aligned(pDst, 16);
    if (pSrc > pDst) {
        if (len >= kSmallMoveMax) {
            if (bothAligned) {
                for (; len >= 64; len -= 64, pSrc += 64, pDst += 64) blocksToAligned<4, true>(pSrc, pDst);
            } else {
                // Align the destination's start with 1-, 2-, 4- and 8-byte moves, then 32-byte
                // steps with aligned stores, taken two at a time.
                const size_t lead = (16 - (reinterpret_cast<uintptr_t>(pDst) & 15)) & 15;
                forwardByPowersUp<8>(pSrc, pDst, lead);
                len -= lead;
                if (aligned(pSrc, 16)) forwardSteps32<true>(pSrc, pDst, len);
                else forwardSteps32<false>(pSrc, pDst, len);
            }
        }
        forwardByPowers<32>(pSrc, pDst, len);
        return;
    }
    const uint8_t* pSrcEnd = pSrc + len;
    uint8_t* pDstEnd = pDst + len;
    if (len < kSmallMoveMax) {
        backwardByPowersUp<32>(pSrcEnd, pDstEnd, len);
        return;
    }
    if (bothAligned) {
        backwardByPowersUp<32>(pSrcEnd, pDstEnd, len % 64);
        for (size_t steps = len / 64; steps > 0; --steps) {
            pSrcEnd -= 64;
            pDstEnd -= 64;
            blocksToAligned<4, true>(pSrcEnd, pDstEnd);
        }
        return;
    }
    // Align the destination's end, then 32-byte steps downwards; the rest by 16 down to 1.
    const size_t lead = reinterpret_cast<uintptr_t>(pDstEnd) & 15;
    backwardByPowersUp<8>(pSrcEnd, pDstEnd, lead);
    len -= lead;
    if (aligned(pSrcEnd, 16)) backwardSteps32<true>(pSrcEnd, pDstEnd, len);
    else backwardSteps32<false>(pSrcEnd, pDstEnd, len);
    backwardByPowers<16>(pSrcEnd, pDstEnd, len);
}

// Zero stores: N bytes at p, unaligned.
template <size_t N>
inline void zeroChunk(uint8_t* p) {
    if constexpr (N >= 16) {
        for (size_t i = 0; i < N / 16; ++i) storeU(p + 16 * i, _mm_setzero_si128());
    } else {
        memset(p, 0, N);
    }
}

template <size_t N>
inline void zeroByPowers(uint8_t*& p, size_t len) {
    if (len & N) {
        zeroChunk<N>(p);
        p += N;
    }
    if constexpr (N > 1) zeroByPowers<N / 2>(p, len);
}

}  // namespace

void copy_8u_sse2(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    if (len >= kStringCopyMin) {
        if (stringMovesAlias(pSrc, pDst)) moveGeneral(pSrc, pDst, len);
        else copyStringMoves_8u(pSrc, pDst, len);
        return;
    }
    if (len < kSmallCopyMax) {
        forwardByPowers<128>(pSrc, pDst, len);
        return;
    }
    const bool large = len >= kBackwardBulkMin;
    // Align the destination to 32 bytes: the first 32 bytes unaligned, then on from the
    // destination's next 32-byte boundary (the bytes in between are copied twice).
    if (!aligned(pDst, 32)) {
        moveChunk<32>(pSrc, pDst);
        const size_t skip = toNextBoundary(pDst, 32);
        pSrc += skip;
        pDst += skip;
        len -= skip;
    }
    const bool srcAligned = aligned(pSrc, 16);
    if (!large) {
        if (srcAligned) copyMediumForward<true>(pSrc, pDst, len);
        else copyMediumForward<false>(pSrc, pDst, len);
    } else {
        if (srcAligned) copyLargeBackward<true>(pSrc, pDst, len);
        else copyLargeBackward<false>(pSrc, pDst, len);
    }
}

void move_8u_sse2(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    if (len >= kStringCopyMin && pSrc >= pDst && !stringMovesAlias(pSrc, pDst)) {
        copyStringMoves_8u(pSrc, pDst, len);
        return;
    }
    moveGeneral(pSrc, pDst, len);
}

void zero_8u_sse2(uint8_t* pDst, size_t len) {
    if (len < kSmallCopyMax) {
        zeroByPowers<128>(pDst, len);
        return;
    }
    const bool large = len >= kBackwardFillMin;
    if (!aligned(pDst, 32)) {
        zeroChunk<32>(pDst);
        const size_t skip = toNextBoundary(pDst, 32);
        pDst += skip;
        len -= skip;
    }
    const Vec zero = _mm_setzero_si128();
    if (!large) {
        for (; len >= 256; len -= 256, pDst += 256)
            for (size_t i = 0; i < 16; ++i) storeA(pDst + 16 * i, zero);
        zeroByPowers<128>(pDst, len);
        return;
    }
    if (len % 64 != 0) zeroChunk<64>(pDst + len - 64);
    for (size_t offset = len / 64 * 64; offset > 0;) {
        offset -= 64;
        for (size_t i = 0; i < 4; ++i) storeA(pDst + offset + 16 * i, zero);
    }
}

void zeroStream_8u_sse2(uint8_t* pDst, size_t len) {
    // Align to a cache line with ordinary stores, so that the streamed lines are whole.
    if (!aligned(pDst, 64)) {
        zeroChunk<64>(pDst);
        const size_t skip = toNextBoundary(pDst, 64);
        pDst += skip;
        len -= skip;
    }
    const Vec zero = _mm_setzero_si128();
    Vec* block = reinterpret_cast<Vec*>(pDst);
    for (; len >= 64; len -= 64, block += 4) {
        _mm_stream_si128(block, zero);
        _mm_stream_si128(block + 1, zero);
        _mm_stream_si128(block + 2, zero);
        _mm_stream_si128(block + 3, zero);
    }
    if (len & 32) {
        _mm_stream_si128(block, zero);
        _mm_stream_si128(block + 1, zero);
        block += 2;
    }
    if (len & 16) _mm_stream_si128(block++, zero);
    uint8_t* tail = reinterpret_cast<uint8_t*>(block);
    zeroByPowers<8>(tail, len);
    // Make the streamed zeros visible to other processors before returning.
    _mm_sfence();
}

}  // namespace ozm
