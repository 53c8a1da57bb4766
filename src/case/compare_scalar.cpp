// Reference compare and equality: one unit at a time. The test oracle of the vector kernels and
// the kernels of the portable build.
#include "case/compare.h"
#include "frame/units.h"

namespace ozm {
namespace {

// Returns the gap between the first unequal pair, widened to int32_t before subtracting, so 0x00
// against 0xFF gives -255 rather than a wrapped byte.
template <typename Unit>
int32_t compareUnits(const Unit* a, const Unit* b, int32_t len) {
    // A zero or negative len skips the loop: nothing is read and the result is 0.
    for (int32_t i = 0; i < len; ++i)
        if (loadUnit(a + i) != loadUnit(b + i))
            return static_cast<int32_t>(loadUnit(a + i)) - static_cast<int32_t>(loadUnit(b + i));
    return 0;
}

// Here 1 means equal, the opposite sense to compareUnits; an empty input counts as equal.
template <typename Unit>
int32_t equalUnits(const Unit* a, const Unit* b, int32_t len) {
    for (int32_t i = 0; i < len; ++i)
        if (loadUnit(a + i) != loadUnit(b + i)) return 0;
    return 1;
}

}  // namespace

// The pointer type selects Unit, and len counts units, not bytes.
int32_t compare_8u_scalar(const uint8_t* a, const uint8_t* b, int32_t len) { return compareUnits(a, b, len); }
int32_t compare_16u_scalar(const uint16_t* a, const uint16_t* b, int32_t len) { return compareUnits(a, b, len); }
int32_t equal_8u_scalar(const uint8_t* a, const uint8_t* b, int32_t len) { return equalUnits(a, b, len); }
int32_t equal_16u_scalar(const uint16_t* a, const uint16_t* b, int32_t len) { return equalUnits(a, b, len); }

#if !OZM_X86
// The SSE2 file defines these same unsuffixed names, so the guard prevents duplicate definitions
// on x86.
int32_t compare_8u(const uint8_t* a, const uint8_t* b, int32_t len) { return compareUnits(a, b, len); }
int32_t compare_16u(const uint16_t* a, const uint16_t* b, int32_t len) { return compareUnits(a, b, len); }
int32_t equal_8u(const uint8_t* a, const uint8_t* b, int32_t len) { return equalUnits(a, b, len); }
int32_t equal_16u(const uint16_t* a, const uint16_t* b, int32_t len) { return equalUnits(a, b, len); }
#endif

}  // namespace ozm
