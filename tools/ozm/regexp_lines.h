// What ozm grep and ozm replace share: compiling a pattern with the command's option letters
// (errors shown with a caret under the pattern), buffered output, and a line reader that takes
// inputs of any size in large pieces.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "io.h"
#include "ozmbq.h"
#include "regexp_report.h"

namespace ozmtool {

// The settings every regexp command takes.
struct PatternSettings {
    bool ignoreCase = false;  // -i
    bool multiLine = false;   // -m
    bool dotAll = false;      // -s
    bool extended = false;    // -x
    bool bytes = false;       // --bytes: format 0 instead of UTF-8
    int32_t limit = 0;        // --limit N; 0 keeps the compiled default
};

// A compiled pattern from ozmsRegExpInitAlloc, released with the object.
class Pattern {
public:
    Pattern() = default;
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // Compiles with the settings' letters plus `extraOptions` ("g"); on failure prints the
    // status, the offset and the pattern with a caret under that offset, and returns false.
    bool compile(const std::string& pattern, const PatternSettings& settings, const char* extraOptions);
    ozmRegExpState* state() const { return state_; }
    int32_t limit() const { return limit_; }

private:
    ozmRegExpState* state_ = nullptr;
    int32_t limit_ = 10000;
};

// Standard output through one large buffer; the first failed write sticks.
class OutBuf {
public:
    ~OutBuf() { flush(); }
    void put(const void* data, size_t size);
    void put(const std::string& text) { put(text.data(), text.size()); }
    void put(char c) { put(&c, 1); }
    bool flush();
    bool ok() const { return ok_; }

private:
    std::vector<uint8_t> buf_;
    bool ok_ = true;
};

// The lines of one input, without their 0x0A, numbered from 1. A line longer than maxLine bytes
// (the library's 32-bit lengths) is not held: it comes to onOverlong in pieces as it is read.
struct LineHandlers {
    // A whole line; `newline` is false only for a last line without its 0x0A.
    std::function<void(uint64_t number, const uint8_t* line, size_t length, bool newline)> onLine;
    // A piece of an overlong line: `first` for its first piece, `last` (with `newline`) for its end.
    std::function<void(uint64_t number, const uint8_t* piece, size_t length, bool first, bool last, bool newline)>
        onOverlong;
};

// Reads the input to its end; false after a read error (reported by Input).
bool readLines(Input& in, size_t maxLine, const LineHandlers& handlers);

}  // namespace ozmtool
