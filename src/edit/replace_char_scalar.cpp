// Scalar single-unit replacement: the portable build, the vector kernels' short paths and the
// tests' oracle.
#include "edit/replace_char.h"

#include <string.h>

namespace ozm {

namespace {

// Units are read and written through memcpy: 16-bit strings may sit at odd addresses.
template <typename Unit>
void replaceUnits(const Unit* pSrc, Unit* pDst, int32_t len, Unit oldVal, Unit newVal) {
    for (int32_t i = 0; i < len; ++i) {
        Unit unit;
        memcpy(&unit, pSrc + i, sizeof unit);
        if (unit == oldVal) unit = newVal;
        memcpy(pDst + i, &unit, sizeof unit);
    }
}

}  // namespace

void replaceC_8u_scalar(const uint8_t* pSrc, uint8_t* pDst, int32_t len, uint8_t oldVal, uint8_t newVal) {
    replaceUnits(pSrc, pDst, len, oldVal, newVal);
}

void replaceC_16u_scalar(const uint16_t* pSrc, uint16_t* pDst, int32_t len, uint16_t oldVal, uint16_t newVal) {
    replaceUnits(pSrc, pDst, len, oldVal, newVal);
}

}  // namespace ozm
