// ozm convert (not built yet).
#include "commands.h"

namespace ozmtool {

void addConvert(CLI::App& app, Run& run) {}

}  // namespace ozmtool
