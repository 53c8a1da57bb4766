// Reference Unicode case mapping, one unit at a time through the table.
#include "case/unicode_case.h"
#include "frame/units.h"
#include "case/unicode_case_table.h"

namespace ozm {

void lowercase_16u_scalar(const uint16_t* src, uint16_t* dst, int32_t len) {
    for (int32_t i = 0; i < len; ++i) storeUnit(dst + i, lowerUnit(loadUnit(src + i)));
}

void uppercase_16u_scalar(const uint16_t* src, uint16_t* dst, int32_t len) {
    for (int32_t i = 0; i < len; ++i) storeUnit(dst + i, upperUnit(loadUnit(src + i)));
}

#if !OZM_X86
void lowercase_16u(const uint16_t* src, uint16_t* dst, int32_t len) { lowercase_16u_scalar(src, dst, len); }
void uppercase_16u(const uint16_t* src, uint16_t* dst, int32_t len) { uppercase_16u_scalar(src, dst, len); }
#endif

}  // namespace ozm
