// The program on a headless window, its clock at 97/05/03 9:05:03, driven through one
// command sequence and reporting each message box it showed:
//
//   planted_program first     start-up alone (the first snapshot, where there is none)
//   planted_program start     Start alone
//   planted_program update    Start, then Update file
//   planted_program compare   Start, then Compare
//
// A second argument "named" makes each new file with a name from the start, as on a file
// system without O_TMPFILE.
//
// Each box is written to the standard output as its flags in hex, a tab, its text's
// bytes and a line end. The drives are those of WINEPREFIX. The exit status is 3 where
// the window never opened.
#include <cstdio>
#include <string>

#include "app/Unit1.h"
#include "platform/rtl/Testing.hpp"
#include "platform/rtl/Windows.hpp"
#include "support/HeadlessApp.h"
#include "support/TempDrives.h"

int main(int argc, char **argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (argc > 2 && std::string(argv[2]) == "named") PlatformTesting::ForceNamedNewFiles(true);
    support::HeadlessApp app;
    support::FixedClock clock{"1997-05-03 09:05:03"};
    bool shown = false;
    app.Widgets().OnRun = [&] {
        shown = true;
        if (command != "first") Form1->K1->Click();
        if (command == "update") Form1->Button1->Click();
        if (command == "compare") Form1->Button2->Click();
        Form1->Close1->Click();
    };
    WinMain(nullptr, nullptr, nullptr, 0);
    for (const auto &box : app.Widgets().MessageBoxes)
        std::printf("%x\t%s\n", static_cast<unsigned>(box.Flags), box.Text.c_str());
    return shown ? 0 : 3;
}
