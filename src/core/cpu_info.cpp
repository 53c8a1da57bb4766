// Processor queries through CPUID; on other architectures both answer "nothing".
#include "core/cpu_info.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define OZM_HAVE_CPUID 1
#endif

namespace ozm::core {

#if OZM_HAVE_CPUID

bool cpuHasSse42() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    return (c & bit_SSE4_2) != 0;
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
int64_t cpuLargestCacheBytes() { return 0; }

#endif

}  // namespace ozm::core
