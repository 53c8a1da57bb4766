// The UTF-16 case table (generated into unicode_case_table.cpp by tools/gen/gen_case_table.py):
// kCaseBlockStart[u >> 6] is the start of u's 64-entry block in kCaseBlocks, whose entry
// (start | (u & 63)) numbers u's record in kCaseRecords. Record bits: 20 = has an uppercase,
// 21 = has a lowercase, 22-31 = signed case difference d (lowercase u + d, uppercase u - d).
// Bits 0-19 are not read.
#pragma once

#include <stdint.h>

#include "frame/entry.h"

namespace ozm {

// Hidden, so that the kernels address the table directly rather than through the GOT.
extern OZM_HIDDEN const uint16_t kCaseBlockStart[1024];
extern OZM_HIDDEN const uint8_t kCaseBlocks[];
extern OZM_HIDDEN const int32_t kCaseRecords[];
// The same blocks as amounts to add modulo 65,536: u's lowercase is u + kCaseLowerAdd[i], its
// uppercase u + kCaseUpperAdd[i], with i = kCaseBlockStart[u >> 6] | (u & 63); 0 where unmapped.
// 64-byte aligned, so each block's 64 amounts fill two aligned 64-byte vectors.
extern OZM_HIDDEN const uint16_t kCaseLowerAdd[];
extern OZM_HIDDEN const uint16_t kCaseUpperAdd[];

constexpr int32_t kCaseHasUpper = 1 << 20;
constexpr int32_t kCaseHasLower = 1 << 21;

// Static: the kernels built for the wider instruction sets include these too, and no copy of
// theirs may stand in for another file's.
static inline int32_t caseRecord(uint16_t u) { return kCaseRecords[kCaseBlocks[kCaseBlockStart[u >> 6] | (u & 63)]]; }

// The difference to add for the lowercase (to subtract for the uppercase), 0 when unmapped.
static inline int32_t lowerDelta(uint16_t u) {
    int32_t r = caseRecord(u);
    return (r & kCaseHasLower) ? (r >> 22) : 0;
}
static inline int32_t upperDelta(uint16_t u) {
    int32_t r = caseRecord(u);
    return (r & kCaseHasUpper) ? (r >> 22) : 0;
}
static inline uint16_t lowerUnit(uint16_t u) { return static_cast<uint16_t>(u + lowerDelta(u)); }
static inline uint16_t upperUnit(uint16_t u) { return static_cast<uint16_t>(u - upperDelta(u)); }

}  // namespace ozm
