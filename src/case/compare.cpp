// ozmsCompare_*, ozmsEqual_*: argument checks, then one kernel of the level granted.
#include "case/compare.h"
#include "frame/core.h"

#include "entry_decls.h"
#include "frame/entry.h"

OZM_DEFINE(ozmStatus, ozmsCompare_8u)(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult) {
    return ozm::checkedCompare(pSrc1, pSrc2, len, pResult, [](const uint8_t* a, const uint8_t* b, int32_t n) {
        return OZM_BY_LEVEL(ozm::compare_8u)(a, b, n);
    });
}

OZM_DEFINE(ozmStatus, ozmsCompare_16u)(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult) {
    return ozm::checkedCompare(pSrc1, pSrc2, len, pResult, [](const uint16_t* a, const uint16_t* b, int32_t n) {
        return OZM_BY_LEVEL(ozm::compare_16u)(a, b, n);
    });
}

OZM_DEFINE(ozmStatus, ozmsEqual_8u)(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult) {
    return ozm::checkedCompare(pSrc1, pSrc2, len, pResult, [](const uint8_t* a, const uint8_t* b, int32_t n) {
        return OZM_BY_LEVEL(ozm::equal_8u)(a, b, n);
    });
}

OZM_DEFINE(ozmStatus, ozmsEqual_16u)(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult) {
    return ozm::checkedCompare(pSrc1, pSrc2, len, pResult, [](const uint16_t* a, const uint16_t* b, int32_t n) {
        return OZM_BY_LEVEL(ozm::equal_16u)(a, b, n);
    });
}
