// ozmsCompare_*, ozmsEqual_*: argument checks, then inputs of at most 64 bytes inline at every
// level, longer ones by the kernel of the level granted, asked once per call.
#include "case/compare.h"
#include "case/compare_short.h"
#include "frame/attributes.h"
#include "frame/core.h"

#include "entry_decls.h"
#include "frame/entry.h"

namespace {

// Longer inputs: the level's kernel, asked once, in a function of its own that the export jumps
// to, so that the short path saves no registers for the level query.
inline int32_t compareByLevel(const uint8_t* a, const uint8_t* b, int32_t n) {
    return OZM_BY_LEVEL(ozm::compare_8u)(a, b, n);
}
inline int32_t compareByLevel(const uint16_t* a, const uint16_t* b, int32_t n) {
    return OZM_BY_LEVEL(ozm::compare_16u)(a, b, n);
}
inline int32_t equalByLevel(const uint8_t* a, const uint8_t* b, int32_t n) {
    return OZM_BY_LEVEL(ozm::equal_8u)(a, b, n);
}
inline int32_t equalByLevel(const uint16_t* a, const uint16_t* b, int32_t n) {
    return OZM_BY_LEVEL(ozm::equal_16u)(a, b, n);
}

template <typename Unit>
OZM_NOINLINE ozmStatus compareLong(const Unit* a, const Unit* b, int32_t n, int32_t* pResult) {
    *pResult = compareByLevel(a, b, n);
    return ozmOk;
}

template <typename Unit>
OZM_NOINLINE ozmStatus equalLong(const Unit* a, const Unit* b, int32_t n, int32_t* pResult) {
    *pResult = equalByLevel(a, b, n);
    return ozmOk;
}

// True when n units fit the inline short path (x86 only: the portable build has no short path).
template <typename Unit>
inline bool isShort(int32_t n) {
#if OZM_X86
    return n <= ozm::shortcompare::kMaxBytes / static_cast<int32_t>(sizeof(Unit));
#else
    (void)n;
    return false;
#endif
}

// The two jobs: the inline form for short inputs and the long form.
struct CompareJob {
#if OZM_X86
    template <typename Unit>
    static int32_t inlined(const Unit* a, const Unit* b, int32_t n) {
        return ozm::shortcompare::compare(a, b, n);
    }
#endif
    template <typename Unit>
    static ozmStatus longer(const Unit* a, const Unit* b, int32_t n, int32_t* pResult) {
        return compareLong(a, b, n, pResult);
    }
};

struct EqualJob {
#if OZM_X86
    template <typename Unit>
    static int32_t inlined(const Unit* a, const Unit* b, int32_t n) {
        return ozm::shortcompare::equal(a, b, n);
    }
#endif
    template <typename Unit>
    static ozmStatus longer(const Unit* a, const Unit* b, int32_t n, int32_t* pResult) {
        return equalLong(a, b, n, pResult);
    }
};

template <typename Job, typename Unit>
inline ozmStatus checkedRun(const Unit* a, const Unit* b, int32_t len, int32_t* pResult) {
#if OZM_X86
    // 16 to 64 bytes right after the null checks: such a length passes the length check, so no
    // status changes.
    if (a == nullptr || b == nullptr || pResult == nullptr) return ozmErrNullPtr;
    if (__builtin_expect(ozm::shortcompare::inBlocks<Unit>(len), 1)) {
        *pResult = Job::inlined(a, b, len);
        return ozmOk;
    }
#endif
    const ozmStatus status = ozm::compareChecks(a, b, len, pResult);
    if (status != ozmOk) return status;
#if OZM_X86
    if (isShort<Unit>(len)) {
        *pResult = Job::inlined(a, b, len);
        return ozmOk;
    }
#endif
    return Job::longer(a, b, len, pResult);
}

}  // namespace

// The exports start on a 64-byte boundary: their short paths are a few dozen instructions, and
// one that straddles an extra fetch line measured up to a fifth slower on 64-byte inputs.
OZM_ALIGNED_IMPL(ozmsCompare_8u);
OZM_ALIGNED_IMPL(ozmsCompare_16u);
OZM_ALIGNED_IMPL(ozmsEqual_8u);
OZM_ALIGNED_IMPL(ozmsEqual_16u);

OZM_DEFINE(ozmStatus, ozmsCompare_8u)(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult) {
    return checkedRun<CompareJob>(pSrc1, pSrc2, len, pResult);
}

OZM_DEFINE(ozmStatus, ozmsCompare_16u)(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult) {
    return checkedRun<CompareJob>(pSrc1, pSrc2, len, pResult);
}

OZM_DEFINE(ozmStatus, ozmsEqual_8u)(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult) {
    return checkedRun<EqualJob>(pSrc1, pSrc2, len, pResult);
}

OZM_DEFINE(ozmStatus, ozmsEqual_16u)(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult) {
    return checkedRun<EqualJob>(pSrc1, pSrc2, len, pResult);
}
