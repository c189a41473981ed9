// The program on a headless window, its clock at 97/05/03 9:05:03, driven through one
// command sequence and reporting each message box it showed:
//
//   planted_program first     start-up alone (the first snapshot, where there is none)
//   planted_program update    Start, then Update file
//   planted_program compare   Start, then Compare
//
// Each box is written to the standard output as its flags in hex, a tab, its text's
// bytes and a line end. The drives are those of WINEPREFIX.
#include <cstdio>
#include <string>

#include "app/Unit1.h"
#include "platform/rtl/Windows.hpp"
#include "support/HeadlessApp.h"
#include "support/TempDrives.h"

int main(int argc, char **argv) {
    std::string command = argc > 1 ? argv[1] : "";
    support::HeadlessApp app;
    support::FixedClock clock{"1997-05-03 09:05:03"};
    app.Widgets().OnRun = [&] {
        if (command != "first") Form1->K1->Click();
        if (command == "update") Form1->Button1->Click();
        if (command == "compare") Form1->Button2->Click();
        Form1->Close1->Click();
    };
    WinMain(nullptr, nullptr, nullptr, 0);
    for (const auto &box : app.Widgets().MessageBoxes)
        std::printf("%x\t%s\n", static_cast<unsigned>(box.Flags), box.Text.c_str());
    return 0;
}
