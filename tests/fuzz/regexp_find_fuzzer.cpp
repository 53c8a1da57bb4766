// Fuzzes searching. Input: one control byte, the pattern, a zero byte, the options string, a zero
// byte, then the subject (any bytes, zeros included). Control bit 0 selects the subject format
// (0 bytes, 1 UTF-8), bits 1-2 the record capacity of the small search (1 to 4), bits 3-4 the
// match limit (kept small, so that backtracking stays cheap).
//
// The pattern is compiled twice, without and with the find-all option, and each block searches
// the subject, which ends where its allocation ends, with a small and a large record array.
// Every record must lie inside the subject, slots past the reported count must stay untouched,
// the small array must hold the first records of the large one, a search repeated on the same
// block must give the same answer, and in byte format the first match of find-all must be the
// single-mode match.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

constexpr size_t kMaxPattern = 256;
constexpr size_t kMaxSubject = 64;
constexpr int32_t kLargeCapacity = 64;
const int32_t kMatchLimits[4] = {1, 8, 40, 200};

struct Search {
    ozmStatus status;
    int32_t count;
    std::vector<ozmRegExpFind> records;
};

Search runSearch(const ozmfuzz::FlushBlock& subject, ozmRegExpState* state, int32_t capacity, bool findAll) {
    // One slot more than the capacity, to see that nothing is written past it.
    std::vector<ozmRegExpFind> slots(static_cast<size_t>(capacity) + 1);
    const uint8_t* poison = reinterpret_cast<const uint8_t*>(&slots);
    for (auto& slot : slots) slot = ozmRegExpFind{poison, -7777};
    int32_t count = capacity;
    const uint8_t* src = subject.data();
    const int32_t srcLen = static_cast<int32_t>(subject.size());
    const ozmStatus status = ozmsRegExpFind_8u(src, srcLen, state, slots.data(), &count);

    FUZZ_CHECK(status == ozmOk || status == ozmWrnFindTruncated || status == ozmErrMatchLimit,
               "find returned %d", status);
    FUZZ_CHECK(count >= 0 && count <= capacity, "count %d for capacity %d", count, capacity);
    if (status == ozmErrMatchLimit) FUZZ_CHECK(count == 0, "count %d with the match-limit error", count);
    if (status == ozmWrnFindTruncated) FUZZ_CHECK(count > 0, "truncation warning with no record");
    // A refused search may have filled slots in find-all mode; otherwise nothing past the count.
    const bool mayHaveWritten = status == ozmErrMatchLimit && findAll;
    for (int32_t i = 0; i <= capacity; i++) {
        const ozmRegExpFind& r = slots[static_cast<size_t>(i)];
        if (i >= count) {
            if (!mayHaveWritten || i == capacity) {
                FUZZ_CHECK(r.pMatch == poison && r.matchLen == -7777, "slot %d past the count %d written", i, count);
            }
            continue;
        }
        if (r.pMatch == nullptr) {
            FUZZ_CHECK(r.matchLen == -1, "null record with length %d", r.matchLen);
            continue;
        }
        FUZZ_CHECK(r.matchLen >= 0, "record %d has length %d", i, r.matchLen);
        FUZZ_CHECK(r.pMatch >= src && r.pMatch <= src + srcLen, "record %d starts outside the subject", i);
        FUZZ_CHECK(r.matchLen <= srcLen - (r.pMatch - src), "record %d ends past the subject", i);
    }
    slots.resize(static_cast<size_t>(count));
    return Search{status, count, slots};
}

bool sameRecords(const Search& a, const Search& b) {
    if (a.status != b.status || a.count != b.count) return false;
    for (int32_t i = 0; i < a.count; i++) {
        if (a.records[i].pMatch != b.records[i].pMatch || a.records[i].matchLen != b.records[i].matchLen) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!ozmfuzz::compilerBuilt() || !ozmfuzz::finderBuilt()) return 0;
    ozmfuzz::Reader in(data, size);
    const uint8_t control = in.byte();
    const std::string pattern = in.field(kMaxPattern);
    const std::string options = in.field(16);
    const std::vector<uint8_t> subjectBytes = in.tail(kMaxSubject);

    const ozmRegExpFormat format = (control & 1) ? ozmRegExpFormatUTF8 : ozmRegExpFormatBytes;
    const int32_t smallCapacity = 1 + ((control >> 1) & 3);
    const int32_t matchLimit = kMatchLimits[(control >> 3) & 3];

    std::string single;
    for (char c : options) {
        if (c != 'g') single += c;
    }
    const std::string all = single + "g";

    ozmfuzz::FlushBlock subject(subjectBytes.size());
    if (!subjectBytes.empty()) memcpy(subject.data(), subjectBytes.data(), subjectBytes.size());

    Search firstMatch{};
    for (const std::string* opts : {static_cast<const std::string*>(&single), &all}) {
        const bool findAll = opts == &all;
        ozmfuzz::CompiledPattern compiled(pattern, opts->c_str());
        if (!compiled.ok()) return 0;
        FUZZ_CHECK(ozmsRegExpSetFormat(format, compiled.state()) == ozmOk, "set format failed");
        FUZZ_CHECK(ozmsRegExpSetMatchLimit(matchLimit, compiled.state()) == ozmOk, "set match limit failed");

        // A search that the budget stops may have run up to the step bound (10^8 steps): one is
        // enough for an input.
        const Search large = runSearch(subject, compiled.state(), kLargeCapacity, findAll);
        if (large.status == ozmErrMatchLimit) return 0;
        const Search small = runSearch(subject, compiled.state(), smallCapacity, findAll);
        const Search again = runSearch(subject, compiled.state(), kLargeCapacity, findAll);
        FUZZ_CHECK(sameRecords(large, again), "a repeated search on one block differs");
        // The small array holds the first records of the large one: the search does less of the
        // same work, so the budget cannot stop it where it did not stop the large one.
        FUZZ_CHECK(small.status != ozmErrMatchLimit, "the smaller search hit the match limit");
        FUZZ_CHECK((small.count == 0) == (large.count == 0), "capacity changed whether a match was found");
        for (int32_t i = 0; i < small.count; i++) {
            FUZZ_CHECK(small.records[i].pMatch == large.records[i].pMatch &&
                           small.records[i].matchLen == large.records[i].matchLen,
                       "record %d depends on the capacity", i);
        }
        if (!findAll) {
            firstMatch = large;
        } else if (format == ozmRegExpFormatBytes && firstMatch.status == ozmOk && firstMatch.count == 1) {
            // Without groups, find-all's first record is the single-mode match.
            FUZZ_CHECK(large.count >= 1, "find-all missed the single-mode match");
            FUZZ_CHECK(large.records[0].pMatch == firstMatch.records[0].pMatch &&
                           large.records[0].matchLen == firstMatch.records[0].matchLen,
                       "find-all's first match differs from the single-mode match");
        } else if (format == ozmRegExpFormatBytes && firstMatch.status == ozmOk && firstMatch.count == 0) {
            FUZZ_CHECK(large.count == 0, "find-all found a match that single mode did not");
        }
    }
    return 0;
}
