// Fuzzes replacement. Input: one control byte, the replacement format, a zero byte, the pattern,
// a zero byte, then the subject. Control bits 0-3 select the pattern options (g, i, m, s), bits
// 4-6 the small destination capacity (1 to 8 bytes), bit 7 the subject format.
//
// The format is parsed into a state of exactly ozmsRegExpReplaceGetSize bytes; the subject is
// replaced into a small and a large destination, each ending where its allocation ends. Both
// results must respect the lengths they report, leave the bytes past them untouched, and the
// small one must be a prefix of the large one. In single mode the large result is compared with
// the text rebuilt from the match records and the format.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

constexpr size_t kMaxFormat = 64;
constexpr size_t kMaxPattern = 128;
constexpr size_t kMaxSubject = 64;
constexpr int32_t kRecordCapacity = 32;
constexpr int32_t kLargeCapacity = 1 << 16;
constexpr uint8_t kFill = 0xC3;

struct Replaced {
    ozmStatus status;
    int32_t consumed;
    int32_t written;
    int32_t numFind;
    std::vector<ozmRegExpFind> records;
    const uint8_t* out;
};

Replaced runReplace(const ozmfuzz::FlushBlock& subject, const ozmfuzz::FlushBlock& dst, ozmRegExpState* state,
                    ozmRegExpReplaceState* replaceState) {
    std::vector<ozmRegExpFind> records(kRecordCapacity);
    int32_t consumed = static_cast<int32_t>(subject.size());
    int32_t written = static_cast<int32_t>(dst.size());
    int32_t numFind = kRecordCapacity;
    const ozmStatus status = ozmsRegExpReplace_8u(subject.data(), &consumed, dst.data(), &written, records.data(),
                                                  &numFind, state, replaceState);
    FUZZ_CHECK(status == ozmOk || status == ozmWrnFindTruncated || status == ozmErrMatchLimit,
               "replace returned %d", status);
    FUZZ_CHECK(consumed >= 0 && static_cast<size_t>(consumed) <= subject.size(), "consumed %d of %zu", consumed,
               subject.size());
    FUZZ_CHECK(written >= 0 && static_cast<size_t>(written) <= dst.size(), "wrote %d into %zu", written, dst.size());
    FUZZ_CHECK(numFind >= 0 && numFind <= kRecordCapacity, "%d records", numFind);
    static const std::vector<uint8_t> fill(static_cast<size_t>(kLargeCapacity), kFill);
    FUZZ_CHECK(memcmp(dst.data() + written, fill.data(), dst.size() - static_cast<size_t>(written)) == 0,
               "bytes written past the reported length %d", written);
    records.resize(static_cast<size_t>(numFind));
    return Replaced{status, consumed, written, numFind, records, dst.data()};
}

// The format's expansion for one match whose records are given (the format syntax: "$&", "$n",
// "\x" for a literal x). Returns false for group numbers too long to compare.
bool expand(const std::string& format, const std::vector<ozmRegExpFind>& records, std::string* out) {
    for (size_t i = 0; i < format.size(); i++) {
        const char c = format[i];
        if (c == '\\') {
            if (i + 1 < format.size()) *out += format[++i];
            continue;
        }
        if (c != '$') {
            *out += c;
            continue;
        }
        size_t group = 0;
        if (i + 1 < format.size() && format[i + 1] == '&') {
            i++;
        } else {
            size_t digits = 0;
            while (i + 1 < format.size() && format[i + 1] >= '0' && format[i + 1] <= '9') {
                group = group * 10 + static_cast<size_t>(format[++i] - '0');
                if (++digits > 6) return false;
            }
        }
        if (group < records.size() && records[group].matchLen >= 0 && records[group].pMatch) {
            out->append(reinterpret_cast<const char*>(records[group].pMatch), static_cast<size_t>(records[group].matchLen));
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!ozmfuzz::compilerBuilt() || !ozmfuzz::replacerBuilt()) return 0;
    ozmfuzz::Reader in(data, size);
    const uint8_t control = in.byte();
    const std::string format = in.field(kMaxFormat);
    const std::string pattern = in.field(kMaxPattern);
    const std::vector<uint8_t> subjectBytes = in.tail(kMaxSubject);
    if (subjectBytes.empty()) return 0;  // an empty subject is rejected before any work

    std::string options;
    if (control & 1) options += 'g';
    if (control & 2) options += 'i';
    if (control & 4) options += 'm';
    if (control & 8) options += 's';
    const int32_t smallCapacity = 1 + ((control >> 4) & 7);
    const bool findAll = (control & 1) != 0;

    ozmfuzz::CompiledPattern compiled(pattern, options.c_str());
    if (!compiled.ok()) return 0;
    FUZZ_CHECK(ozmsRegExpSetFormat((control & 0x80) ? ozmRegExpFormatUTF8 : ozmRegExpFormatBytes, compiled.state()) ==
                   ozmOk,
               "set format failed");
    FUZZ_CHECK(ozmsRegExpSetMatchLimit(100, compiled.state()) == ozmOk, "set match limit failed");

    int32_t stateSize = -1;
    FUZZ_CHECK(ozmsRegExpReplaceGetSize(format.c_str(), &stateSize) == ozmOk && stateSize > 0, "replace size %d",
               stateSize);
    ozmfuzz::FlushBlock replaceBlock(static_cast<size_t>(stateSize));
    const ozmStatus parsed = ozmsRegExpReplaceInit(format.c_str(), replaceBlock.as<ozmRegExpReplaceState>());
    FUZZ_CHECK(parsed == ozmOk || parsed == ozmErrRegExpBackref, "format parse returned %d", parsed);
    if (parsed != ozmOk) return 0;
    ozmRegExpReplaceState* replaceState = replaceBlock.as<ozmRegExpReplaceState>();

    ozmfuzz::FlushBlock subject(subjectBytes.size());
    memcpy(subject.data(), subjectBytes.data(), subjectBytes.size());
    ozmfuzz::FlushBlock smallDst(static_cast<size_t>(smallCapacity), kFill);
    ozmfuzz::FlushBlock largeDst(static_cast<size_t>(kLargeCapacity), kFill);

    // A search that the budget stops may have run up to the step bound: one is enough.
    const Replaced small = runReplace(subject, smallDst, compiled.state(), replaceState);
    if (small.status == ozmErrMatchLimit) return 0;
    const Replaced large = runReplace(subject, largeDst, compiled.state(), replaceState);
    FUZZ_CHECK(small.status == large.status, "status %d with a small destination, %d with a large one", small.status,
               large.status);
    FUZZ_CHECK(small.written <= large.written && memcmp(small.out, large.out, static_cast<size_t>(small.written)) == 0,
               "the small result is not a prefix of the large one");

    const int32_t srcLen = static_cast<int32_t>(subject.size());
    if (large.numFind == 0) {
        // No match: the subject is copied as it stands.
        FUZZ_CHECK(large.written == srcLen && large.consumed == srcLen &&
                       memcmp(large.out, subject.data(), subject.size()) == 0,
                   "a subject without a match was not copied");
        return 0;
    }
    if (findAll || large.written >= kLargeCapacity - 1) return 0;
    // Single mode: text before the match, the format's expansion, text after it.
    const ozmRegExpFind& whole = large.records[0];
    FUZZ_CHECK(whole.pMatch >= subject.data() && whole.matchLen >= 0 &&
                   whole.pMatch + whole.matchLen <= subject.data() + srcLen,
               "whole-match record outside the subject");
    std::string expected(reinterpret_cast<const char*>(subject.data()), static_cast<size_t>(whole.pMatch - subject.data()));
    if (!expand(format, large.records, &expected)) return 0;
    expected.append(reinterpret_cast<const char*>(whole.pMatch + whole.matchLen),
                    static_cast<size_t>(subject.data() + srcLen - (whole.pMatch + whole.matchLen)));
    FUZZ_CHECK(large.consumed == srcLen, "consumed %d of %d", large.consumed, srcLen);
    FUZZ_CHECK(static_cast<size_t>(large.written) == expected.size() && memcmp(large.out, expected.data(), expected.size()) == 0,
               "replacement differs from the records and the format");
    return 0;
}
