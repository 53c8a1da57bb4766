// ozmsInsert_*, ozmsInsert_*_I, ozmsRemove_*, ozmsRemove_*_I: insert a string at a position, or
// remove a stretch, into a separate destination or in place.
#include "edit/edit_units.h"
#include "entry_decls.h"
#include "frame/entry.h"

namespace {

// True when [startIndex, startIndex + removeLen) lies inside a string of len units; the sum is
// taken in 64 bits, so a sum past the 32-bit range is rejected like any range past the end.
inline bool removalFits(int32_t len, int32_t startIndex, int32_t removeLen) {
    // With startIndex 2147483647 and removeLen 1 the 64-bit sum is 2147483648, above any len; a
    // 32-bit sum could wrap to a negative value and pass. The callers rule out negative arguments
    // first, since a negative removeLen could also slip under len.
    return static_cast<int64_t>(startIndex) + removeLen <= len;
}

// Builds the result in three pieces: the head before startIndex, the tail shifted right by
// insertLen, then pInsert in the gap. Inserting "XY" into "abcd" at 1 puts "a" at 0, "bcd" at 3
// and "XY" at 1, giving "aXYbcd". pDst needs room for srcLen + insertLen units.
template <typename Unit>
ozmStatus insert(const Unit* pSrc, int32_t srcLen, const Unit* pInsert, int32_t insertLen, Unit* pDst,
                 int32_t startIndex) {
    if (pSrc == nullptr || pInsert == nullptr || pDst == nullptr) return ozmErrNullPtr;
    // startIndex may equal srcLen: the tail is then empty and the insertion becomes an append.
    if (srcLen < 0 || insertLen < 0 || startIndex < 0 || startIndex > srcLen) return ozmErrLength;
    if (insertLen == 0) return ozmOk;
    ozm::CallLevel level;
    ozm::copyUnits(pSrc, pDst, startIndex, level);
    // The tail goes first, with the overlap-safe move, so that pDst may be pSrc itself.
    ozm::moveUnits(pSrc + startIndex, pDst + startIndex + insertLen, srcLen - startIndex, level);
    ozm::copyUnits(pInsert, pDst + startIndex, insertLen, level);
    return ozmOk;
}

// Opens a gap in the caller's buffer and fills it. The capacity of pSrcDst is not known here, so
// the caller must provide room for *pLen + insertLen units. *pLen changes only on success.
template <typename Unit>
ozmStatus insertInPlace(const Unit* pInsert, int32_t insertLen, Unit* pSrcDst, int32_t* pLen, int32_t startIndex) {
    if (pInsert == nullptr || pSrcDst == nullptr || pLen == nullptr) return ozmErrNullPtr;
    if (insertLen < 0) return ozmErrLength;
    const int32_t len = *pLen;
    if (len < 0 || startIndex < 0 || startIndex > len) return ozmErrLength;
    // The new length must be representable in *pLen.
    if (static_cast<int64_t>(len) + insertLen > INT32_MAX) return ozmErrLength;
    if (insertLen == 0) return ozmOk;
    ozm::CallLevel level;
    ozm::moveUnits(pSrcDst + startIndex, pSrcDst + startIndex + insertLen, len - startIndex, level);
    // The tail has already moved by now, so a pInsert that points into the shifted part of pSrcDst
    // would read changed units.
    ozm::copyUnits(pInsert, pSrcDst + startIndex, insertLen, level);
    *pLen = len + insertLen;
    return ozmOk;
}

// Joins the head and the tail around the removed stretch. Both go through plain copies rather than
// the overlap-safe move, so pDst should be a separate buffer; removeInPlace serves the other case.
template <typename Unit>
ozmStatus remove(const Unit* pSrc, int32_t srcLen, Unit* pDst, int32_t startIndex, int32_t removeLen) {
    if (pSrc == nullptr || pDst == nullptr) return ozmErrNullPtr;
    // A negative srcLen needs no test of its own: the sum of two non-negative values can never be
    // at most a negative length.
    if (removeLen < 0 || startIndex < 0 || !removalFits(srcLen, startIndex, removeLen)) return ozmErrLength;
    // Cannot overflow, as removalFits has just bounded the sum by srcLen.
    const int32_t tailStart = startIndex + removeLen;
    ozm::CallLevel level;
    ozm::copyUnits(pSrc, pDst, startIndex, level);
    ozm::copyUnits(pSrc + tailStart, pDst + startIndex, srcLen - tailStart, level);
    return ozmOk;
}

template <typename Unit>
ozmStatus removeInPlace(Unit* pSrcDst, int32_t* pLen, int32_t startIndex, int32_t removeLen) {
    if (pSrcDst == nullptr || pLen == nullptr) return ozmErrNullPtr;
    if (removeLen < 0) return ozmErrLength;
    const int32_t len = *pLen;
    if (len < 0 || startIndex < 0 || !removalFits(len, startIndex, removeLen)) return ozmErrLength;
    const int32_t tailStart = startIndex + removeLen;
    ozm::CallLevel level;
    // Source and destination overlap whenever the tail is longer than removeLen, hence the move.
    // Removing 2 units at 1 from "abcdef" moves "def" to 1 and sets *pLen to 4; the old "ef" stays
    // behind the new end.
    ozm::moveUnits(pSrcDst + tailStart, pSrcDst + startIndex, len - tailStart, level);
    *pLen = len - removeLen;
    return ozmOk;
}

}  // namespace

OZM_DEFINE(ozmStatus, ozmsInsert_8u)(const uint8_t* pSrc, int32_t srcLen, const uint8_t* pInsert, int32_t insertLen,
                                     uint8_t* pDst, int32_t startIndex) {
    return insert(pSrc, srcLen, pInsert, insertLen, pDst, startIndex);
}

// Lengths and positions count 16-bit units, not bytes.
OZM_DEFINE(ozmStatus, ozmsInsert_16u)(const uint16_t* pSrc, int32_t srcLen, const uint16_t* pInsert,
                                      int32_t insertLen, uint16_t* pDst, int32_t startIndex) {
    return insert(pSrc, srcLen, pInsert, insertLen, pDst, startIndex);
}

OZM_DEFINE(ozmStatus, ozmsInsert_8u_I)(const uint8_t* pInsert, int32_t insertLen, uint8_t* pSrcDst, int32_t* pLen,
                                       int32_t startIndex) {
    return insertInPlace(pInsert, insertLen, pSrcDst, pLen, startIndex);
}

OZM_DEFINE(ozmStatus, ozmsInsert_16u_I)(const uint16_t* pInsert, int32_t insertLen, uint16_t* pSrcDst,
                                        int32_t* pLen, int32_t startIndex) {
    return insertInPlace(pInsert, insertLen, pSrcDst, pLen, startIndex);
}

OZM_DEFINE(ozmStatus, ozmsRemove_8u)(const uint8_t* pSrc, int32_t srcLen, uint8_t* pDst, int32_t startIndex,
                                     int32_t removeLen) {
    return remove(pSrc, srcLen, pDst, startIndex, removeLen);
}

OZM_DEFINE(ozmStatus, ozmsRemove_16u)(const uint16_t* pSrc, int32_t srcLen, uint16_t* pDst, int32_t startIndex,
                                      int32_t removeLen) {
    return remove(pSrc, srcLen, pDst, startIndex, removeLen);
}

OZM_DEFINE(ozmStatus, ozmsRemove_8u_I)(uint8_t* pSrcDst, int32_t* pLen, int32_t startIndex, int32_t removeLen) {
    return removeInPlace(pSrcDst, pLen, startIndex, removeLen);
}

OZM_DEFINE(ozmStatus, ozmsRemove_16u_I)(uint16_t* pSrcDst, int32_t* pLen, int32_t startIndex, int32_t removeLen) {
    return removeInPlace(pSrcDst, pLen, startIndex, removeLen);
}
