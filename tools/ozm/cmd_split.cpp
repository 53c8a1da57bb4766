// ozm split (not built yet).
#include "commands.h"

namespace ozmtool {

void addSplit(CLI::App& app, Run& run) {}

}  // namespace ozmtool
