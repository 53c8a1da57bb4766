// ozm version: the library's version record.
#include <cstdio>

#include "commands.h"
#include "ozmbq.h"

namespace ozmtool {

void addVersion(CLI::App& app, Run& run) {
    CLI::App* sub = app.add_subcommand("version", "Print the library's name, version and build date");
    sub->callback([&run] {
        run = [] {
            const ozmLibraryVersion* v = ozmbqGetLibVersion();
            printf("%s %s, built %s\n", v->libraryName, v->versionText, v->buildDate);
            return 0;
        };
    });
}

}  // namespace ozmtool
