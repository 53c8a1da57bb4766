// Fuzzes pattern compilation. Input: the pattern, then optionally a zero byte and the options
// string (without one the options pointer is null).
//
// Each pattern is compiled three ways: into a block of exactly ozmsRegExpGetSize bytes that ends
// where its allocation ends (any access past it hits the sanitizer's redzone), into a block at
// the start of a larger allocation whose slack must stay untouched, and through
// ozmsRegExpInitAlloc. The three must agree on the status and the error offset, and since a
// compiled block is position independent, the first two blocks (filled alike beforehand) must be
// identical byte for byte.
#include <stdint.h>
#include <string.h>

#include "fuzz_support.h"

namespace {

constexpr size_t kMaxPattern = 4096;
constexpr size_t kSlack = 256;
constexpr uint8_t kFill = 0x5A;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!ozmfuzz::compilerBuilt()) return 0;
    ozmfuzz::Reader in(data, size);
    const std::string pattern = in.field(kMaxPattern);
    const bool hasOptions = in.terminated();
    const std::string optionsText = in.field(64);
    const char* options = hasOptions ? optionsText.c_str() : nullptr;

    int32_t blockSize = -1;
    FUZZ_CHECK(ozmsRegExpGetSize(pattern.c_str(), &blockSize) == ozmOk, "get size failed");
    FUZZ_CHECK(blockSize == static_cast<int32_t>(20 * pattern.size() + 40052), "size %d for %zu bytes",
               blockSize, pattern.size());

    ozmfuzz::FlushBlock flush(static_cast<size_t>(blockSize), kFill);
    int32_t flushOffset = -7777;
    const ozmStatus flushStatus = ozmsRegExpInit(pattern.c_str(), options, flush.as<ozmRegExpState>(), &flushOffset);
    FUZZ_CHECK(ozmfuzz::isCompileStatus(flushStatus), "status %d", flushStatus);
    if (flushStatus == ozmOk) {
        FUZZ_CHECK(flushOffset == -7777, "error offset written on success");
    } else if (flushStatus == ozmErrRegExpOption) {
        FUZZ_CHECK(flushOffset == 0, "options error at offset %d", flushOffset);
    } else if (flushStatus != ozmErrLength) {
        FUZZ_CHECK(flushOffset >= 0 && static_cast<size_t>(flushOffset) <= pattern.size(),
                   "error offset %d outside a pattern of %zu bytes", flushOffset, pattern.size());
    }

    ozmfuzz::FlushBlock padded(static_cast<size_t>(blockSize) + kSlack, kFill);
    int32_t paddedOffset = -7777;
    const ozmStatus paddedStatus =
        ozmsRegExpInit(pattern.c_str(), options, padded.as<ozmRegExpState>(), &paddedOffset);
    FUZZ_CHECK(paddedStatus == flushStatus && paddedOffset == flushOffset, "second compile gave %d at %d, first %d at %d",
               paddedStatus, paddedOffset, flushStatus, flushOffset);
    for (size_t i = 0; i < kSlack; i++) {
        FUZZ_CHECK(padded.data()[blockSize + i] == kFill, "byte %zu past the block written", i);
    }
    if (flushStatus == ozmOk) {
        FUZZ_CHECK(memcmp(flush.data(), padded.data(), static_cast<size_t>(blockSize)) == 0,
                   "two compilations of one pattern differ");
        // Recompiling into a used block is a plain re-initialisation. (Its bytes may differ from
        // a fresh compilation's in node words that the node kinds do not use, which carry over
        // whatever the block held.)
        int32_t againOffset = -7777;
        FUZZ_CHECK(ozmsRegExpInit(pattern.c_str(), options, padded.as<ozmRegExpState>(), &againOffset) == ozmOk,
                   "recompilation failed");
    }

    ozmRegExpState* allocated = reinterpret_cast<ozmRegExpState*>(&padded);  // must be overwritten
    int32_t allocOffset = -7777;
    const ozmStatus allocStatus = ozmsRegExpInitAlloc(pattern.c_str(), options, &allocated, &allocOffset);
    FUZZ_CHECK(allocStatus == flushStatus, "InitAlloc gave %d, Init %d", allocStatus, flushStatus);
    if (allocStatus == ozmOk) {
        FUZZ_CHECK(allocated != nullptr, "no block from a successful InitAlloc");
        ozmsRegExpFree(allocated);
    } else {
        FUZZ_CHECK(allocated == nullptr, "failed InitAlloc left a block");
        if (allocStatus != ozmErrLength) FUZZ_CHECK(allocOffset == flushOffset, "InitAlloc error offset differs");
    }
    return 0;
}
