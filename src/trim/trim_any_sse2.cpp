// SSE2 baseline set-trim scans: each source unit is broadcast and compared with 16 bytes of the
// set at a time. A set that fits one register is loaded once (its tail read piecewise, so
// nothing after the set is read); a larger one is walked in 16-byte steps whose last step is
// taken over the final 16 bytes of the set, overlapping the one before.
#include <emmintrin.h>

#include "frame/load_partial.h"
#include "trim/trim_any.h"

namespace ozm {

namespace {

template <typename Unit>
class SetMatcher {
public:
    static constexpr int32_t kLanes = 16 / sizeof(Unit);

    SetMatcher(const Unit* pSet, int32_t setLen) : pSet_(pSet), setLen_(setLen) {
        if (setLen <= kLanes) {
            const int32_t bytes = setLen * int32_t(sizeof(Unit));
            small_ = bytes == 16 ? load(pSet) : loadPartial(pSet, bytes);
            smallMask_ = bytes == 16 ? 0xFFFFu : (1u << bytes) - 1;
        }
    }

    bool contains(Unit unit) const {
        const __m128i probe = splat(unit);
        if (setLen_ <= kLanes) return (mask(small_, probe) & smallMask_) != 0;
        int32_t k = 0;
        for (; k + kLanes <= setLen_; k += kLanes)
            if (mask(load(pSet_ + k), probe) != 0) return true;
        return k < setLen_ && mask(load(pSet_ + setLen_ - kLanes), probe) != 0;
    }

private:
    static __m128i load(const Unit* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static __m128i splat(Unit unit) {
        if constexpr (sizeof(Unit) == 1) return _mm_set1_epi8(static_cast<char>(unit));
        else return _mm_set1_epi16(static_cast<short>(unit));
    }
    static uint32_t mask(__m128i members, __m128i probe) {
        if constexpr (sizeof(Unit) == 1) return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(members, probe)));
        else return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi16(members, probe)));
    }

    const Unit* pSet_;
    int32_t setLen_;
    __m128i small_ = _mm_setzero_si128();
    uint32_t smallMask_ = 0;
};

template <typename Unit>
int32_t firstKept(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen) {
    const SetMatcher<Unit> set(pSet, setLen);
    return firstKeptWith(pSrc, len, [&set](Unit unit) { return set.contains(unit); });
}

template <typename Unit>
int32_t lastKept(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen) {
    const SetMatcher<Unit> set(pSet, setLen);
    return lastKeptWith(pSrc, len, [&set](Unit unit) { return set.contains(unit); });
}

}  // namespace

int32_t firstKept_8u_base(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return firstKept(pSrc, len, pSet, setLen);
}
int32_t lastKept_8u_base(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return lastKept(pSrc, len, pSet, setLen);
}
int32_t firstKept_16u_base(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    return firstKept(pSrc, len, pSet, setLen);
}
int32_t lastKept_16u_base(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    return lastKept(pSrc, len, pSet, setLen);
}

}  // namespace ozm
