// Internal memory primitives: copy (no overlap), move (any overlap) and zero fill.
// Argument order is source, destination, count. Each checks its arguments and returns
// ozmErrNullPtr for a null pointer, ozmErrSize for a count below 1 (nothing touched), else ozmOk.
#pragma once

#include <stdint.h>

#include "frame/core.h"
#include "ozmbq.h"

ozmStatus ownCopy_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len);
// Counts above 0x3FFFFFFF units are copied in pieces, so every count is accepted.
ozmStatus ownCopy_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len);
ozmStatus ownMove_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len);
// len at most 0x3FFFFFFF (the byte count must fit a signed 32-bit value); larger: ozmErrSize.
ozmStatus ownMove_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len);
ozmStatus ownZero_8u(uint8_t* pDst, int32_t len);

// The same primitives for calls that run several of them: the level is asked through `level`,
// at most once for the whole call, and only by a primitive that goes beyond the inline forms.
ozmStatus ownCopy_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len, ozm::CallLevel& level);
ozmStatus ownCopy_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len, ozm::CallLevel& level);
ozmStatus ownMove_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len, ozm::CallLevel& level);
ozmStatus ownMove_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len, ozm::CallLevel& level);
ozmStatus ownZero_8u(uint8_t* pDst, int32_t len, ozm::CallLevel& level);
