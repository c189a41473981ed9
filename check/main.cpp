// quindral-check: the comparison of the window, for timers and scripts. All it prints
// goes to the platform's standard streams as bytes: UTF-8, or with --cp932 the report in
// code page 932.
#include <exception>
#include <string>
#include <vector>

#include "check/Check.h"
#include "check/CheckOptions.h"
#include "platform/rtl/Console.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/headless/HeadlessWidgetSet.hpp"

namespace {

using Console::Stream;

bool Say(Stream stream, std::string_view utf8) {
    return Console::Write(stream, utf8, Console::Utf8CodePage);
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CheckOptions options = ParseCheckOptions(arguments);
    if (!options.Unknown.empty()) {
        Say(Stream::Error,
            "quindral-check: unknown option '" + options.Unknown + "'\n" + CheckUsage);
        return CheckFailed;
    }
    // A help that cannot be written is a failure, not a help.
    if (options.Help) return Say(Stream::Output, std::string(CheckUsage) + CheckHelp) ? 0 : 2;
    if (options.Version)
        return Say(Stream::Output, "quindral-check " QUINDRAL_VERSION "\n") ? 0 : 2;

    THeadlessWidgetSet widgets;
    SetWidgetSet(&widgets);
    CheckSinks sinks;
    sinks.Report = [](std::string_view bytes, bool cp932) {
        return Console::Write(Stream::Output, bytes,
                              cp932 ? Console::JapaneseCodePage : Console::Utf8CodePage);
    };
    sinks.Notice = [](std::string_view utf8) { return Say(Stream::Error, utf8); };
    int status = CheckFailed;
    try {
        status = RunCheck(options, widgets, sinks);
    } catch (Exception &error) {
        Say(Stream::Error, "quindral-check: " + error.Message.ToUtf8() + "\n");
    } catch (std::exception &error) {
        Say(Stream::Error, std::string("quindral-check: ") + error.what() + "\n");
    }
    DoneApplication();
    SetWidgetSet(nullptr);
    return status;
}
