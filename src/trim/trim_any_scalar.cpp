// Scalar set-trim scans: the reference for the vector kernels and the portable baseline.
#include "trim/trim_any.h"
#include "frame/units.h"

namespace ozm {

namespace {

// A plain loop over the set.
template <typename Unit>
struct InSet {
    // Borrowed, not copied: the set must outlive the scan, which holds since each matcher is a
    // temporary used within one call.
    const Unit* pSet;
    int32_t setLen;
    // Stops at the first match, so duplicate members change nothing and a unit outside the set
    // costs setLen comparisons.
    bool operator()(Unit unit) const {
        for (int32_t k = 0; k < setLen; ++k)
            if (loadUnit(pSet + k) == unit) return true;
        return false;
    }
};

// For source 7 7 3 7 and set {7}, the scan passes indexes 0 and 1 and returns 2.
template <typename Unit>
int32_t firstKept(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen) {
    return firstKeptWith(pSrc, len, InSet<Unit>{pSet, setLen});
}

// The same source scanned from the end passes index 3 and returns 2, so first and last meet on a
// single kept unit.
template <typename Unit>
int32_t lastKept(const Unit* pSrc, int32_t len, const Unit* pSet, int32_t setLen) {
    return lastKeptWith(pSrc, len, InSet<Unit>{pSet, setLen});
}

}  // namespace

int32_t firstKept_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return firstKept(pSrc, len, pSet, setLen);
}
int32_t lastKept_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen) {
    return lastKept(pSrc, len, pSet, setLen);
}
int32_t firstKept_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    return firstKept(pSrc, len, pSet, setLen);
}
int32_t lastKept_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen) {
    return lastKept(pSrc, len, pSet, setLen);
}

#if !OZM_X86
// trim_any_sse2.cpp defines these same names, so the guard keeps an x86 build from defining them
// twice.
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
#endif

}  // namespace ozm
