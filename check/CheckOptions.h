// The command line of quindral-check: what a run is asked to do.
#pragma once

#include <string>
#include <vector>

struct CheckOptions {
    bool Update = false;   // --update: the scan becomes the snapshot after the comparison
    bool Removed = false;  // --removed: the entries gone since the snapshot, after the report
    bool NoLog = false;    // --no-log: no log file for this run
    bool Verbose = false;  // --verbose: the report even where nothing changed
    bool Cp932 = false;    // --cp932: the report's own bytes, CR LF, not UTF-8
    bool Help = false;     // --help
    bool Version = false;  // --version
    // The first argument that is no option of the program; empty where all were.
    std::string Unknown;
};

// The options of the arguments after the program's name. Parsing stops at the first
// argument it does not know.
CheckOptions ParseCheckOptions(const std::vector<std::string> &arguments);

// The usage line and the help text, as printed (LF line ends, UTF-8).
extern const char CheckUsage[];
extern const char CheckHelp[];
