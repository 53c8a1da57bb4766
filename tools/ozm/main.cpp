// ozm: the command-line face of ozmbq. Arguments are parsed with CLI11; exit codes follow grep:
// 0 found (or done), 1 not found, 2 an error, with messages on stderr.
#include <cstdio>

#include "commands.h"

int main(int argc, char** argv) {
    CLI::App app{"ozm - string search, trimming, splitting, case mapping, hashing and UTF conversion\n"
                 "with the ozmbq library. Exit status: 0 found or done, 1 not found, 2 error."};
    app.name("ozm");
    app.require_subcommand(1);
    ozmtool::Run run;
    ozmtool::addVersion(app, run);
    ozmtool::addFind(app, run);
    ozmtool::addTrim(app, run);
    ozmtool::addSplit(app, run);
    ozmtool::addCase(app, run);
    ozmtool::addHash(app, run);
    ozmtool::addConvert(app, run);
    ozmtool::addRegex(app, run);
    ozmtool::addGrep(app, run);
    ozmtool::addReplace(app, run);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!run) return 2;
    int code = run();
    if (fflush(stdout) != 0) return 2;
    return code;
}
