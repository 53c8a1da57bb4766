// The substring searches of the 256- and 512-bit kernels, written once over a vector layer V that
// each of find_substr_avx2.cpp and find_substr_avx512.cpp supplies for its own instruction set.
//
// The rules are the 128-bit kernels': a block of candidates passes the filter where the probe
// units of the needle match (find_substr_probe.h chooses two of them), the candidates that pass are
// verified lowest (highest) first, and once failed verifications have cost more than the units
// advanced the rest of the search goes to the two-way algorithm, so the worst case stays linear.
//
// The wider kernels add a third probe, the needle's middle unit: at these widths the filter
// costs little beside the mispredicted branches of the candidates it lets through, and random
// text passes three probes about 26 times less often than two.
//
// V provides kBlocksPerStep, the blocks the main loop tests per branch, kAlign, the alignment in
// bytes the scan gives the first probe's loads (0 for none), and for a unit type:
//   Probe<Unit>    kBlock candidates per block, kShift (bit j << kShift of a mask is candidate
//                  j), a Mask type; block<Probes>(p) tests candidates p .. p + kBlock-1 by the
//                  first two probes or all three, reading nothing
//                  beyond the last unit of candidate p + kBlock-1's occurrence; with kMasked,
//                  part<Probes>(p, count) tests the first count candidates only, reading nothing beyond
//                  candidate p + count-1's occurrence.
//   Needle<Unit>   at(t, spent): whether the needle occurs at t (which lies inside the text),
//                  a failure adding about the units it compared to spent.
// Without kMasked the last partial block is tested by a block that overlaps the one before it,
// and texts of fewer than one block of candidates go to the 128-bit kernel.
//
// Included only by those two files; everything here has internal linkage.
#pragma once

#include <immintrin.h>
#include <stdint.h>

#include "search/find_substr.h"
#include "search/find_substr_probe.h"

#if defined(__GNUC__)
#define OZM_WIDE_LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define OZM_WIDE_LIKELY(x) (x)
#endif

namespace ozm {

namespace {

struct WideProbeOffsets {
    int32_t o1, o2, o3;
};

template <typename Mask>
inline int32_t lowestBit(Mask m) {
    return sizeof(Mask) == 8 ? __builtin_ctzll(m) : __builtin_ctz(static_cast<uint32_t>(m));
}

template <typename Mask>
inline int32_t highestBit(Mask m) {
    return sizeof(Mask) == 8 ? 63 - __builtin_clzll(m) : 31 - __builtin_clz(static_cast<uint32_t>(m));
}

// The candidates base + (bit >> Shift) of m, lowest first: the first that verifies, or -1.
template <int Shift, typename Mask, typename N, typename Unit>
inline int32_t verifyUp(const Unit* pSrc, int32_t base, Mask m, const N& needle, int64_t& spent) {
    for (; m != 0; m &= m - 1) {
        const int32_t c = base + (lowestBit(m) >> Shift);
        if (needle.at(pSrc + c, spent)) return c;
    }
    return -1;
}

template <int Shift, typename Mask, typename N, typename Unit>
inline int32_t verifyDown(const Unit* pSrc, int32_t base, Mask m, const N& needle, int64_t& spent) {
    while (m != 0) {
        const int32_t bit = highestBit(m);
        const int32_t c = base + (bit >> Shift);
        if (needle.at(pSrc + c, spent)) return c;
        m &= ~(Mask(1) << bit);
    }
    return -1;
}

// The candidates of a step of K blocks at c that pass the filter: the lowest (highest) that
// verifies, or -1. The blocks are tested again here: the scan keeps only the union of its
// step's masks, and no mask goes through memory.
template <int Shift, int32_t W, int32_t K, int Probes, typename P, typename N, typename Unit>
inline int32_t stepUp(const Unit* pSrc, int32_t c, const P& probe, const N& needle, int64_t& spent) {
    for (int32_t j = 0; j < K; ++j)
        if (const auto m = probe.template block<Probes>(pSrc + c + j * W); m != 0)
            if (const int32_t r = verifyUp<Shift>(pSrc, c + j * W, m, needle, spent); r >= 0) return r;
    return -1;
}

template <int Shift, int32_t W, int32_t K, int Probes, typename P, typename N, typename Unit>
inline int32_t stepDown(const Unit* pSrc, int32_t c, const P& probe, const N& needle, int64_t& spent) {
    for (int32_t j = K - 1; j >= 0; --j)
        if (const auto m = probe.template block<Probes>(pSrc + c + j * W); m != 0)
            if (const int32_t r = verifyDown<Shift>(pSrc, c + j * W, m, needle, spent); r >= 0) return r;
    return -1;
}

// How far ahead of the scan the main loops fetch texts of more than 1 MiB, in units: texts that
// come from memory are scanned at its pace only when more of them is in flight than the
// hardware's own prefetch keeps. Shorter texts, in the caches, would only pay for the
// instructions. Only addresses inside the text are fetched.
template <typename Unit>
constexpr int32_t kAheadUnits = 4096 / int32_t(sizeof(Unit));

template <typename Unit>
inline bool fromMemory(int32_t candidates) {
    return candidates > (1 << 20) / int32_t(sizeof(Unit));
}

template <int32_t Units, typename Unit>
inline void prefetchStep(const Unit* p) {
    for (int32_t k = 0; k < Units * int32_t(sizeof(Unit)); k += 64)
        _mm_prefetch(reinterpret_cast<const char*>(p) + k, _MM_HINT_T0);
}

// The probe positions: the two of the 128-bit kernels and a third, near the needle's middle and
// apart from both (for two-unit needles a copy of the second).
inline WideProbeOffsets wideProbeOffsets(ProbeOffsets o, int32_t needleLen) {
    int32_t o3 = needleLen / 2;
    while (needleLen > 2 && (o3 == o.o1 || o3 == o.o2)) o3 = o3 + 1 < needleLen ? o3 + 1 : 0;
    return {o.o1, o.o2, needleLen > 2 ? o3 : o.o2};
}

// Out of line, so that the exports' short paths carry none of its registers.
template <typename V, int Probes, typename Unit>
__attribute__((noinline)) int32_t wideForwardWith(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen,
                    int32_t (*narrow)(const Unit*, int32_t, const Unit*, int32_t),
                    int32_t (*twoWay)(const Unit*, int32_t, const Unit*, int32_t)) {
    using P = typename V::template Probe<Unit>;
    using Mask = typename P::Mask;
    constexpr int32_t W = P::kBlock;
    constexpr int S = P::kShift;
    const int32_t n = len - needleLen + 1;  // candidates 0 .. n-1
    if constexpr (!V::kMasked)
        if (n < W) return narrow(pSrc, len, pNeedle, needleLen);
    const P probe(pNeedle, wideProbeOffsets(probeOffsets(pNeedle, needleLen), needleLen));
    const typename V::template Needle<Unit> needle(pNeedle, needleLen);
    int64_t spent = 0;
    int32_t c = 0, r;
    if constexpr (V::kAlign > 0) {
        // One block, then the scan from where the first probe's loads are aligned: the candidates
        // tested twice were rejected the first time.
        const uint32_t mis = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pSrc + probe.o1)) & (V::kAlign - 1);
        if (mis % sizeof(Unit) == 0 && mis != 0 && n >= 2 * W) {
            if (const Mask m = probe.template block<Probes>(pSrc); m != 0 && (r = verifyUp<S>(pSrc, 0, m, needle, spent)) >= 0) return r;
            c = static_cast<int32_t>((V::kAlign - mis) / sizeof(Unit));
        }
    }
    // K blocks per step and one branch for all, as in the 128-bit kernels; a step that holds
    // candidates is tested again block by block.
    constexpr int32_t K = V::kBlocksPerStep;
    // The step of K blocks from candidate `at`: true when it ends the search, with the result in r.
    auto step = [&](int32_t at) {
        Mask any = 0;
        for (int32_t j = 0; j < K; ++j) any |= probe.template block<Probes>(pSrc + at + j * W);
        if (OZM_WIDE_LIKELY(any == 0)) return false;
        if ((r = stepUp<S, W, K, Probes>(pSrc, at, probe, needle, spent)) >= 0) return true;
        if (!overBudget(spent, at + K * W, needleLen)) return false;
        r = forwardFrom(pSrc, len, at + K * W, pNeedle, needleLen, twoWay);
        return true;
    };
    if (fromMemory<Unit>(n))
        for (; n - c >= K * W + kAheadUnits<Unit>; c += K * W) {
            prefetchStep<K * W>(pSrc + c + kAheadUnits<Unit>);
            if (step(c)) return r;
        }
    for (; n - c >= K * W; c += K * W)
        if (step(c)) return r;
    for (; n - c >= W; c += W)
        if (const Mask m = probe.template block<Probes>(pSrc + c); m != 0 && (r = verifyUp<S>(pSrc, c, m, needle, spent)) >= 0)
            return r;
    const int32_t rest = n - c;  // fewer than W
    if (rest == 0) return -1;
    Mask m;
    if constexpr (V::kMasked) {
        m = probe.template part<Probes>(pSrc + c, rest);
    } else {
        // The block that ends with the last candidate; its first W - rest candidates were tested.
        m = probe.template block<Probes>(pSrc + n - W) >> ((W - rest) << S);
    }
    return m != 0 ? verifyUp<S>(pSrc, c, m, needle, spent) : -1;
}

template <typename V, int Probes, typename Unit>
__attribute__((noinline)) int32_t wideBackwardWith(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen,
                     int32_t (*narrow)(const Unit*, int32_t, const Unit*, int32_t),
                     int32_t (*twoWay)(const Unit*, int32_t, const Unit*, int32_t)) {
    using P = typename V::template Probe<Unit>;
    using Mask = typename P::Mask;
    constexpr int32_t W = P::kBlock;
    constexpr int S = P::kShift;
    const int32_t n = len - needleLen + 1;
    if constexpr (!V::kMasked)
        if (n < W) return narrow(pSrc, len, pNeedle, needleLen);
    const P probe(pNeedle, wideProbeOffsets(probeOffsets(pNeedle, needleLen), needleLen));
    const typename V::template Needle<Unit> needle(pNeedle, needleLen);
    int64_t spent = 0;
    int32_t e = n, r;  // candidates 0 .. e-1 are still to be tested
    if constexpr (V::kAlign > 0) {
        const uint32_t mis = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pSrc + n + probe.o1)) & (V::kAlign - 1);
        if (mis % sizeof(Unit) == 0 && mis != 0 && n >= 2 * W) {
            if (const Mask m = probe.template block<Probes>(pSrc + n - W);
                m != 0 && (r = verifyDown<S>(pSrc, n - W, m, needle, spent)) >= 0)
                return r;
            e = n - static_cast<int32_t>(mis / sizeof(Unit));
        }
    }
    constexpr int32_t K = V::kBlocksPerStep;
    // The step of K blocks that ends before candidate `end`: true when it ends the search, with
    // the result in r.
    auto step = [&](int32_t end) {
        Mask any = 0;
        for (int32_t j = 0; j < K; ++j) any |= probe.template block<Probes>(pSrc + end - K * W + j * W);
        if (OZM_WIDE_LIKELY(any == 0)) return false;
        if ((r = stepDown<S, W, K, Probes>(pSrc, end - K * W, probe, needle, spent)) >= 0) return true;
        if (!overBudget(spent, n - (end - K * W), needleLen)) return false;
        r = backwardTo(pSrc, end - K * W, pNeedle, needleLen, twoWay);
        return true;
    };
    if (fromMemory<Unit>(n))
        for (; e >= K * W + kAheadUnits<Unit>; e -= K * W) {
            prefetchStep<K * W>(pSrc + e - K * W - kAheadUnits<Unit>);
            if (step(e)) return r;
        }
    for (; e >= K * W; e -= K * W)
        if (step(e)) return r;
    for (; e >= W; e -= W)
        if (const Mask m = probe.template block<Probes>(pSrc + e - W); m != 0 && (r = verifyDown<S>(pSrc, e - W, m, needle, spent)) >= 0)
            return r;
    if (e == 0) return -1;
    Mask m;
    if constexpr (V::kMasked) {
        m = probe.template part<Probes>(pSrc, e);
    } else {
        // The first block, of which candidates e .. W-1 were tested.
        m = probe.template block<Probes>(pSrc) & (~Mask(0) >> ((W - e) << S));
    }
    return m != 0 ? verifyDown<S>(pSrc, 0, m, needle, spent) : -1;
}

// The scans by needle length: a two-unit needle has no third unit to probe, so its blocks are
// tested by two compares instead of repeating the second.
template <typename V, typename Unit>
inline int32_t wideForward(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen,
                           int32_t (*narrow)(const Unit*, int32_t, const Unit*, int32_t),
                           int32_t (*twoWay)(const Unit*, int32_t, const Unit*, int32_t)) {
    return needleLen == 2 ? wideForwardWith<V, 2>(pSrc, len, pNeedle, needleLen, narrow, twoWay)
                          : wideForwardWith<V, 3>(pSrc, len, pNeedle, needleLen, narrow, twoWay);
}

template <typename V, typename Unit>
inline int32_t wideBackward(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen,
                            int32_t (*narrow)(const Unit*, int32_t, const Unit*, int32_t),
                            int32_t (*twoWay)(const Unit*, int32_t, const Unit*, int32_t)) {
    return needleLen == 2 ? wideBackwardWith<V, 2>(pSrc, len, pNeedle, needleLen, narrow, twoWay)
                          : wideBackwardWith<V, 3>(pSrc, len, pNeedle, needleLen, narrow, twoWay);
}

}  // namespace

}  // namespace ozm
