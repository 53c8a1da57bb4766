// ozmsCompare_*, ozmsEqual_*: argument checks, then one kernel.
#include "case/compare.h"

#include "entry_decls.h"
#include "frame/entry.h"

OZM_DEFINE(ozmStatus, ozmsCompare_8u)(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult) {
    return ozm::checkedCompare(pSrc1, pSrc2, len, pResult, ozm::compare_8u);
}

OZM_DEFINE(ozmStatus, ozmsCompare_16u)(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult) {
    return ozm::checkedCompare(pSrc1, pSrc2, len, pResult, ozm::compare_16u);
}

OZM_DEFINE(ozmStatus, ozmsEqual_8u)(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult) {
    return ozm::checkedCompare(pSrc1, pSrc2, len, pResult, ozm::equal_8u);
}

OZM_DEFINE(ozmStatus, ozmsEqual_16u)(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult) {
    return ozm::checkedCompare(pSrc1, pSrc2, len, pResult, ozm::equal_16u);
}
