// libFuzzer harness for the regular-expression compiler and matcher. An input is one flags byte
// (option letters g i m s x and the subject format), the pattern up to a zero byte, and the
// subject. Every pattern that compiles is searched for its first match and for all matches with
// room for 1 and for 16 records; the records must lie inside the subject and the status must be
// one the search can give. The subject sits in a heap block of its exact size, so AddressSanitizer
// reports any read outside it.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ozmbq.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void search(ozmRegExpState* state, const uint8_t* subject, int32_t len, int32_t capacity) {
    std::vector<ozmRegExpFind> finds(static_cast<size_t>(capacity));
    int32_t n = capacity;
    ozmStatus st = ozmsRegExpFind_8u(subject, len, state, finds.data(), &n);
    check(st == ozmOk || st == ozmWrnFindTruncated || st == ozmErrMatchLimit);
    check(n >= 0 && n <= capacity);
    if (st == ozmErrMatchLimit) check(n == 0);
    for (int32_t i = 0; i < n; ++i) {
        if (finds[i].pMatch == nullptr) {
            check(finds[i].matchLen == -1);
        } else {
            check(finds[i].pMatch >= subject && finds[i].matchLen >= 0 &&
                  finds[i].pMatch + finds[i].matchLen <= subject + len);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 512) return 0;
    const uint8_t flags = data[0];
    const uint8_t* rest = data + 1;
    size_t restLen = size - 1;
    const uint8_t* zero = static_cast<const uint8_t*>(memchr(rest, 0, restLen));
    size_t patternLen = zero != nullptr ? static_cast<size_t>(zero - rest) : restLen;
    std::string pattern(reinterpret_cast<const char*>(rest), patternLen);
    std::string options;
    if (flags & 1) options += 'g';
    if (flags & 2) options += 'i';
    if (flags & 4) options += 'm';
    if (flags & 8) options += 's';
    if (flags & 16) options += 'x';
    int32_t blockSize = 0;
    if (ozmsRegExpGetSize(pattern.c_str(), &blockSize) != ozmOk) return 0;
    void* block = malloc(static_cast<size_t>(blockSize));
    auto* state = static_cast<ozmRegExpState*>(block);
    int32_t errOffset = 0;
    if (ozmsRegExpInit(pattern.c_str(), options.c_str(), state, &errOffset) == ozmOk) {
        ozmsRegExpSetFormat((flags & 32) != 0 ? ozmRegExpFormatBytes : ozmRegExpFormatUTF8, state);
        if (flags & 64) ozmsRegExpSetMatchLimit(50, state);
        size_t subjectLen = zero != nullptr ? restLen - patternLen - 1 : 0;
        uint8_t* subject = new uint8_t[subjectLen];
        if (subjectLen != 0) memcpy(subject, zero + 1, subjectLen);
        search(state, subject, static_cast<int32_t>(subjectLen), 1);
        search(state, subject, static_cast<int32_t>(subjectLen), 16);
        delete[] subject;
    }
    free(block);
    return 0;
}
