// AVX-512 (F, BW, VL) substring search kernels: 64 byte candidates or 32 unit candidates per
// block, the last partial block by masked loads that read only its candidates' units, and a
// verification of up to 64 bytes of the needle by one masked compare.
#include <immintrin.h>

#include "search/find_char.h"
#include "search/find_substr.h"
#include "search/find_substr_wide.h"

namespace ozm {

namespace {

inline uint64_t lowBits64(int32_t count) { return _bzhi_u64(~uint64_t(0), static_cast<uint32_t>(count)); }

inline __m512i set1(uint8_t u) { return _mm512_set1_epi8(static_cast<char>(u)); }
inline __m512i set1(uint16_t u) { return _mm512_set1_epi16(static_cast<short>(u)); }

struct Avx512 {
    static constexpr bool kMasked = true;
    static constexpr uint32_t kAlign = 64;
    static constexpr int32_t kBlocksPerStep = 4;

    template <typename Unit>
    struct Probe;

    // The needle compared as bytes (a unit needle as its bytes): its first 64 bytes are held in a
    // register, so most failures cost one masked load and compare.
    template <typename Unit>
    struct Needle {
        Needle(const Unit* p, int32_t units)
            : bytes(reinterpret_cast<const uint8_t*>(p)),
              len(units * int32_t(sizeof(Unit))),
              headMask(lowBits64(len < 64 ? len : 64)),
              head(_mm512_maskz_loadu_epi8(headMask, bytes)) {}
        bool at(const Unit* pText, int64_t& spent) const {
            const uint8_t* t = reinterpret_cast<const uint8_t*>(pText);
            if (_mm512_mask_cmpneq_epi8_mask(headMask, _mm512_maskz_loadu_epi8(headMask, t), head) != 0) {
                spent += (len < 64 ? len : 64) / int32_t(sizeof(Unit));
                return false;
            }
            int32_t k = 64;
            for (; len - k >= 64; k += 64)
                if (_mm512_cmpneq_epi8_mask(_mm512_loadu_si512(t + k), _mm512_loadu_si512(bytes + k)) != 0) {
                    spent += (k + 64) / int32_t(sizeof(Unit));
                    return false;
                }
            if (k < len) {
                const __mmask64 tail = lowBits64(len - k);
                if (_mm512_mask_cmpneq_epi8_mask(tail, _mm512_maskz_loadu_epi8(tail, t + k),
                                                 _mm512_maskz_loadu_epi8(tail, bytes + k)) != 0) {
                    spent += len / int32_t(sizeof(Unit));
                    return false;
                }
            }
            return true;
        }
        const uint8_t* bytes;
        int32_t len;  // in bytes
        __mmask64 headMask;
        __m512i head;
    };
};

template <>
struct Avx512::Probe<uint8_t> {
    using Mask = uint64_t;
    static constexpr int32_t kBlock = 64;
    static constexpr int kShift = 0;
    Probe(const uint8_t* pNeedle, WideProbeOffsets o)
        : o1(o.o1), o2(o.o2), o3(o.o3), v1(set1(pNeedle[o1])), v2(set1(pNeedle[o2])), v3(set1(pNeedle[o3])) {}
    // Independent compares joined in the mask registers: a compare masked by another's result
    // would wait for it.
    template <int Probes>
    Mask block(const uint8_t* p) const {
        Mask m = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + o1), v1) &
                 _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + o2), v2);
        if constexpr (Probes == 3) m &= _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + o3), v3);
        return m;
    }
    template <int Probes>
    Mask part(const uint8_t* p, int32_t count) const {
        const __mmask64 k = lowBits64(count);
        Mask m = _mm512_mask_cmpeq_epi8_mask(k, _mm512_maskz_loadu_epi8(k, p + o1), v1) &
                 _mm512_mask_cmpeq_epi8_mask(k, _mm512_maskz_loadu_epi8(k, p + o2), v2);
        if constexpr (Probes == 3) m &= _mm512_mask_cmpeq_epi8_mask(k, _mm512_maskz_loadu_epi8(k, p + o3), v3);
        return m;
    }
    int32_t o1, o2, o3;
    __m512i v1, v2, v3;
};

template <>
struct Avx512::Probe<uint16_t> {
    using Mask = uint32_t;
    static constexpr int32_t kBlock = 32;
    static constexpr int kShift = 0;
    Probe(const uint16_t* pNeedle, WideProbeOffsets o)
        : o1(o.o1), o2(o.o2), o3(o.o3), v1(set1(unitAt(pNeedle + o1))), v2(set1(unitAt(pNeedle + o2))),
          v3(set1(unitAt(pNeedle + o3))) {}
    template <int Probes>
    Mask block(const uint16_t* p) const {
        Mask m = _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(p + o1), v1) &
                 _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(p + o2), v2);
        if constexpr (Probes == 3) m &= _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(p + o3), v3);
        return m;
    }
    template <int Probes>
    Mask part(const uint16_t* p, int32_t count) const {
        const __mmask32 k = _bzhi_u32(~0u, static_cast<uint32_t>(count));
        Mask m = _mm512_mask_cmpeq_epi16_mask(k, _mm512_maskz_loadu_epi16(k, p + o1), v1) &
                 _mm512_mask_cmpeq_epi16_mask(k, _mm512_maskz_loadu_epi16(k, p + o2), v2);
        if constexpr (Probes == 3) m &= _mm512_mask_cmpeq_epi16_mask(k, _mm512_maskz_loadu_epi16(k, p + o3), v3);
        return m;
    }
    int32_t o1, o2, o3;
    __m512i v1, v2, v3;
};

// The third probe of a short text: the unit nearest either end of the needle, within eight of
// it, that differs from both the first and the last (in "a...aba" the "b"), else the middle one.
template <typename Unit>
inline int32_t oddProbe(const Unit* pNeedle, int32_t needleLen) {
    const Unit first = unitAt(pNeedle), last = unitAt(pNeedle + needleLen - 1);
    for (int32_t k = 1; k <= 8 && 2 * k < needleLen; ++k) {
        const Unit a = unitAt(pNeedle + k), b = unitAt(pNeedle + needleLen - 1 - k);
        if (a != first && a != last) return k;
        if (b != first && b != last) return needleLen - 1 - k;
    }
    return needleLen / 2;
}

// Texts of at most one block of candidates: one masked block of three probes (the needle's first
// and last units and oddProbe's), without choosing them by commonness or keeping a budget, since
// fewer than one block of verifications is bounded anyway. Needles of up to three units are
// matched by the probes alone (a two-unit needle by its first two).
template <typename Unit, bool Backward>
int32_t oneBlock(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen) {
    const int32_t n = len - needleLen + 1;
    const int32_t o3 = needleLen <= 3 ? needleLen / 2 : oddProbe(pNeedle, needleLen);
    // Independent compares joined at the end: the shortest chain from the loads.
    uint64_t m;
    if constexpr (sizeof(Unit) == 1) {
        const __mmask64 k = lowBits64(n);
        const __mmask64 m0 = _mm512_mask_cmpeq_epi8_mask(k, _mm512_maskz_loadu_epi8(k, pSrc), set1(pNeedle[0]));
        const __mmask64 m1 = _mm512_mask_cmpeq_epi8_mask(k, _mm512_maskz_loadu_epi8(k, pSrc + needleLen - 1),
                                                         set1(pNeedle[needleLen - 1]));
        m = m0 & m1;
        if (needleLen > 2) m &= _mm512_mask_cmpeq_epi8_mask(k, _mm512_maskz_loadu_epi8(k, pSrc + o3), set1(pNeedle[o3]));
    } else {
        const __mmask32 k = _bzhi_u32(~0u, static_cast<uint32_t>(n));
        const __mmask32 m0 = _mm512_mask_cmpeq_epi16_mask(k, _mm512_maskz_loadu_epi16(k, pSrc), set1(unitAt(pNeedle)));
        const __mmask32 m1 = _mm512_mask_cmpeq_epi16_mask(k, _mm512_maskz_loadu_epi16(k, pSrc + needleLen - 1),
                                                          set1(unitAt(pNeedle + needleLen - 1)));
        m = m0 & m1;
        if (needleLen > 2)
            m &= _mm512_mask_cmpeq_epi16_mask(k, _mm512_maskz_loadu_epi16(k, pSrc + o3), set1(unitAt(pNeedle + o3)));
    }
    if (m == 0) return -1;
    if (needleLen <= 3) return Backward ? highestBit(m) : lowestBit(m);
    const Avx512::Needle<Unit> needle(pNeedle, needleLen);
    int64_t spent = 0;
    return Backward ? verifyDown<0>(pSrc, 0, m, needle, spent) : verifyUp<0>(pSrc, 0, m, needle, spent);
}

}  // namespace

int32_t find_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findC_8u_avx512(pSrc, len, pNeedle[0]);
    if (len - needleLen < 64) return oneBlock<uint8_t, false>(pSrc, len, pNeedle, needleLen);
    return wideForward<Avx512>(pSrc, len, pNeedle, needleLen, find_8u, findTwoWay_8u);
}

int32_t findRev_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findRevC_8u_avx512(pSrc, len, pNeedle[0]);
    if (len - needleLen < 64) return oneBlock<uint8_t, true>(pSrc, len, pNeedle, needleLen);
    return wideBackward<Avx512>(pSrc, len, pNeedle, needleLen, findRev_8u, findRevTwoWay_8u);
}

int32_t find_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findC_16u_avx512(pSrc, len, unitAt(pNeedle));
    if (len - needleLen < 32) return oneBlock<uint16_t, false>(pSrc, len, pNeedle, needleLen);
    return wideForward<Avx512>(pSrc, len, pNeedle, needleLen, find_16u, findTwoWay_16u);
}

int32_t findRev_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findRevC_16u_avx512(pSrc, len, unitAt(pNeedle));
    if (len - needleLen < 32) return oneBlock<uint16_t, true>(pSrc, len, pNeedle, needleLen);
    return wideBackward<Avx512>(pSrc, len, pNeedle, needleLen, findRev_16u, findRevTwoWay_16u);
}

}  // namespace ozm
