// Compiling patterns into guarded or garbage-filled blocks for the regexp tests.
#pragma once

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "ozmbq.h"
#include "regexp/dump.h"
#include "regexp/program.h"

namespace ozmtest {

// A compiled block that owns its memory; every byte is set to `garbage` before compiling, so that
// nothing can rely on node words the compiler does not write.
struct Compiled {
    std::vector<uint8_t> memory;
    ozmStatus status = ozmErrBadArg;
    int32_t errOffset = -12345;

    Compiled(const char* pattern, const char* options = "", uint8_t garbage = 0xA5) {
        int32_t size = 0;
        if (ozmsRegExpGetSize(pattern, &size) != ozmOk) return;
        memory.assign(static_cast<size_t>(size), garbage);
        status = ozmsRegExpInit(pattern, options, state(), &errOffset);
    }
    ozmRegExpState* state() { return reinterpret_cast<ozmRegExpState*>(memory.data()); }
    const ozm::RegExpBlock* block() const { return reinterpret_cast<const ozm::RegExpBlock*>(memory.data()); }
    const ozm::RegExpHeader& header() const { return block()->header; }
    const ozm::RegExpNode& node(int32_t i) const { return block()->nodes[i]; }
    std::string dump() { return ozm::regexpDumpCompact(state()); }
};

}  // namespace ozmtest
