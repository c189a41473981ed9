// The whole program on the headless widget set, for the same-drive test (same_drive.py):
// the program entry with its start-up, then the commands named on the command line as a
// user would choose them, then the end. What the window showed (the memo's text, each
// message box) is written to the file given with --output, byte for byte.
//   quindral_headless [--clock "YYYY-MM-DD hh:mm:ss"] [--output FILE]
//                     [start|compare|update|copy]...
// The clock is fixed where given, so that two runs write the same dates and log names.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/rtl/Testing.hpp"
#include "platform/rtl/Windows.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/headless/HeadlessWidgetSet.hpp"

int main(int argc, char **argv) {
    std::vector<std::string> commands;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc) {
            output = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--clock") == 0 && i + 1 < argc) {
            PlatformTesting::ClockReading r;
            if (std::sscanf(argv[++i], "%d-%d-%d %d:%d:%d", &r.Year, &r.Month, &r.Day, &r.Hour,
                            &r.Minute, &r.Second) != 6) {
                std::fprintf(stderr, "quindral_headless: bad clock %s\n", argv[i]);
                return 2;
            }
            PlatformTesting::SetClock([r] { return r; });
        } else {
            commands.emplace_back(argv[i]);
        }
    }

    THeadlessWidgetSet widgets;
    SetWidgetSet(&widgets);
    int unknown = 0;
    std::string shown;
    widgets.OnRun = [&] {
        for (const std::string &c : commands) {
            if (c == "start") {
                Form1->K1->Click();
            } else if (c == "compare") {
                Form1->Button2->Click();
            } else if (c == "update") {
                Form1->Button1->Click();
            } else if (c == "copy") {
                Form1->Button3->Click();
            } else {
                ++unknown;
            }
        }
        shown += "-- memo\n";
        shown += static_cast<AnsiString>(Form1->Memo1->Text).Bytes();
    };
    int result = WinMain(nullptr, nullptr, nullptr, 0);
    for (const THeadlessWidgetSet::TMessageBox &box : widgets.MessageBoxes) {
        shown.append("-- message box\n").append(box.Text.Bytes()).append("\n");
    }
    if (!output.empty()) {
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << shown;
        if (!out.flush()) return 2;
    }
    DoneApplication();
    SetWidgetSet(nullptr);
    return unknown != 0 ? 2 : result;
}
