// ozm trim (not built yet).
#include "commands.h"

namespace ozmtool {

void addTrim(CLI::App& app, Run& run) {}

}  // namespace ozmtool
