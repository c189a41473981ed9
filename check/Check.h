// One run of quindral-check: the window's start-up, Start and Compare on the headless
// widget set, what the window would show in its boxes written out as lines, and the exit
// status that tells a timer or a script what came of it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "check/CheckOptions.h"

class THeadlessWidgetSet;

// The exit statuses.
enum CheckStatus {
    CheckUnchanged = 0,  // nothing rewritten or added (nor removed, with --removed)
    CheckChanged = 1,    // something was
    CheckFailed = 2,     // the look fell short or a file could not be written: the report,
                         // if any, does not hold
};

// Where a run's texts go, each call one or more whole lines: the report (UTF-8 with LF,
// or with --cp932 the memo's own bytes with CR LF; `cp932` says which), and the notices
// and box lines (UTF-8 with LF). A sink returns false when its bytes could not be written.
struct CheckSinks {
    std::function<bool(std::string_view bytes, bool cp932)> Report;
    std::function<bool(std::string_view utf8)> Notice;
};

// Runs the check with `options` (neither --help nor --version nor an unknown option:
// the caller answers those) on the application and `widgets`, the widget set in use.
// The application's forms stay for the caller to destroy.
int RunCheck(const CheckOptions &options, THeadlessWidgetSet &widgets, const CheckSinks &sinks);
