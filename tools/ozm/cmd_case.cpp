// ozm case (not built yet).
#include "commands.h"

namespace ozmtool {

void addCase(CLI::App& app, Run& run) {}

}  // namespace ozmtool
