/*
 * Turns the arguments after the program's name into a CheckOptions and holds the usage and help
 * texts that main prints. Each argument must match an option exactly.
 */
#include "check/CheckOptions.h"

// Printed alone after the unknown-option message, and ahead of the help text for --help.
const char CheckUsage[] =
    "Usage: quindral-check [--update] [--removed] [--no-log] [--verbose] [--cp932]\n"
    "       quindral-check --help | --version\n";

const char CheckHelp[] =
    "Compares the Windows folder and its System subfolder with the stored snapshot, as\n"
    "the window's Start and Compare do, and saves the report as a log file in the folder\n"
    "Kavru at the root of the Windows drive. Prints the report only where an entry was\n"
    "rewritten or added. The drives are those of the Wine prefix ($WINEPREFIX, by default\n"
    "~/.wine). Where there is no snapshot yet, makes the first one.\n"
    "\n"
    "  --update   after the comparison, make this scan the snapshot\n"
    "  --removed  after the report, also list the entries removed since the snapshot\n"
    "  --no-log   save no log file\n"
    "  --verbose  print the report also when nothing changed\n"
    "  --cp932    print the report in code page 932 with CR LF, as the log file holds it\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Exit status: 0 nothing rewritten or added, 1 something was (or removed, with\n"
    "--removed), 2 a failure. See quindral-check(1).\n";

CheckOptions ParseCheckOptions(const std::vector<std::string> &arguments) {
    CheckOptions options;
    // Each known option only sets its flag, so repeating one or changing the order of known
    // options gives the same result.
    for (const std::string &argument : arguments) {
        if (argument == "--update") {
            options.Update = true;
        } else if (argument == "--removed") {
            options.Removed = true;
        } else if (argument == "--no-log") {
            options.NoLog = true;
        } else if (argument == "--verbose") {
            options.Verbose = true;
        } else if (argument == "--cp932") {
            options.Cp932 = true;
        } else if (argument == "--help") {
            options.Help = true;
        } else if (argument == "--version") {
            options.Version = true;
        } else {
            options.Unknown = argument;
            // Parsing stops at the first argument that is not an option. For "--verbose -x
            // --update", Update stays false and Unknown is "-x".
            break;
        }
    }
    // With no arguments every flag stays false and Unknown stays empty, which asks for a plain
    // check.
    return options;
}
