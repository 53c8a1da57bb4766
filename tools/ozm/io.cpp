/*
 * Wraps stdio so that a failed open or read is reported once through complain; ok() then stays
 * false and later reads return 0.
 */
#include "io.h"

#include <errno.h>
#include <string.h>

namespace ozmtool {

Input::Input(const std::string& path) : name_(path == "-" ? "(standard input)" : path) {
    if (path == "-") {
        file_ = stdin;
        return;
    }
    file_ = fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        complain(path + ": " + strerror(errno));
        return;
    }
    // Set only after fopen succeeds, so the destructor never closes stdin.
    owned_ = true;
}

Input::~Input() {
    if (owned_ && file_ != nullptr) fclose(file_);
}

size_t Input::read(uint8_t* dst, size_t capacity) {
    if (!ok()) return 0;
    size_t got = fread(dst, 1, capacity, file_);
    // A short count is also normal at the end, so ferror decides; bytes read before the error are
    // still returned.
    if (got < capacity && ferror(file_)) {
        complain(name_ + ": " + strerror(errno));
        failed_ = true;
    }
    return got;
}

bool Input::readAll(std::vector<uint8_t>& out) {
    out.clear();
    uint8_t piece[1 << 16];
    for (;;) {
        size_t got = read(piece, sizeof piece);
        if (got == 0) break;
        out.insert(out.end(), piece, piece + got);
    }
    // Zero ended the loop for end and error alike; after an error `out` keeps the partial data.
    return ok();
}

bool writeOut(const void* data, size_t size) {
    if (size == 0) return true;
    if (fwrite(data, 1, size, stdout) != size) {
        complain(std::string("write error: ") + strerror(errno));
        return false;
    }
    return true;
}

void complain(const std::string& message) { fprintf(stderr, "ozm: %s\n", message.c_str()); }

}  // namespace ozmtool
