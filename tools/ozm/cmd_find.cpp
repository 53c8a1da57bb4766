// ozm find (not built yet).
#include "commands.h"

namespace ozmtool {

void addFind(CLI::App& app, Run& run) {}

}  // namespace ozmtool
