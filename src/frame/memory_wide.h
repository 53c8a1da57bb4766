// The memory kernels of the wide levels, written once over a vector type V (memory_avx2.cpp and
// memory_avx512.cpp supply it, each in its own anonymous namespace, so every instantiation stays
// inside its file and its instruction set). V provides kSize (bytes per vector), kFourPerTurn
// (whether the copy, move and fill loops take four vectors per turn or one), Reg, load (any
// alignment), loadAligned, store, storeAligned, stream (non-temporal, aligned), zero(), and
// moveUpTo / zeroUpTo for 1 to kSize bytes.
//
// Up to four vectors are loaded before anything is stored, so copies and moves of that size are
// right for any overlap. Longer ones load the first and the last vector, run a loop aligned to
// the destination's (for large moves the source's) next vector boundary (forward) or to its last
// one (backward), and store the saved vectors last: the loop's loads always lie ahead of its
// stores in the direction of the copy, so a move whose direction suits the overlap never reads a
// byte it has overwritten. Copies of 32 KiB and more use the string moves; moves stay on the
// vector loops in both directions, which measured faster than string moves on the overlaps the
// editing functions make.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "frame/memory_kernels.h"

// On the wide kernels' entry points: a 64-byte boundary fixes where their loops of a few
// instructions fall in the fetch lines. Otherwise that moved with the code linked before them, and
// a 4 KiB copy whose loop came to straddle a 64-byte line ran 15 % slower.
#define OZM_KERNEL_ALIGNED __attribute__((aligned(64)))

namespace ozm {
namespace wide {

template <typename V>
inline void moveUpToFour(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    constexpr size_t S = V::kSize;
    if (len <= S) {
        V::moveUpTo(pSrc, pDst, len);
        return;
    }
    const typename V::Reg a = V::load(pSrc), d = V::load(pSrc + len - S);
    if (len <= 2 * S) {
        V::store(pDst, a);
        V::store(pDst + len - S, d);
        return;
    }
    const typename V::Reg b = V::load(pSrc + S), c = V::load(pSrc + len - 2 * S);
    V::store(pDst, a);
    V::store(pDst + S, b);
    V::store(pDst + len - 2 * S, c);
    V::store(pDst + len - S, d);
}

// The aligned side of a loop step: the destination's stores (ByLoads false) or the source's loads
// (ByLoads true); the other side goes at any alignment.
template <typename V, bool ByLoads>
inline void step(const uint8_t* pSrc, uint8_t* pDst) {
    if constexpr (ByLoads) V::store(pDst, V::loadAligned(pSrc));
    else V::storeAligned(pDst, V::load(pSrc));
}

// len above 4 vectors; right when the destination is below the source, or apart from it. The loop
// aligns the destination, or the source where ByLoads.
template <typename V, bool ByLoads = false>
void forward(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    constexpr size_t S = V::kSize;
    const typename V::Reg head = V::load(pSrc), tail = V::load(pSrc + len - S);
    // From the aligned side's first vector boundary after its start: the head covers the bytes
    // before it, the saved tail the last vector. Each vector is stored right after its load (four
    // per turn where V::kFourPerTurn, else one): on an overlap by a few bytes this runs faster
    // than loading several before storing them.
    const uintptr_t base = ByLoads ? reinterpret_cast<uintptr_t>(pSrc) : reinterpret_cast<uintptr_t>(pDst);
    size_t i = S - (base & (S - 1));
    const size_t stop = len - S;  // the loop runs while i < stop
    if constexpr (V::kFourPerTurn) {
        for (; i + 3 * S < stop; i += 4 * S) {
            step<V, ByLoads>(pSrc + i, pDst + i);
            step<V, ByLoads>(pSrc + i + S, pDst + i + S);
            step<V, ByLoads>(pSrc + i + 2 * S, pDst + i + 2 * S);
            step<V, ByLoads>(pSrc + i + 3 * S, pDst + i + 3 * S);
        }
    }
    for (; i < stop; i += S) step<V, ByLoads>(pSrc + i, pDst + i);
    V::store(pDst + len - S, tail);
    V::store(pDst, head);
}

// len above 4 vectors; right when the destination is above the source, or apart from it.
template <typename V, bool ByLoads = false>
void backward(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    constexpr size_t S = V::kSize;
    const typename V::Reg head = V::load(pSrc), tail = V::load(pSrc + len - S);
    // Down from the aligned side's last vector boundary before its end.
    const uintptr_t end = ByLoads ? reinterpret_cast<uintptr_t>(pSrc + len) : reinterpret_cast<uintptr_t>(pDst + len);
    size_t e = len - (((end - 1) & (S - 1)) + 1);
    if constexpr (V::kFourPerTurn) {
        for (; e > 4 * S; e -= 4 * S) {
            step<V, ByLoads>(pSrc + e - S, pDst + e - S);
            step<V, ByLoads>(pSrc + e - 2 * S, pDst + e - 2 * S);
            step<V, ByLoads>(pSrc + e - 3 * S, pDst + e - 3 * S);
            step<V, ByLoads>(pSrc + e - 4 * S, pDst + e - 4 * S);
        }
    }
    for (; e > S; e -= S) step<V, ByLoads>(pSrc + e - S, pDst + e - S);
    V::store(pDst, head);
    V::store(pDst + len - S, tail);
}

// len is at least kStreamCopyMin; the ranges do not overlap. The first and the last 64 bytes by
// ordinary stores, whole destination lines in between by non-temporal stores, one line from each
// end per turn, then a store fence so that the copy is visible to other processors on return.
template <typename V>
void copyStream(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    constexpr size_t S = V::kSize;
    for (size_t k = 0; k < 64; k += S) {
        V::store(pDst + k, V::load(pSrc + k));
        V::store(pDst + len - 64 + k, V::load(pSrc + len - 64 + k));
    }
    // Lines [i, e) remain, walked from both ends.
    size_t i = 64 - (reinterpret_cast<uintptr_t>(pDst) & 63);
    size_t e = len - ((reinterpret_cast<uintptr_t>(pDst + len) & 63));
    for (; e - i >= 128; i += 64, e -= 64) {
        for (size_t k = 0; k < 64; k += S) {
            V::stream(pDst + i + k, V::load(pSrc + i + k));
            V::stream(pDst + e - 64 + k, V::load(pSrc + e - 64 + k));
        }
    }
    if (e > i)
        for (size_t k = 0; k < 64; k += S) V::stream(pDst + i + k, V::load(pSrc + i + k));
    streamFence();
}

// Whether a forward copy loop's stores would land just past its next loads modulo 4 KiB
// (aliasDistance), and a copy from the end is right: the processor holds such loads back behind
// the pending stores, which made forward copies of 2-16 KiB 30-50 % slower on AMD EPYC. Copying
// from the end reverses the order of the two streams. It is right for ranges apart and, should a
// caller's ranges overlap after all, for a destination above the source, where a forward copy
// would not be; a destination below an overlapping source keeps the forward loop.
inline bool copyFromEnd(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    const uintptr_t distance = aliasDistance(pSrc, pDst);
    const uintptr_t s = reinterpret_cast<uintptr_t>(pSrc), d = reinterpret_cast<uintptr_t>(pDst);
    return distance != 0 && distance < 256 && (d > s || d + len <= s);
}

// len is at least 1; the ranges do not overlap.
template <typename V>
void copy(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    if (len <= 4 * V::kSize) {
        moveUpToFour<V>(pSrc, pDst, len);
    } else if (len >= kStreamCopyMin) {
        copyStream<V>(pSrc, pDst, len);
    } else if (len >= kStringCopyMin && !stringMovesAlias(pSrc, pDst)) {
        copyStringMoves_8u(pSrc, pDst, len);
    } else if (copyFromEnd(pSrc, pDst, len)) {
        backward<V>(pSrc, pDst, len);
    } else {
        forward<V>(pSrc, pDst, len);
    }
}

// Moves of this size and more align the loops' loads rather than their stores. Measured on AMD
// EPYC, moves by 1 to 63 bytes within a buffer: from 256 KiB (data beyond the first-level cache)
// aligned loads ran 4-8 % faster up to 1 MiB and 10-25 % faster at 4-16 MiB, at both widths;
// at 128 KiB and below aligned stores ran 3-30 % faster.
constexpr size_t kMoveAlignLoadsMin = 256 << 10;

// len is at least 1; any overlap.
template <typename V>
void move(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    if (pSrc == pDst) return;
    if (len <= 4 * V::kSize) {
        moveUpToFour<V>(pSrc, pDst, len);
    } else if (len >= kMoveAlignLoadsMin) {
        if (pSrc > pDst) forward<V, true>(pSrc, pDst, len);
        else backward<V, true>(pSrc, pDst, len);
    } else if (pSrc > pDst) {
        forward<V>(pSrc, pDst, len);
    } else {
        backward<V>(pSrc, pDst, len);
    }
}

// len is at least 1.
template <typename V>
void zero(uint8_t* pDst, size_t len) {
    constexpr size_t S = V::kSize;
    const typename V::Reg z = V::zero();
    if (len <= S) {
        V::zeroUpTo(pDst, len);
        return;
    }
    V::store(pDst, z);
    V::store(pDst + len - S, z);
    if (len <= 2 * S) return;
    if (len <= 4 * S) {
        V::store(pDst + S, z);
        V::store(pDst + len - 2 * S, z);
        return;
    }
    if (len >= kStringFillMin) {
        zeroStringStores_8u(pDst, len);
        return;
    }
    // Aligned stores from the first vector boundary after the start while a whole vector remains
    // before the last one: besides the two stores above, each byte is stored once on an aligned
    // destination. One vector per turn where !V::kFourPerTurn; the empty statement that hides the
    // index keeps the compiler from turning that loop into a call of the C library's fill.
    size_t i = S - (reinterpret_cast<uintptr_t>(pDst) & (S - 1));
    const size_t stop = len - S;
    if constexpr (!V::kFourPerTurn) {
        for (; i < stop; i += S) {
            V::storeAligned(pDst + i, z);
            asm("" : "+r"(i));
        }
        return;
    }
    for (; i + 3 * S < stop; i += 4 * S) {
        V::storeAligned(pDst + i, z);
        V::storeAligned(pDst + i + S, z);
        V::storeAligned(pDst + i + 2 * S, z);
        V::storeAligned(pDst + i + 3 * S, z);
    }
    // At most three vectors remain, stored one by one for the same reason.
    if (i < stop) {
        V::storeAligned(pDst + i, z);
        if (i + S < stop) {
            V::storeAligned(pDst + i + S, z);
            if (i + 2 * S < stop) V::storeAligned(pDst + i + 2 * S, z);
        }
    }
}

// Above 2 MiB, bypassing the caches: ordinary stores up to the first 64-byte boundary and for the
// last 64 bytes, non-temporal stores of whole lines in between, then a store fence so that the
// zeros are visible to other processors on return.
template <typename V>
void zeroStream(uint8_t* pDst, size_t len) {
    constexpr size_t S = V::kSize;
    const typename V::Reg z = V::zero();
    for (size_t k = 0; k < 64; k += S) {
        V::store(pDst + k, z);
        V::store(pDst + len - 64 + k, z);
    }
    size_t i = 64 - (reinterpret_cast<uintptr_t>(pDst) & 63);
    for (; len - i >= 64; i += 64)
        for (size_t k = 0; k < 64; k += S) V::stream(pDst + i + k, z);
    streamFence();
}

}  // namespace wide
}  // namespace ozm
