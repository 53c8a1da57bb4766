// ozm version: the library's version record and the kernel level in use.
#include <cstdio>

#include "commands.h"
#include "core/ozmcore.h"
#include "ozmbq.h"

namespace ozmtool {

void addVersion(CLI::App& app, Run& run) {
    CLI::App* sub = app.add_subcommand("version", "Print the library's name, version, build date and kernel level");
    sub->callback([&run] {
        run = [] {
            const ozmLibraryVersion* v = ozmbqGetLibVersion();
            printf("%s %s, built %s\n", v->libraryName, v->versionText, v->buildDate);
            // The names OZMBQ_LEVEL takes, first word; the AVX-512 level with the byte permutes
            // and compresses says so after it. Builds without the wider kernels always run the
            // 128-bit ones.
            static const char* const names[] = {"sse2", "avx2", "avx512", "avx512 (vbmi, vbmi2)"};
            int32_t level = OZM_WIDE ? ownGetLevel() : 0;
            printf("kernel level: %s\n", level >= 0 && level <= 3 ? names[level] : "sse2");
            return 0;
        };
    });
}

}  // namespace ozmtool
