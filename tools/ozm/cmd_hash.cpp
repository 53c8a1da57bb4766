// ozm hash (not built yet).
#include "commands.h"

namespace ozmtool {

void addHash(CLI::App& app, Run& run) {}

}  // namespace ozmtool
