// Status names and compile-error reports for the regular-expression commands.
#include "regexp_report.h"

#include <stdio.h>

namespace ozmtool {

std::string statusName(ozmStatus status) {
    switch (status) {
    case ozmOk: return "ozmOk";
    case ozmWrnFindTruncated: return "ozmWrnFindTruncated";
    case ozmErrNotFound: return "ozmErrNotFound";
    case ozmErrBadId: return "ozmErrBadId";
    case ozmErrSize: return "ozmErrSize";
    case ozmErrBadArg: return "ozmErrBadArg";
    case ozmErrNullPtr: return "ozmErrNullPtr";
    case ozmErrNoMemory: return "ozmErrNoMemory";
    case ozmErrLength: return "ozmErrLength";
    case ozmErrRegExpEscape: return "ozmErrRegExpEscape";
    case ozmErrRegExpClass: return "ozmErrRegExpClass";
    case ozmErrRegExpBackref: return "ozmErrRegExpBackref";
    case ozmErrRegExpGroup: return "ozmErrRegExpGroup";
    case ozmErrRegExpQuantifier: return "ozmErrRegExpQuantifier";
    case ozmErrMatchLimit: return "ozmErrMatchLimit";
    case ozmErrBadState: return "ozmErrBadState";
    case ozmErrRegExpOption: return "ozmErrRegExpOption";
    default: return "status " + std::to_string(status);
    }
}

void reportCompileError(const std::string& pattern, ozmStatus status, int32_t offset) {
    fprintf(stderr, "ozm: cannot compile the pattern: %s at offset %d\n", statusName(status).c_str(), offset);
    if (status == ozmErrRegExpOption) return;  // the offset is not a position in the pattern
    // The caret stands under the byte at the offset; control bytes show as '.', so that the
    // columns stay aligned on one line.
    std::string shown;
    for (char c : pattern) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '.' : c;
    std::string caret;
    for (int32_t i = 0; i < offset && i < static_cast<int32_t>(pattern.size()); ++i) {
        unsigned char c = static_cast<unsigned char>(pattern[static_cast<size_t>(i)]);
        if ((c & 0xC0) != 0x80) caret += ' ';  // one column per UTF-8 character
    }
    fprintf(stderr, "  %s\n  %s^\n", shown.c_str(), caret.c_str());
}

}  // namespace ozmtool
