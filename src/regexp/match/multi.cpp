// The multi-pattern table: ozmsRegExpMultiGetSize, ozmsRegExpMultiInit, ozmsRegExpMultiInitAlloc,
// ozmsRegExpMultiAdd, ozmsRegExpMultiDelete, ozmsRegExpMultiModify and ozmsRegExpMultiFind_8u
// (ozmsRegExpMultiFree is ozmsRegExpFree). The table stores addresses of patterns that the
// caller compiled and owns, under caller-chosen nonzero ids, and searches a subject with each in
// slot order, one result record per slot.
//
// Layout: a header of (capacity, pattern array address, id array address) followed by the
// pattern array (null marks a free slot) and the id array (0 in a free slot): 12 + 8 x capacity
// bytes on 32-bit targets, 24 + 12 x capacity on 64-bit ones (the capacity word is padded to the
// pointers' alignment).
#include <stddef.h>
#include <stdint.h>

#include "entry_decls.h"
#include "frame/core.h"
#include "frame/entry.h"
#include "frame/memory.h"
#include "regexp/match/driver.h"

namespace ozm {
namespace {

struct MultiHeader {
    uint32_t capacity;
    ozmRegExpState** patterns;
    uint32_t* ids;
};
static_assert(sizeof(MultiHeader) == (sizeof(void*) == 8 ? 24 : 12), "header layout");

constexpr size_t slotBytes = sizeof(ozmRegExpState*) + sizeof(uint32_t);

// The table's size in bytes, or -1 when it would not fit a signed 32-bit count.
int32_t tableSize(uint32_t maxNum) {
    if (maxNum > (INT32_MAX - sizeof(MultiHeader)) / slotBytes) return -1;
    return static_cast<int32_t>(sizeof(MultiHeader) + slotBytes * maxNum);
}

MultiHeader* table(ozmRegExpMultiState* pMultiState) { return reinterpret_cast<MultiHeader*>(pMultiState); }

void initTable(ozmRegExpMultiState* pMultiState, uint32_t maxNum) {
    MultiHeader* header = table(pMultiState);
    header->patterns = reinterpret_cast<ozmRegExpState**>(header + 1);
    header->ids = reinterpret_cast<uint32_t*>(header->patterns + maxNum);
    // Both arrays in one fill: a null pointer is all zero bits on every target built.
    ownZero_8u(reinterpret_cast<uint8_t*>(header->patterns), static_cast<int32_t>(slotBytes * maxNum));
    header->capacity = maxNum;
}

// The lowest slot holding the id, or -1.
int64_t slotOf(const MultiHeader* header, uint32_t id) {
    for (uint32_t slot = 0; slot < header->capacity; ++slot)
        if (header->ids[slot] == id) return slot;
    return -1;
}

}  // namespace
}  // namespace ozm

using namespace ozm;

OZM_DEFINE(ozmStatus, ozmsRegExpMultiGetSize)(uint32_t maxNum, int32_t* pSize) {
    if (pSize == nullptr) return ozmErrNullPtr;
    const int32_t size = tableSize(maxNum);
    if (maxNum == 0 || size < 0) return ozmErrSize;
    *pSize = size;
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsRegExpMultiInit)(ozmRegExpMultiState* pMultiState, uint32_t maxNum) {
    if (pMultiState == nullptr) return ozmErrNullPtr;
    if (maxNum == 0 || tableSize(maxNum) < 0) return ozmErrSize;
    initTable(pMultiState, maxNum);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsRegExpMultiInitAlloc)(ozmRegExpMultiState** ppMultiState, uint32_t maxNum) {
    if (ppMultiState == nullptr) return ozmErrNullPtr;
    const int32_t size = tableSize(maxNum);
    if (maxNum == 0 || size < 0) return ozmErrSize;
    ozmRegExpMultiState* pMultiState = static_cast<ozmRegExpMultiState*>(ownMalloc(size));
    *ppMultiState = pMultiState;
    if (pMultiState == nullptr) return ozmErrNullPtr;
    initTable(pMultiState, maxNum);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsRegExpMultiAdd)(ozmRegExpState* pState, uint32_t id, ozmRegExpMultiState* pMultiState) {
    if (pState == nullptr || pMultiState == nullptr) return ozmErrNullPtr;
    if (id == 0) return ozmErrBadId;
    MultiHeader* header = table(pMultiState);
    for (uint32_t slot = 0; slot < header->capacity; ++slot) {
        if (header->patterns[slot] != nullptr) continue;
        header->patterns[slot] = pState;
        header->ids[slot] = id;
        return ozmOk;
    }
    return ozmErrNoMemory;
}

OZM_DEFINE(ozmStatus, ozmsRegExpMultiDelete)(uint32_t id, ozmRegExpMultiState* pMultiState) {
    if (pMultiState == nullptr) return ozmErrNullPtr;
    if (id == 0) return ozmErrBadId;
    MultiHeader* header = table(pMultiState);
    const int64_t slot = slotOf(header, id);
    if (slot < 0) return ozmErrNotFound;
    header->patterns[slot] = nullptr;
    header->ids[slot] = 0;
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsRegExpMultiModify)(ozmRegExpState* pState, uint32_t id, ozmRegExpMultiState* pMultiState) {
    if (pState == nullptr || pMultiState == nullptr) return ozmErrNullPtr;
    if (id == 0) return ozmErrBadId;
    MultiHeader* header = table(pMultiState);
    const int64_t slot = slotOf(header, id);
    if (slot < 0) return ozmErrNotFound;
    header->patterns[slot] = pState;
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsRegExpMultiFind_8u)(const uint8_t* pSrc, int32_t srcLen, ozmRegExpMultiFind* pMultiFind,
                                              ozmRegExpMultiState* pMultiState) {
    if (pSrc == nullptr || pMultiState == nullptr || pMultiFind == nullptr) return ozmErrNullPtr;
    if (srcLen < 1) return ozmErrSize;
    const MultiHeader* header = table(pMultiState);
    CallLevel level;  // one level for every pattern of the table
    for (uint32_t slot = 0; slot < header->capacity; ++slot) {
        ozmRegExpState* pattern = header->patterns[slot];
        if (pattern == nullptr) continue;  // a free slot's record is not touched
        ozmRegExpMultiFind& record = pMultiFind[slot];
        record.used = 0;
        record.patternId = 0;
        record.status = ozmOk;
        // Each pattern's own failure (a record without room, a block that is no pattern, the
        // match limit) stays in its record and does not stop the others.
        record.status = regexpSearch(pSrc, srcLen, pattern, record.pFind, &record.numFind, 0, level);
        record.patternId = header->ids[slot];
        record.used = 1;
    }
    return ozmOk;
}
