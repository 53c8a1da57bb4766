// Compiled patterns and parsed formats for the replacement and multi-pattern tests, released
// with their objects.
#pragma once

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "ozmbq.h"

namespace ozmtest {

class CompiledPattern {
public:
    CompiledPattern(const char* pattern, const char* options) {
        int32_t errOffset = -1;
        status_ = ozmsRegExpInitAlloc(pattern, options, &state_, &errOffset);
        EXPECT_EQ(status_, ozmOk) << "compiling " << pattern << " at offset " << errOffset;
        if (status_ != ozmOk) state_ = nullptr;
    }
    ~CompiledPattern() {
        if (state_ != nullptr) ozmsRegExpFree(state_);
    }
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;
    ozmRegExpState* get() const { return state_; }
    bool ok() const { return state_ != nullptr; }

private:
    ozmRegExpState* state_ = nullptr;
    ozmStatus status_ = ozmOk;
};

// A replacement state in its own buffer, aligned for the pointers it holds; a null text gives
// the state of a null format.
class ParsedFormat {
public:
    explicit ParsedFormat(const char* text) : text_(text ? text : ""), isNull_(text == nullptr) {
        int32_t size = 0;
        EXPECT_EQ(ozmsRegExpReplaceGetSize(format(), &size), ozmOk);
        storage_.assign(size / 8 + 2, 0);
        status_ = ozmsRegExpReplaceInit(format(), state());
    }
    ParsedFormat(const ParsedFormat&) = delete;
    ParsedFormat& operator=(const ParsedFormat&) = delete;
    const char* format() const { return isNull_ ? nullptr : text_.c_str(); }
    ozmRegExpReplaceState* state() { return reinterpret_cast<ozmRegExpReplaceState*>(storage_.data()); }
    ozmStatus status() const { return status_; }

private:
    std::string text_;  // the state points into it, so it lives as long
    bool isNull_;
    std::vector<uint64_t> storage_;
    ozmStatus status_;
};

}  // namespace ozmtest
