// Reference range shift, one unit at a time: the oracle of the vector
// kernels and the kernels of the portable build.
#include "case/latin_case.h"
#include "frame/units.h"

namespace ozm {
namespace {

template <typename Unit>
void shiftUnits(const Unit* src, Unit* dst, int32_t len, Unit lo, Unit hi, Unit delta) {
    for (int32_t i = 0; i < len; ++i) {
        Unit u = loadUnit(src + i);
        storeUnit(dst + i, (u >= lo && u <= hi) ? static_cast<Unit>(u + delta) : u);
    }
}

}  // namespace

void shiftRange_8u_scalar(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t lo, uint8_t hi, uint8_t delta) {
    shiftUnits(src, dst, len, lo, hi, delta);
}
void shiftRange_16u_scalar(const uint16_t* src, uint16_t* dst, int32_t len, uint16_t lo, uint16_t hi, uint16_t delta) {
    shiftUnits(src, dst, len, lo, hi, delta);
}

#if !OZM_X86
void shiftRange_8u(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t lo, uint8_t hi, uint8_t delta) {
    shiftUnits(src, dst, len, lo, hi, delta);
}
void shiftRange_16u(const uint16_t* src, uint16_t* dst, int32_t len, uint16_t lo, uint16_t hi, uint16_t delta) {
    shiftUnits(src, dst, len, lo, hi, delta);
}
#endif

}  // namespace ozm
