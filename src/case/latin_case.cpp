// The eight Latin case conversions: argument checks, then the range-shift kernel of their width
// with A-Z and +0x20 (lowercase) or a-z and -0x20 (uppercase), at the level granted.
#include "frame/core.h"
#include "case/latin_case.h"

#include "entry_decls.h"
#include "frame/entry.h"

namespace {

template <typename Unit>
using ShiftKernel = void (*)(const Unit*, Unit*, int32_t, Unit, Unit, Unit);

// The macro pastes the level suffixes onto the name, so it needs the kernel's literal name, not a
// pointer or template argument.
inline ShiftKernel<uint8_t> shiftKernel8() { return OZM_BY_LEVEL(ozm::shiftRange_8u); }
inline ShiftKernel<uint16_t> shiftKernel16() { return OZM_BY_LEVEL(ozm::shiftRange_16u); }

// Choose runs only after both checks, so a rejected call never asks for the level. A null pointer
// is reported ahead of a negative length, and even when len is 0; a zero length with valid
// pointers returns ozmOk.
template <typename Unit, ShiftKernel<Unit> (*Choose)()>
ozmStatus convert(const Unit* pSrc, Unit* pDst, int32_t len, bool lower) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    if (len < 0) return ozmErrLength;
    const ShiftKernel<Unit> Kernel = Choose();
    // Uppercase adds the negated delta modulo the unit width: for bytes it is 0xE0, and 0x61 +
    // 0xE0 wraps to 0x41. Either way a shifted unit leaves the tested range, as the kernels that
    // convert some units twice require.
    if (lower)
        Kernel(pSrc, pDst, len, ozm::kLatinUpperFirst, ozm::kLatinUpperLast, ozm::kLatinCaseDelta);
    else
        Kernel(pSrc, pDst, len, ozm::kLatinLowerFirst, ozm::kLatinLowerLast, static_cast<Unit>(-ozm::kLatinCaseDelta));
    return ozmOk;
}

constexpr auto convert8 = convert<uint8_t, shiftKernel8>;
constexpr auto convert16 = convert<uint16_t, shiftKernel16>;

}  // namespace

OZM_DEFINE(ozmStatus, ozmsLowercaseLatin_8u)(const uint8_t* pSrc, uint8_t* pDst, int32_t len) {
    return convert8(pSrc, pDst, len, true);
}
// The in-place forms pass one pointer as both source and destination, the only overlap the kernels
// allow.
OZM_DEFINE(ozmStatus, ozmsLowercaseLatin_8u_I)(uint8_t* pSrcDst, int32_t len) {
    return convert8(pSrcDst, pSrcDst, len, true);
}
OZM_DEFINE(ozmStatus, ozmsLowercaseLatin_16u)(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    return convert16(pSrc, pDst, len, true);
}
OZM_DEFINE(ozmStatus, ozmsLowercaseLatin_16u_I)(uint16_t* pSrcDst, int32_t len) {
    return convert16(pSrcDst, pSrcDst, len, true);
}
// Units outside a-z are copied unchanged, so byte 0xE9 stays 0xE9.
OZM_DEFINE(ozmStatus, ozmsUppercaseLatin_8u)(const uint8_t* pSrc, uint8_t* pDst, int32_t len) {
    return convert8(pSrc, pDst, len, false);
}
OZM_DEFINE(ozmStatus, ozmsUppercaseLatin_8u_I)(uint8_t* pSrcDst, int32_t len) {
    return convert8(pSrcDst, pSrcDst, len, false);
}
OZM_DEFINE(ozmStatus, ozmsUppercaseLatin_16u)(const uint16_t* pSrc, uint16_t* pDst, int32_t len) {
    return convert16(pSrc, pDst, len, false);
}
OZM_DEFINE(ozmStatus, ozmsUppercaseLatin_16u_I)(uint16_t* pSrcDst, int32_t len) {
    return convert16(pSrcDst, pSrcDst, len, false);
}
