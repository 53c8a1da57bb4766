// Input and output helpers of the ozm tool: files or standard input read in pieces, so inputs of
// any size (beyond the library's 32-bit lengths) stream through fixed buffers.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace ozmtool {

// One input: a named file, or standard input for "-". Errors are reported on stderr as
// "ozm: NAME: reason" and make ok() false.
class Input {
public:
    explicit Input(const std::string& path);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    bool ok() const { return file_ != nullptr && !failed_; }
    const std::string& name() const { return name_; }
    // Reads up to `capacity` bytes into dst; returns the count, 0 at the end or on an error.
    size_t read(uint8_t* dst, size_t capacity);
    // Reads the whole input (for commands that need all of it, such as a whole-input hash).
    bool readAll(std::vector<uint8_t>& out);

private:
    std::string name_;
    FILE* file_ = nullptr;
    bool owned_ = false;
    bool failed_ = false;
};

// Writes bytes to standard output; false (with a message) when the write fails.
bool writeOut(const void* data, size_t size);

// Prints "ozm: message" on stderr.
void complain(const std::string& message);

}  // namespace ozmtool
