// Shared pieces of the libFuzzer harnesses: splitting an input into zero-terminated fields and
// a tail, blocks placed flush against the end of their allocation (AddressSanitizer's redzone
// starts at the first byte past them), and a check that aborts with a message, which libFuzzer
// reports as a crash and saves the input for.
//
// The harnesses call only the public API, as any caller does.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ozmbq.h"

#define FUZZ_CHECK(cond, ...)                                                       \
    do {                                                                            \
        if (!(cond)) {                                                              \
            fprintf(stderr, "%s:%d: check failed: %s: ", __FILE__, __LINE__, #cond); \
            fprintf(stderr, __VA_ARGS__);                                           \
            fputc('\n', stderr);                                                    \
            abort();                                                                \
        }                                                                           \
    } while (0)

namespace ozmfuzz {

// Reads an input front to back: fields end at a zero byte (or at the end of the input), the
// tail is whatever is left.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ == end_; }
    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    // The bytes up to the next zero byte, which is consumed; at most maxLen of them are kept.
    std::string field(size_t maxLen) {
        const uint8_t* stop = static_cast<const uint8_t*>(memchr(p_, 0, static_cast<size_t>(end_ - p_)));
        if (!stop) stop = end_;
        std::string s(reinterpret_cast<const char*>(p_), static_cast<size_t>(stop - p_));
        if (s.size() > maxLen) s.resize(maxLen);
        terminated_ = stop < end_;
        p_ = terminated_ ? stop + 1 : end_;
        return s;
    }
    // Whether the last field ended at a zero byte rather than at the end of the input.
    bool terminated() const { return terminated_; }
    std::vector<uint8_t> tail(size_t maxLen) {
        size_t n = static_cast<size_t>(end_ - p_);
        if (n > maxLen) n = maxLen;
        std::vector<uint8_t> v(p_, p_ + n);
        p_ = end_;
        return v;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
    bool terminated_ = false;
};

// size bytes whose last byte is the last byte of a heap allocation of their own. A size of 0
// still gets one allocated byte, with the data pointer at its end.
class FlushBlock {
public:
    explicit FlushBlock(size_t size, uint8_t fill = 0xA5)
        : alloc_(static_cast<uint8_t*>(malloc(size ? size : 1))), data_(alloc_ + (size ? 0 : 1)), size_(size) {
        memset(alloc_, fill, size ? size : 1);
    }
    ~FlushBlock() { free(alloc_); }
    FlushBlock(const FlushBlock&) = delete;
    FlushBlock& operator=(const FlushBlock&) = delete;
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    template <typename T>
    T* as() const {
        return reinterpret_cast<T*>(data_);
    }

private:
    uint8_t* alloc_;
    uint8_t* data_;
    size_t size_;
};

// True for the statuses a compilation may end with: success, a compile error, or a pattern too
// long for its block.
inline bool isCompileStatus(ozmStatus st) {
    return st == ozmOk || st == ozmErrRegExpEscape || st == ozmErrRegExpClass || st == ozmErrRegExpBackref ||
           st == ozmErrRegExpGroup || st == ozmErrRegExpQuantifier || st == ozmErrRegExpOption ||
           st == ozmErrLength;
}

// A compiled pattern in a block of exactly the size ozmsRegExpGetSize reports, or nothing when
// it does not compile.
class CompiledPattern {
public:
    CompiledPattern(const std::string& pattern, const char* options) {
        int32_t size = -1;
        if (ozmsRegExpGetSize(pattern.c_str(), &size) != ozmOk || size <= 0) return;
        block_ = new FlushBlock(static_cast<size_t>(size));
        int32_t errOffset = -1;
        status_ = ozmsRegExpInit(pattern.c_str(), options, block_->as<ozmRegExpState>(), &errOffset);
    }
    ~CompiledPattern() { delete block_; }
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;
    bool ok() const { return block_ && status_ == ozmOk; }
    ozmRegExpState* state() const { return block_->as<ozmRegExpState>(); }

private:
    FlushBlock* block_ = nullptr;
    ozmStatus status_ = ozmErrBadArg;
};

// Whether an export still answers as an unbuilt one (ozmErrBadArg for arguments it cannot
// reject so): a harness then has nothing to drive and returns at once.
inline bool compilerBuilt() {
    static const bool built = [] {
        int32_t size = -1;
        return ozmsRegExpGetSize("a", &size) == ozmOk;
    }();
    return built;
}

inline bool finderBuilt() {
    static const bool built = [] {
        CompiledPattern p("a", nullptr);
        if (!p.ok()) return false;
        const uint8_t subject[1] = {'a'};
        ozmRegExpFind find[1];
        int32_t numFind = 1;
        return ozmsRegExpFind_8u(subject, 1, p.state(), find, &numFind) != ozmErrBadArg;
    }();
    return built;
}

inline bool replacerBuilt() {
    static const bool built = [] {
        int32_t size = -1;
        return ozmsRegExpReplaceGetSize("x", &size) == ozmOk;
    }();
    return built;
}

}  // namespace ozmfuzz
