// Regular-expression replacement: ozmsRegExpReplaceGetSize, ozmsRegExpReplaceInit (parses a
// format into text and group items) and ozmsRegExpReplace_8u (runs the match driver with the
// replacement flag and assembles the output under the capacity rule).
//
// The replacement state is a header of (reserved word, item count, item address) followed by
// the items, each (kind, length or group number, text address): 12 + 12 x n bytes for a format
// of n bytes on 32-bit targets, 16 + 16 x n on 64-bit ones, since a format of n bytes never
// makes more than n items. Text items point into the caller's format.
#include <stddef.h>
#include <stdint.h>

#include "entry_decls.h"
#include "frame/entry.h"
#include "frame/memory.h"
#include "regexp/match/driver.h"
#include "regexp/program.h"

namespace ozm {
namespace {

enum : int32_t { ReplaceItemText = 0x10000001, ReplaceItemGroup = 0x10000002 };

struct ReplaceItem {
    int32_t kind;
    int32_t value;         // text: its length; group: its number (0 = the whole match)
    const uint8_t* text;   // text: inside the caller's format; group: not used
};

struct ReplaceHeader {
    int32_t reserved;      // neither written nor read
    int32_t itemCount;
    ReplaceItem* items;    // follows the header directly; null for a null format
};

static_assert(sizeof(ReplaceItem) == (sizeof(void*) == 8 ? 16 : 12), "item layout");
static_assert(sizeof(ReplaceHeader) == (sizeof(void*) == 8 ? 16 : 12), "header layout");

// Longest format whose state size, header + item x length, still fits a signed 32-bit count.
constexpr size_t maxFormatLength = (INT32_MAX - sizeof(ReplaceHeader)) / sizeof(ReplaceItem);

// The length of a zero-terminated format, or SIZE_MAX when it is longer than maxFormatLength
// (the scan stops there, so an unterminated giant is never walked to its end).
size_t formatLength(const char* pFormat) {
    if (pFormat == nullptr) return 0;
    size_t length = 0;
    while (pFormat[length] != 0) {
        if (length == maxFormatLength) return SIZE_MAX;
        ++length;
    }
    return length;
}

class FormatParser {
public:
    explicit FormatParser(ReplaceItem* items) : items_(items) {}

    // Fills the items; false on a '$' that starts no reference.
    bool parse(const uint8_t* format, size_t length) {
        size_t runStart = 0;
        size_t i = 0;
        while (i < length) {
            const uint8_t byte = format[i];
            if (byte == '$') {
                closeRun(format, runStart, i);
                ++i;
                if (i < length && format[i] == '&') {
                    addGroup(0);
                    ++i;
                } else if (i < length && format[i] >= '0' && format[i] <= '9') {
                    // Every digit is taken. Numbers past any group a pattern can have saturate:
                    // such a reference is never delivered and contributes nothing.
                    int32_t number = 0;
                    for (; i < length && format[i] >= '0' && format[i] <= '9'; ++i) {
                        const int32_t digit = format[i] - '0';
                        number = number > (INT32_MAX - digit) / 10 ? INT32_MAX : number * 10 + digit;
                    }
                    if (number == 0) return false;
                    addGroup(number);
                } else {
                    return false;
                }
                runStart = i;
            } else if (byte == '\\') {
                closeRun(format, runStart, i);
                // The escaped byte opens the next run whatever it is; a final backslash is dropped.
                runStart = i + 1;
                i += 2;
            } else {
                ++i;
            }
        }
        if (runStart < length) closeRun(format, runStart, length);
        return true;
    }

    int32_t count() const { return count_; }

private:
    void closeRun(const uint8_t* format, size_t start, size_t end) {
        if (end <= start) return;
        items_[count_++] = ReplaceItem{ReplaceItemText, static_cast<int32_t>(end - start), format + start};
    }
    void addGroup(int32_t number) { items_[count_++] = ReplaceItem{ReplaceItemGroup, number, nullptr}; }

    ReplaceItem* items_;
    int32_t count_ = 0;
};

// The destination under the capacity rule: a piece is written only when at least one byte of
// the capacity stays free after it.
class Output {
public:
    Output(uint8_t* dst, int32_t capacity, CallLevel& level) : dst_(dst), capacity_(capacity), level_(level) {}

    bool fits(int64_t bytes) const { return bytes < static_cast<int64_t>(capacity_) - written_; }
    void put(const uint8_t* src, int32_t bytes) {
        ownCopy_8u(src, dst_ + written_, bytes, level_);  // nothing happens for an empty piece
        written_ += bytes;
    }
    int32_t written() const { return written_; }

private:
    uint8_t* dst_;
    int32_t capacity_;
    int32_t written_ = 0;
    CallLevel& level_;  // the search's level, reused by every piece
};

// One match's replacement: its items over the records delivered for that match.
class Replacement {
public:
    Replacement(const ReplaceHeader* state, const ozmRegExpFind* records, int32_t delivered)
        : state_(state), records_(records), delivered_(delivered) {}

    int64_t length() const {
        int64_t total = 0;
        for (int32_t i = 0; i < state_->itemCount; ++i) {
            int32_t bytes;
            piece(state_->items[i], &bytes);
            total += bytes;
        }
        return total;
    }
    void write(Output& out) const {
        for (int32_t i = 0; i < state_->itemCount; ++i) {
            int32_t bytes;
            const uint8_t* text = piece(state_->items[i], &bytes);
            out.put(text, bytes);
        }
    }

private:
    // A group reference gives the group's text when its record was delivered and the group took
    // part; otherwise nothing.
    const uint8_t* piece(const ReplaceItem& item, int32_t* bytes) const {
        if (item.kind == ReplaceItemText) {
            *bytes = item.value;
            return item.text;
        }
        if (item.value < delivered_ && records_[item.value].matchLen > 0) {
            *bytes = records_[item.value].matchLen;
            return records_[item.value].pMatch;
        }
        *bytes = 0;
        return nullptr;
    }

    const ReplaceHeader* state_;
    const ozmRegExpFind* records_;
    int32_t delivered_;
};

int32_t nonNegative(ptrdiff_t bytes) { return bytes > 0 ? static_cast<int32_t>(bytes) : 0; }

}  // namespace
}  // namespace ozm

using namespace ozm;

OZM_DEFINE(ozmStatus, ozmsRegExpReplaceGetSize)(const char* pFormat, int32_t* pSize) {
    if (pSize == nullptr) return ozmErrNullPtr;
    const size_t length = formatLength(pFormat);
    if (length == SIZE_MAX) return ozmErrLength;
    *pSize = static_cast<int32_t>(sizeof(ReplaceHeader) + sizeof(ReplaceItem) * length);
    return ozmOk;
}

OZM_DEFINE(ozmStatus, ozmsRegExpReplaceInit)(const char* pFormat, ozmRegExpReplaceState* pReplaceState) {
    if (pReplaceState == nullptr) return ozmErrNullPtr;
    const size_t length = formatLength(pFormat);
    if (length == SIZE_MAX) return ozmErrLength;
    ReplaceHeader* header = reinterpret_cast<ReplaceHeader*>(pReplaceState);
    if (pFormat == nullptr) {
        header->itemCount = 0;
        header->items = nullptr;
        return ozmOk;
    }
    ReplaceItem* items = reinterpret_cast<ReplaceItem*>(header + 1);
    FormatParser parser(items);
    const bool ok = parser.parse(reinterpret_cast<const uint8_t*>(pFormat), length);
    header->itemCount = parser.count();
    header->items = items;
    return ok ? ozmOk : ozmErrRegExpBackref;
}

OZM_DEFINE(ozmStatus, ozmsRegExpReplace_8u)(const uint8_t* pSrc, int32_t* pSrcLen, uint8_t* pDst, int32_t* pDstLen,
                                            ozmRegExpFind* pFind, int32_t* pNumFind, ozmRegExpState* pState,
                                            ozmRegExpReplaceState* pReplaceState) {
    if (pSrc == nullptr || pSrcLen == nullptr || pState == nullptr || pDst == nullptr || pReplaceState == nullptr ||
        pDstLen == nullptr || pNumFind == nullptr || pFind == nullptr)
        return ozmErrNullPtr;
    if (*pSrcLen < 1 || *pDstLen < 1) return ozmErrSize;

    const int32_t srcLen = *pSrcLen;
    CallLevel level;
    const ozmStatus status = regexpSearch(pSrc, srcLen, pState, pFind, pNumFind, 1, level);
    if (status < 0 && status != ozmErrSize) {
        // A refused search (the match limit, a block that is no compiled pattern) gives no
        // output at all rather than a partly replaced one.
        *pSrcLen = 0;
        *pDstLen = 0;
        return status;
    }
    if (status == ozmErrSize || *pNumFind <= 0) {
        // No match (ozmErrSize: no room for even one record): the subject as far as it fits.
        const int32_t copied = srcLen < *pDstLen ? srcLen : *pDstLen;
        ownCopy_8u(pSrc, pDst, copied, level);
        *pSrcLen = copied;
        *pDstLen = copied;
        return status;
    }

    const ReplaceHeader* format = reinterpret_cast<const ReplaceHeader*>(pReplaceState);
    const RegExpBlock* block = regexpBlock(pState);
    const bool findAll = (block->header.options & RegExpFindAll) != 0;
    const int32_t delivered = *pNumFind;
    // Records per match: the driver gives a single match as many records as fit, and in
    // find-all mode every match its full record count, record 0 first.
    int32_t stride = findAll ? block->header.recordCount : delivered;
    if (stride < 1) stride = 1;

    Output out(pDst, *pDstLen, level);
    int32_t consumed = 0;  // subject offset up to which the output is complete
    bool first = true;
    for (int32_t base = 0; base < delivered; base += stride) {
        const ozmRegExpFind& whole = pFind[base];
        const int32_t start = nonNegative(whole.pMatch - pSrc);
        const int32_t end = start + nonNegative(whole.matchLen);
        const int32_t between = nonNegative(start - consumed);
        if (!out.fits(between)) {
            // Before the first match nothing is kept; between two matches the output ends with
            // the previous replacement.
            *pSrcLen = first ? 0 : consumed;
            *pDstLen = first ? 0 : out.written();
            return status;
        }
        out.put(pSrc + consumed, between);
        const int32_t records = delivered - base < stride ? delivered - base : stride;
        const Replacement replacement(format, &whole, records);
        if (!out.fits(replacement.length())) {
            *pSrcLen = start;
            *pDstLen = out.written();
            return status;
        }
        replacement.write(out);
        consumed = end;
        first = false;
    }
    const int32_t after = srcLen - consumed;
    if (!out.fits(after)) {
        *pSrcLen = consumed;
        *pDstLen = out.written();
        return status;
    }
    out.put(pSrc + consumed, after);
    *pSrcLen = srcLen;
    *pDstLen = out.written();
    return status;
}
