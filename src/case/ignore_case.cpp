// ozmsCompareIgnoreCaseLatin_*, ozmsCompareIgnoreCase_16u: argument checks, then one kernel.
// The Latin forms fold A-Z to a-z, the same constants as the lowercase conversions. Each uses
// the kernel of the level granted.
#include "case/compare.h"
#include "case/ignore_case.h"
#include "frame/core.h"
#include "case/latin_case.h"

#include "entry_decls.h"
#include "frame/entry.h"

OZM_DEFINE(ozmStatus, ozmsCompareIgnoreCaseLatin_8u)(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult) {
    return ozm::checkedCompare(pSrc1, pSrc2, len, pResult, [](const uint8_t* a, const uint8_t* b, int32_t n) {
        return OZM_BY_LEVEL(ozm::compareFold_8u)(a, b, n, ozm::kLatinUpperFirst, ozm::kLatinUpperLast, ozm::kLatinCaseDelta);
    });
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
