// Scalar memory kernels: plain loops, the portable build and the oracle of the vector kernels.
#include "frame/memory_kernels.h"

namespace ozm {

void copy_8u_scalar(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    for (size_t i = 0; i < len; ++i) pDst[i] = pSrc[i];
}

// Forward when the source lies above the destination, backward otherwise, so that every source
// byte is read before the move can overwrite it.
void move_8u_scalar(const uint8_t* pSrc, uint8_t* pDst, size_t len) {
    if (pSrc == pDst) return;
    if (pSrc > pDst) {
        for (size_t i = 0; i < len; ++i) pDst[i] = pSrc[i];
    } else {
        for (size_t i = len; i > 0; --i) pDst[i - 1] = pSrc[i - 1];
    }
}

void zero_8u_scalar(uint8_t* pDst, size_t len) {
    for (size_t i = 0; i < len; ++i) pDst[i] = 0;
}

}  // namespace ozm
