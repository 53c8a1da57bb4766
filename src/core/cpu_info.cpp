// Processor queries through CPUID; on other architectures both answer "nothing".
#include "core/cpu_info.h"

#include <string.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define OZM_HAVE_CPUID 1
#endif

namespace ozm::core {

int32_t cappedLevel(int32_t widest, const char* cap) {
    if (cap == nullptr) return widest;
    int32_t limit;
    if (strcmp(cap, "sse2") == 0) {
        limit = 0;
    } else if (strcmp(cap, "avx2") == 0) {
        limit = 1;
    } else if (strcmp(cap, "avx512") == 0) {
        limit = 3;  // the widest AVX-512 level the processor has, with or without VBMI2
    } else {
        return widest;
    }
    return limit < widest ? limit : widest;
}

#if OZM_HAVE_CPUID

bool cpuHasSse42() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    return (c & bit_SSE4_2) != 0;
}

namespace {

// XCR0 through XGETBV; only valid when CPUID says OSXSAVE. The encoding is spelled out so that
// the file needs no -mxsave.
uint64_t readXcr0() {
    unsigned lo, hi;
    __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(lo), "=d"(hi) : "c"(0));
    return (uint64_t(hi) << 32) | lo;
}

}  // namespace

int32_t cpuWidestLevel() {
    unsigned a, b, c, d;
    if (__get_cpuid_max(0, nullptr) < 7) return 0;
    __cpuid(1, a, b, c, d);
    const bool osxsave = (c & bit_OSXSAVE) != 0, avx = (c & bit_AVX) != 0;
    if (!osxsave || !avx) return 0;
    const uint64_t xcr0 = readXcr0();
    const uint64_t ymmState = 0x6;     // SSE and AVX state
    const uint64_t zmmState = 0xE0;    // opmask, upper halves of ZMM0-15, ZMM16-31
    if ((xcr0 & ymmState) != ymmState) return 0;
    __cpuid_count(7, 0, a, b, c, d);
    const bool avx2 = (b & bit_AVX2) != 0, bmi1 = (b & bit_BMI) != 0, bmi2 = (b & bit_BMI2) != 0;
    if (!avx2 || !bmi1 || !bmi2) return 0;
    const bool avx512 = (b & bit_AVX512F) != 0 && (b & bit_AVX512BW) != 0 && (b & bit_AVX512VL) != 0;
    if (!avx512 || (xcr0 & zmmState) != zmmState) return 1;
    // The byte permutes (VBMI) and byte compresses and expands (VBMI2) use no other register
    // state than AVX-512's.
    const bool vbmi = (c & bit_AVX512VBMI) != 0, vbmi2 = (c & bit_AVX512VBMI2) != 0;
    return vbmi && vbmi2 ? 3 : 2;
}

namespace {

// Walks a deterministic cache-parameters leaf (4 on Intel, 0x8000001D on AMD): each subleaf
// describes one cache until the type field reads 0.
int64_t largestFromLeaf(unsigned leaf) {
    int64_t largest = 0;
    for (unsigned sub = 0; sub < 16; ++sub) {
        unsigned a, b, c, d;
        __cpuid_count(leaf, sub, a, b, c, d);
        unsigned type = a & 0x1F;
        if (type == 0) break;
        if (type == 2) continue;  // instruction cache
        int64_t ways = ((b >> 22) & 0x3FF) + 1;
        int64_t partitions = ((b >> 12) & 0x3FF) + 1;
        int64_t lineSize = (b & 0xFFF) + 1;
        int64_t sets = int64_t(c) + 1;
        int64_t size = ways * partitions * lineSize * sets;
        if (size > largest) largest = size;
    }
    return largest;
}

}  // namespace

int64_t cpuLargestCacheBytes() {
    unsigned maxLeaf = __get_cpuid_max(0, nullptr);
    unsigned maxExt = __get_cpuid_max(0x80000000u, nullptr);
    int64_t largest = 0;
    if (maxLeaf >= 4) largest = largestFromLeaf(4);
    if (largest == 0 && maxExt >= 0x8000001Du) largest = largestFromLeaf(0x8000001Du);
    if (largest == 0 && maxExt >= 0x80000006u) {
        unsigned a, b, c, d;
        __cpuid(0x80000006u, a, b, c, d);
        int64_t l2 = int64_t(c >> 16) * 1024;
        int64_t l3 = int64_t(d >> 18) * 512 * 1024;
        largest = l3 > l2 ? l3 : l2;
    }
    return largest;
}

#else

bool cpuHasSse42() { return false; }
int32_t cpuWidestLevel() { return 0; }
int64_t cpuLargestCacheBytes() { return 0; }

#endif

}  // namespace ozm::core
