// SSE2 single-unit search kernels (to be vectorised; they forward to the reference for now).
#include "search/find_char.h"

namespace ozm {

int32_t findC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch) { return findC_8u_scalar(pSrc, len, ch); }
int32_t findRevC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch) { return findRevC_8u_scalar(pSrc, len, ch); }
int32_t findC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch) { return findC_16u_scalar(pSrc, len, ch); }
int32_t findRevC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch) { return findRevC_16u_scalar(pSrc, len, ch); }

}  // namespace ozm
