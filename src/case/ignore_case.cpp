// ozmsCompareIgnoreCaseLatin_*, ozmsCompareIgnoreCase_16u: argument checks, then one kernel.
// The Latin forms fold A-Z to a-z, the same constants as the lowercase conversions. Each uses
// the kernel of the level granted; byte strings of at most 64 bytes are compared inline at
// every level, without asking.
#include "case/compare.h"
#include "case/ignore_case.h"
#include "frame/core.h"
#include "case/latin_case.h"
#include "frame/attributes.h"

#if OZM_X86
#include <emmintrin.h>
#endif

#include "entry_decls.h"
#include "frame/entry.h"

namespace {

#if OZM_X86
// Byte strings of at most 64 bytes, compared inline at every level without asking for the level,
// whose query and kernel call would cost more than the comparison. 16 to 64 bytes are folded a
// block at a time and compared as in the short plain compare (two blocks, or two halves of two
// blocks, the last ending at the end); shorter ones go unit by unit.
constexpr int32_t kShortFoldBytes = 64;

inline __m128i foldLatin(const uint8_t* p) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i t = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(ozm::kLatinUpperFirst)));
    const __m128i span = _mm_set1_epi8(static_cast<char>(ozm::kLatinUpperLast - ozm::kLatinUpperFirst));
    const __m128i upper = _mm_cmpeq_epi8(_mm_min_epu8(t, span), t);
    return _mm_add_epi8(x, _mm_and_si128(upper, _mm_set1_epi8(static_cast<char>(ozm::kLatinCaseDelta))));
}

inline uint32_t foldedDifferences(const uint8_t* a, const uint8_t* b) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(foldLatin(a), foldLatin(b)))) ^ 0xFFFFu;
}

inline int32_t foldedAt(uint8_t u) {
    return u >= ozm::kLatinUpperFirst && u <= ozm::kLatinUpperLast ? u + ozm::kLatinCaseDelta : u;
}

inline int32_t compareFoldShort(const uint8_t* a, const uint8_t* b, int32_t len) {
    if (len < 16)
        return ozm::compareFold_8u_scalar(a, b, len, ozm::kLatinUpperFirst, ozm::kLatinUpperLast, ozm::kLatinCaseDelta);
    const uint32_t n = static_cast<uint32_t>(len);
    uint32_t at;
    if (n > 32) {
        const uint32_t low = foldedDifferences(a, b) | foldedDifferences(a + 16, b + 16) << 16;
        if (low != 0) {
            at = static_cast<uint32_t>(__builtin_ctz(low));
        } else {
            const uint32_t high = foldedDifferences(a + n - 32, b + n - 32) | foldedDifferences(a + n - 16, b + n - 16) << 16;
            if (high == 0) return 0;
            at = n - 32 + static_cast<uint32_t>(__builtin_ctz(high));
        }
    } else {
        const uint64_t m = foldedDifferences(a, b) | static_cast<uint64_t>(foldedDifferences(a + n - 16, b + n - 16)) << (n - 16);
        if (m == 0) return 0;
        at = static_cast<uint32_t>(__builtin_ctzll(m));
    }
    return foldedAt(a[at]) - foldedAt(b[at]);
}
#endif

OZM_NOINLINE ozmStatus compareFoldLong(const uint8_t* a, const uint8_t* b, int32_t n, int32_t* pResult) {
    *pResult = OZM_BY_LEVEL(ozm::compareFold_8u)(a, b, n, ozm::kLatinUpperFirst, ozm::kLatinUpperLast, ozm::kLatinCaseDelta);
    return ozmOk;
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsCompareIgnoreCaseLatin_8u)(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult) {
    const ozmStatus status = ozm::compareChecks(pSrc1, pSrc2, len, pResult);
    if (status != ozmOk) return status;
#if OZM_X86
    if (len <= kShortFoldBytes) {
        *pResult = compareFoldShort(pSrc1, pSrc2, len);
        return ozmOk;
    }
#endif
    return compareFoldLong(pSrc1, pSrc2, len, pResult);
}

OZM_DEFINE(ozmStatus, ozmsCompareIgnoreCaseLatin_16u)(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult) {
    return ozm::checkedCompare(pSrc1, pSrc2, len, pResult, [](const uint16_t* a, const uint16_t* b, int32_t n) {
        return OZM_BY_LEVEL(ozm::compareFold_16u)(a, b, n, ozm::kLatinUpperFirst, ozm::kLatinUpperLast, ozm::kLatinCaseDelta);
    });
}

OZM_DEFINE(ozmStatus, ozmsCompareIgnoreCase_16u)(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult) {
    return ozm::checkedCompare(pSrc1, pSrc2, len, pResult, [](const uint16_t* a, const uint16_t* b, int32_t n) {
        return OZM_BY_LEVEL(ozm::compareIgnoreCase_16u)(a, b, n);
    });
}
