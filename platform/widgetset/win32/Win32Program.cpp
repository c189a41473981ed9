// The program on the Win32 widget set. Its entry is WinMain itself (app/Project1.cpp),
// which the C run-time calls; the widget set is installed before, while the program's
// static objects are made, as the class library's units set themselves up before the
// program's first line. It stays for the whole run: the forms' windows go when the
// application object does, after WinMain has returned.
#include "platform/rtl/Windows.hpp"
#include "platform/widgetset/win32/Win32WidgetSet.hpp"

namespace {

struct TInstall {
    TInstall() { SetWidgetSet(new TWin32WidgetSet); }
} install;

// The entry lies in the system's library, which the linker reads before the run-time
// asks for WinMain: naming it here brings it into the program.
[[maybe_unused]] __attribute__((used)) auto *const entry = &WinMain;

}  // namespace
