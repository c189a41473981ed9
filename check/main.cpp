// quindral-check: the comparison of the window, for timers and scripts.
#include <cstdio>
#include <string>
#include <vector>

#include "check/CheckOptions.h"

int main(int argc, char **argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CheckOptions options = ParseCheckOptions(arguments);
    if (!options.Unknown.empty()) {
        std::fprintf(stderr, "quindral-check: unknown option '%s'\n%s", options.Unknown.c_str(),
                     CheckUsage);
        return 2;
    }
    if (options.Help) {
        std::string text = std::string(CheckUsage) + CheckHelp;
        return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (options.Version) {
        return std::fputs("quindral-check " QUINDRAL_VERSION "\n", stdout) >= 0 &&
                       std::fflush(stdout) == 0
                   ? 0
                   : 2;
    }
    std::fputs("quindral-check: the comparison is not built yet\n", stderr);
    return 2;
}
