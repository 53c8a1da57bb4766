// Messages of the tool's regular-expression commands: status names and compile errors shown with
// a caret under the offending byte of the pattern.
#pragma once

#include <stdint.h>

#include <string>

#include "ozmbq.h"

namespace ozmtool {

// "ozmErrRegExpQuantifier" for -187; a number for a status without a name.
std::string statusName(ozmStatus status);

// On stderr:
//     ozm: cannot compile the pattern: ozmErrRegExpQuantifier at offset 2
//       a**
//         ^
void reportCompileError(const std::string& pattern, ozmStatus status, int32_t offset);

}  // namespace ozmtool
