#include "regexp_lines.h"

#include <string.h>

#include <algorithm>

namespace ozmtool {

Pattern::~Pattern() {
    if (state_ != nullptr) ozmsRegExpFree(state_);
}

bool Pattern::compile(const std::string& pattern, const PatternSettings& settings, const char* extraOptions) {
    std::string options;
    if (settings.ignoreCase) options += 'i';
    if (settings.multiLine) options += 'm';
    if (settings.dotAll) options += 's';
    if (settings.extended) options += 'x';
    options += extraOptions;
    int32_t errOffset = 0;
    const ozmStatus status = ozmsRegExpInitAlloc(pattern.c_str(), options.c_str(), &state_, &errOffset);
    if (status != ozmOk) {
        state_ = nullptr;
        reportCompileError(pattern, status, errOffset);
        return false;
    }
    if (settings.bytes) ozmsRegExpSetFormat(ozmRegExpFormatBytes, state_);
    if (settings.limit != 0) {
        const ozmStatus set = ozmsRegExpSetMatchLimit(settings.limit, state_);
        if (set != ozmOk) {
            complain("--limit " + std::to_string(settings.limit) + ": " + statusName(set));
            return false;
        }
        limit_ = settings.limit;
    }
    return true;
}

void OutBuf::put(const void* data, size_t size) {
    constexpr size_t flushAt = size_t(1) << 20;
    if (buf_.size() + size > flushAt) {
        flush();
        if (size > flushAt) {
            if (ok_ && !writeOut(data, size)) ok_ = false;
            return;
        }
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    buf_.insert(buf_.end(), bytes, bytes + size);
}

bool OutBuf::flush() {
    if (ok_ && !writeOut(buf_.data(), buf_.size())) ok_ = false;
    buf_.clear();
    if (ok_ && fflush(stdout) != 0) ok_ = false;
    return ok_;
}

bool readLines(Input& in, size_t maxLine, const LineHandlers& handlers) {
    constexpr size_t pieceBytes = size_t(1) << 22;
    std::vector<uint8_t> buf(pieceBytes);
    size_t start = 0;    // first byte of the line being read
    size_t scanned = 0;  // bytes from start on known to hold no 0x0A
    size_t filled = 0;
    uint64_t number = 1;
    bool overlong = false;  // the current line's first piece went to onOverlong already
    for (;;) {
        // Every complete line in the buffer.
        for (;;) {
            const uint8_t* from = buf.data() + start + scanned;
            const void* nl = memchr(from, '\n', filled - start - scanned);
            if (nl == nullptr) {
                scanned = filled - start;
                break;
            }
            const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nl) - (buf.data() + start));
            if (overlong) handlers.onOverlong(number, buf.data() + start, length, false, true, true);
            else if (length > maxLine) handlers.onOverlong(number, buf.data() + start, length, true, true, true);
            else handlers.onLine(number, buf.data() + start, length, true);
            overlong = false;
            ++number;
            start += length + 1;
            scanned = 0;
        }
        // A line without its end yet: past maxLine it is passed on and dropped from the buffer.
        const size_t held = filled - start;
        if (overlong ? held > 0 : held > maxLine) {
            handlers.onOverlong(number, buf.data() + start, held, !overlong, false, false);
            overlong = true;
            start = filled;
            scanned = 0;
        }
        if (start > 0) {
            memmove(buf.data(), buf.data() + start, filled - start);
            filled -= start;
            start = 0;
        }
        // A held line is at most maxLine bytes, so the buffer never needs more than that and a piece.
        if (filled == buf.size()) buf.resize(std::max(buf.size(), std::min(buf.size() * 2, maxLine + pieceBytes)));
        const size_t got = in.read(buf.data() + filled, buf.size() - filled);
        if (got == 0) break;
        filled += got;
    }
    // A last line without its 0x0A.
    if (overlong) handlers.onOverlong(number, buf.data(), filled, false, true, false);
    else if (filled > 0) handlers.onLine(number, buf.data(), filled, false);
    return in.ok();
}

}  // namespace ozmtool
