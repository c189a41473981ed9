// quindral-check: the comparison of the window, for timers and scripts. Everything it
// prints goes through the platform's standard streams, as bytes.
#include <string>
#include <vector>

#include "check/Check.h"
#include "check/CheckOptions.h"
#include "platform/rtl/Console.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/headless/HeadlessWidgetSet.hpp"

namespace {

bool Print(Console::Stream stream, std::string_view bytes, unsigned codePage) {
    return Console::Write(stream, bytes, codePage);
}

}  // namespace

int main(int argc, char **argv) {
    using Console::Stream;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CheckOptions options = ParseCheckOptions(arguments);
    if (!options.Unknown.empty()) {
        Print(Stream::Error,
              "quindral-check: unknown option '" + options.Unknown + "'\n" + CheckUsage,
              Console::Utf8CodePage);
        return CheckFailed;
    }
    // A help that cannot be written is a failure, not a help.
    if (options.Help)
        return Print(Stream::Output, std::string(CheckUsage) + CheckHelp, Console::Utf8CodePage)
                   ? 0
                   : CheckFailed;
    if (options.Version)
        return Print(Stream::Output, "quindral-check " QUINDRAL_VERSION "\n", Console::Utf8CodePage)
                   ? 0
                   : CheckFailed;

    THeadlessWidgetSet widgets;
    SetWidgetSet(&widgets);
    CheckSinks sinks;
    sinks.Report = [](std::string_view bytes, bool cp932) {
        return Print(Stream::Output, bytes,
                     cp932 ? Console::JapaneseCodePage : Console::Utf8CodePage);
    };
    sinks.Notice = [](std::string_view utf8) {
        return Print(Stream::Error, utf8, Console::Utf8CodePage);
    };
    int status = CheckFailed;
    try {
        status = RunCheck(options, widgets, sinks);
    } catch (Exception &error) {
        Print(Stream::Error, "quindral-check: " + error.Message.ToUtf8() + "\n",
              Console::Utf8CodePage);
    }
    DoneApplication();
    SetWidgetSet(nullptr);
    return status;
}
