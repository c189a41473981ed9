// The program: the Windows GUI entry of app/Project1.cpp, run on the Qt widget set.
#include <QApplication>

#include "platform/rtl/Windows.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/qt/ProgramIcon.hpp"
#include "platform/widgetset/qt/QtClipboardKeeper.hpp"
#include "platform/widgetset/qt/QtWidgetSet.hpp"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TQtWidgetSet widgetSet;
    SetWidgetSet(&widgetSet);
    widgetSet.SetApplicationIcon(ProgramIcon());
    // The entry's four arguments are ignored; there is no instance or command line.
    int result = WinMain(nullptr, nullptr, nullptr, 0);
    // The forms' windows go while the toolkit is still there.
    DoneApplication();
    SetWidgetSet(nullptr);
    // What was copied stays on the clipboard after the program, as on Windows.
    KeepClipboardAfterExit();
    return result;
}
