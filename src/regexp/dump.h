// A readable form of a compiled program, for the tests and for `ozm regex --dump`. Internal:
// never exported; the tool compiles this file itself.
#pragma once

#include <string>

#include "ozmbq.h"

namespace ozm {

// The nodes on one line, items of a class inside its brackets:
//     String'col' | Char'o' | Repeat{0,1} | Class^[Char'a' !Range'0'-'9']
std::string regexpDumpCompact(const ozmRegExpState* pState);

// One node a line (index, kind, the words the kind uses, literal text), then the header.
std::string regexpDumpListing(const ozmRegExpState* pState);

}  // namespace ozm
