// AVX2 substring search kernels: 32 byte candidates or 16 unit candidates per block, the last
// partial block tested by a block that overlaps the one before it (texts of fewer candidates go to
// the 128-bit kernels), and verification by 32-byte compares, or two overlapping loads for short
// needles.
#include <immintrin.h>
#include <string.h>

#include "search/find_char.h"
#include "search/find_substr.h"
#include "search/find_substr_wide.h"

namespace ozm {

namespace {

inline __m256i loadu(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }

inline uint32_t mask8(__m256i c) { return static_cast<uint32_t>(_mm256_movemask_epi8(c)); }

// a[0 .. len-1] == b[0 .. len-1] for 2 <= len < 32, by two loads from each that may overlap.
inline bool sameShort(const uint8_t* a, const uint8_t* b, int32_t len) {
    if (len >= 16) {
        const __m128i x = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
        const __m128i y = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + len - 16)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + len - 16)));
        return _mm_movemask_epi8(_mm_and_si128(x, y)) == 0xFFFF;
    }
    return sameWords(a, b, len);
}

struct Avx2 {
    static constexpr bool kMasked = false;
    static constexpr uint32_t kAlign = 0;
    static constexpr int32_t kBlocksPerStep = 2;

    template <typename Unit>
    struct Probe;

    // The needle compared as bytes (a unit needle as its bytes); needles of 32 bytes or more keep
    // their first 32 in a register.
    template <typename Unit>
    struct Needle {
        Needle(const Unit* p, int32_t units)
            : bytes(reinterpret_cast<const uint8_t*>(p)),
              len(units * int32_t(sizeof(Unit))),
              head(len >= 32 ? loadu(bytes) : _mm256_setzero_si256()) {}
        bool at(const Unit* pText, int64_t& spent) const {
            const uint8_t* t = reinterpret_cast<const uint8_t*>(pText);
            if (len < 32) {
                if (sameShort(t, bytes, len)) return true;
                spent += len / int32_t(sizeof(Unit));
                return false;
            }
            if (mask8(_mm256_cmpeq_epi8(loadu(t), head)) != ~0u) {
                spent += 32 / int32_t(sizeof(Unit));
                return false;
            }
            int32_t k = 32;
            for (; len - k >= 32; k += 32)
                if (mask8(_mm256_cmpeq_epi8(loadu(t + k), loadu(bytes + k))) != ~0u) {
                    spent += (k + 32) / int32_t(sizeof(Unit));
                    return false;
                }
            // The last bytes by a compare that ends with the needle.
            if (k < len && mask8(_mm256_cmpeq_epi8(loadu(t + len - 32), loadu(bytes + len - 32))) != ~0u) {
                spent += len / int32_t(sizeof(Unit));
                return false;
            }
            return true;
        }
        const uint8_t* bytes;
        int32_t len;  // in bytes
        __m256i head;
    };
};

template <>
struct Avx2::Probe<uint8_t> {
    using Mask = uint32_t;
    static constexpr int32_t kBlock = 32;
    static constexpr int kShift = 0;
    Probe(const uint8_t* pNeedle, WideProbeOffsets o)
        : o1(o.o1), o2(o.o2), o3(o.o3), v1(_mm256_set1_epi8(static_cast<char>(pNeedle[o1]))),
          v2(_mm256_set1_epi8(static_cast<char>(pNeedle[o2]))), v3(_mm256_set1_epi8(static_cast<char>(pNeedle[o3]))) {}
    template <int Probes>
    Mask block(const uint8_t* p) const {
        __m256i m = _mm256_and_si256(_mm256_cmpeq_epi8(loadu(p + o1), v1), _mm256_cmpeq_epi8(loadu(p + o2), v2));
        if constexpr (Probes == 3) m = _mm256_and_si256(m, _mm256_cmpeq_epi8(loadu(p + o3), v3));
        return mask8(m);
    }
    int32_t o1, o2, o3;
    __m256i v1, v2, v3;
};

// Candidate j of a block is bit 2j of its mask (the low bit of its unit's two).
template <>
struct Avx2::Probe<uint16_t> {
    using Mask = uint32_t;
    static constexpr int32_t kBlock = 16;
    static constexpr int kShift = 1;
    Probe(const uint16_t* pNeedle, WideProbeOffsets o)
        : o1(o.o1), o2(o.o2), o3(o.o3), v1(_mm256_set1_epi16(static_cast<short>(unitAt(pNeedle + o1)))),
          v2(_mm256_set1_epi16(static_cast<short>(unitAt(pNeedle + o2)))),
          v3(_mm256_set1_epi16(static_cast<short>(unitAt(pNeedle + o3)))) {}
    template <int Probes>
    Mask block(const uint16_t* p) const {
        __m256i m = _mm256_and_si256(_mm256_cmpeq_epi16(loadu(p + o1), v1), _mm256_cmpeq_epi16(loadu(p + o2), v2));
        if constexpr (Probes == 3) m = _mm256_and_si256(m, _mm256_cmpeq_epi16(loadu(p + o3), v3));
        return mask8(m) & 0x55555555u;
    }
    int32_t o1, o2, o3;
    __m256i v1, v2, v3;
};

}  // namespace

int32_t find_8u_avx2(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findC_8u_avx2(pSrc, len, pNeedle[0]);
    return wideForward<Avx2>(pSrc, len, pNeedle, needleLen, find_8u, findTwoWay_8u);
}

int32_t findRev_8u_avx2(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findRevC_8u_avx2(pSrc, len, pNeedle[0]);
    return wideBackward<Avx2>(pSrc, len, pNeedle, needleLen, findRev_8u, findRevTwoWay_8u);
}

int32_t find_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findC_16u_avx2(pSrc, len, unitAt(pNeedle));
    return wideForward<Avx2>(pSrc, len, pNeedle, needleLen, find_16u, findTwoWay_16u);
}

int32_t findRev_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    if (needleLen == 1) return findRevC_16u_avx2(pSrc, len, unitAt(pNeedle));
    return wideBackward<Avx2>(pSrc, len, pNeedle, needleLen, findRev_16u, findRevTwoWay_16u);
}

}  // namespace ozm
