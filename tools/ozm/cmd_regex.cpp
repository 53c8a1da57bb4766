// ozm regex --dump [--options STR] PATTERN: compiles the pattern and prints its program, one node
// a line, then the header; a pattern that does not compile is reported with a caret under the
// offending byte (exit 2).
#include <stdio.h>

#include <memory>
#include <string>

#include "commands.h"
#include "ozmbq.h"
#include "regexp/dump.h"
#include "regexp_report.h"

namespace ozmtool {

void addRegex(CLI::App& app, Run& run) {
    CLI::App* sub = app.add_subcommand("regex", "Compile a regular expression and show its program");
    struct Args {
        bool dump = false;
        std::string options;
        std::string pattern;
    };
    auto args = std::make_shared<Args>();
    sub->add_flag("--dump", args->dump, "Print the compiled program, one node a line, then the header");
    sub->add_option("--options", args->options, "Option letters: g find all, i ignore case, m multi-line, "
                                                "s dot matches newline, x extended");
    sub->add_option("PATTERN", args->pattern, "The pattern")->required();
    sub->callback([&run, args] {
        run = [args] {
            if (!args->dump) {
                fprintf(stderr, "ozm: regex: say what to show (--dump)\n");
                return 2;
            }
            ozmRegExpState* state = nullptr;
            int32_t offset = 0;
            ozmStatus status = ozmsRegExpInitAlloc(args->pattern.c_str(), args->options.c_str(), &state, &offset);
            if (status != ozmOk) {
                reportCompileError(args->pattern, status, offset);
                return 2;
            }
            std::string listing = ozm::regexpDumpListing(state);
            ozmsRegExpFree(state);
            fwrite(listing.data(), 1, listing.size(), stdout);
            return 0;
        };
    });
}

}  // namespace ozmtool
