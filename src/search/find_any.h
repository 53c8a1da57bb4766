// Character-set search kernels. Each returns the index of the first (last) unit of
// pSrc[0 .. len-1] that equals some member of pSet[0 .. setLen-1], or -1; len and setLen are at
// least 0 and the pointers valid. No kernel reads outside the string or the set.
#pragma once

#include <stdint.h>

namespace ozm {

// Naive double loops: the reference every other kernel is tested against.
int32_t findCAny_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t findRevCAny_8u_scalar(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t findCAny_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
int32_t findRevCAny_16u_scalar(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);

// Baseline kernels (SSE2 on x86, scalar in the portable build): flag tables for large sets,
// broadcast comparisons otherwise. The 16-bit ones take 64 KiB of stack for large sets.
int32_t findCAny_8u_base(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t findRevCAny_8u_base(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t findCAny_16u_base(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
int32_t findRevCAny_16u_base(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);

// The 16-bit baseline kernels clear and mark a 65,536-entry flag table only when the string is
// long enough for that to beat comparing every block with every member.
inline bool findAny16uUsesTable(int32_t len, int32_t setLen) {
    if (len >= 32768) return setLen >= 10;
    if (len >= 16384) return setLen >= 18;
    if (len >= 8192) return setLen >= 24;
    if (len >= 4096) return setLen >= 58;
    return false;
}

// Otherwise, large sets on shorter strings: a table of one bit per unit value (8 KiB) when its
// clearing and marking cost less than comparing every block with every member (about one
// compare per eight units and member against one lookup per unit).
inline bool findAny16uUsesBits(int32_t len, int32_t setLen) {
    return setLen >= 10 && int64_t(len) * (setLen - 20) >= 4800 + 32 * int64_t(setLen);
}

// The wide kernels compare a block with many members at a time, so the tables pay only for
// larger sets; every string and set they hand to the baseline kernel takes one of its tables.
static inline bool findAny16uWideUsesTable(int32_t len, int32_t setLen) {
    if (len >= 32768 && setLen >= 64) return true;
    if (len >= 8192 && setLen >= 160) return true;
    return (setLen >= 64 && len >= 256) || (setLen >= 128 && len >= 128);
}

// Largest sets the string-compare kernels take: five 16-byte registers.
constexpr int32_t kFindAnyMaxSse42Set8u = 80;
constexpr int32_t kFindAnyMaxSse42Set16u = 40;

#if OZM_X86
// SSE4.2 string-compare kernels (equal-any); only behind the core library's feature answer.
// setLen is 1 .. kFindAnyMaxSse42Set8u (16u: 1 .. kFindAnyMaxSse42Set16u).
int32_t findCAny_8u_sse42(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t findRevCAny_8u_sse42(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t findCAny_16u_sse42(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
int32_t findRevCAny_16u_sse42(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
// Strings of 1 to shortset::kMaxBytes bytes with sets of 1 to kFindAnyShortMaxSet8u members.
int32_t findCAny_8u_sse42_short(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t findRevCAny_8u_sse42_short(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
#endif

// The exports search byte strings of at most 64 bytes with sets of up to this many members by
// the 128-bit kernels, without asking for the kernel level: a short call would spend more on the
// question and a wide kernel's set-up than on the search.
constexpr int32_t kFindAnyShortMaxSet8u = 16;

#if OZM_WIDE
// AVX2 and AVX-512 kernels, any set size (setLen, len >= 1); only behind the core library's
// level answer.
int32_t findCAny_8u_avx2(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t findRevCAny_8u_avx2(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t findCAny_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
int32_t findRevCAny_16u_avx2(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
int32_t findCAny_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t findRevCAny_8u_avx512(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen);
int32_t findCAny_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
int32_t findRevCAny_16u_avx512(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen);
#endif

}  // namespace ozm
