// The ozm tool's subcommands. Each add* function registers one subcommand on the app; when the
// user picks it, its parse callback stores in `run` the work to do, which returns the exit code:
// 0 success (grep: found), 1 nothing found, 2 an error (the message is on stderr).
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace ozmtool {

using Run = std::function<int()>;

void addVersion(CLI::App& app, Run& run);
void addFind(CLI::App& app, Run& run);
void addTrim(CLI::App& app, Run& run);
void addSplit(CLI::App& app, Run& run);
void addCase(CLI::App& app, Run& run);
void addHash(CLI::App& app, Run& run);
void addConvert(CLI::App& app, Run& run);
void addRegex(CLI::App& app, Run& run);
void addGrep(CLI::App& app, Run& run);
void addReplace(CLI::App& app, Run& run);

}  // namespace ozmtool
