// SSE4.2 set-trim scans: the explicit-length string compare in its equal-any mode with the
// result negated inside the string, which marks the units that match no member. The set is
// taken in 16-byte chunks (its last chunk read piecewise) and the marks of all chunks are
// combined with AND. Built with -msse4.2 for this file alone.
#include <nmmintrin.h>

#include "frame/load_partial.h"
#include "trim/trim_any.h"

namespace ozm {

namespace {

inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

template <typename Unit>
class NonMembers {
public:
    static constexpr int32_t kLanes = 16 / sizeof(Unit);

    NonMembers(const Unit* pSet, int32_t setLen) : pSet_(pSet), wholeChunks_((setLen - 1) / kLanes) {
        lastUnits_ = setLen - wholeChunks_ * kLanes;
        last_ = lastUnits_ == kLanes ? load(pSet + wholeChunks_ * kLanes)
                                     : loadPartial(pSet + wholeChunks_ * kLanes, lastUnits_ * int32_t(sizeof(Unit)));
    }

    // One bit per unit of block[0 .. blockUnits-1] that equals no member; bits above are 0.
    uint32_t of(__m128i block, int32_t blockUnits) const {
        uint32_t marks = mask(last_, lastUnits_, block, blockUnits);
        for (int32_t c = 0; c < wholeChunks_ && marks != 0; ++c)
            marks &= mask(load(pSet_ + c * kLanes), kLanes, block, blockUnits);
        return marks;
    }

private:
    static constexpr int kMode = (sizeof(Unit) == 1 ? _SIDD_UBYTE_OPS : _SIDD_UWORD_OPS) | _SIDD_CMP_EQUAL_ANY |
                                 _SIDD_MASKED_NEGATIVE_POLARITY | _SIDD_BIT_MASK;
    static uint32_t mask(__m128i chunk, int32_t chunkUnits, __m128i block, int32_t blockUnits) {
        return uint32_t(_mm_cvtsi128_si32(_mm_cmpestrm(chunk, chunkUnits, block, blockUnits, kMode)));
    }

    const Unit* pSet_;
    int32_t wholeChunks_;
    int32_t lastUnits_;
    __m128i last_;
};

inline int32_t lowest(uint32_t marks) { return __builtin_ctz(marks); }
inline int32_t highest(uint32_t marks) { return 31 - __builtin_clz(marks); }

// A string shorter than a block is read piecewise; a longer one ends with the whole block at
// its far end, overlapping units already known to be members.
template <typename Unit>
int32_t firstKept(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen) {
    constexpr int32_t W = NonMembers<Unit>::kLanes;
    const NonMembers<Unit> nonMembers(pSet, setLen);
    if (len < W) {
        uint32_t marks = nonMembers.of(loadPartial(pSrc, len * int32_t(sizeof(Unit))), len);
        return marks != 0 ? lowest(marks) : len;
    }
    int32_t i = 0;
    for (; i + W <= len; i += W) {
        uint32_t marks = nonMembers.of(load(pSrc + i), W);
        if (marks != 0) return i + lowest(marks);
    }
    if (i < len) {
        uint32_t marks = nonMembers.of(load(pSrc + len - W), W);
        if (marks != 0) return len - W + lowest(marks);
    }
    return len;
}

template <typename Unit>
int32_t lastKept(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen) {
    constexpr int32_t W = NonMembers<Unit>::kLanes;
    const NonMembers<Unit> nonMembers(pSet, setLen);
    if (len < W) {
        uint32_t marks = nonMembers.of(loadPartial(pSrc, len * int32_t(sizeof(Unit))), len);
        return marks != 0 ? highest(marks) : -1;
    }
    int32_t end = len;
    for (; end >= W; end -= W) {
        uint32_t marks = nonMembers.of(load(pSrc + end - W), W);
        if (marks != 0) return end - W + highest(marks);
    }
    if (end > 0) {
        uint32_t marks = nonMembers.of(load(pSrc), W);
        if (marks != 0) return highest(marks);
    }
    return -1;
}

}  // namespace

int32_t firstKept_8u_sse42(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return firstKept(pSrc, len, pSet, setLen);
}
int32_t lastKept_8u_sse42(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return lastKept(pSrc, len, pSet, setLen);
}
int32_t firstKept_16u_sse42(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    return firstKept(pSrc, len, pSet, setLen);
}
int32_t lastKept_16u_sse42(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    return lastKept(pSrc, len, pSet, setLen);
}

}  // namespace ozm
