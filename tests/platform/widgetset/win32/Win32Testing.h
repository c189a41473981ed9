// Helpers of the Win32 widget set's tests, which run under Wine on a display of their
// own: a fresh application object on the Win32 widget set, the message loop run for a
// while as the program runs it, keys pressed as a user presses them, and the modal
// message boxes answered. No <windows.h> here: the entry's declaration (Windows.hpp)
// takes some of its names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/win32/Win32WidgetSet.hpp"

namespace win32test {

// For its lifetime, Application is a fresh application object and a new Win32 widget
// set is installed; at the end the application's forms go, then the old ones come back.
class Win32Application {
public:
    Win32Application() : saved_(Application) {
        app_.SetProgramName("quindral");
        Application = &app_;
        SetWidgetSet(&widgets_);
    }
    ~Win32Application() {
        app_.DestroyComponents();
        SetWidgetSet(nullptr);
        Application = saved_;
    }
    Win32Application(const Win32Application &) = delete;
    Win32Application &operator=(const Win32Application &) = delete;

    TApplication &App() { return app_; }
    TWin32WidgetSet &Widgets() { return widgets_; }

private:
    TApplication *saved_;
    TApplication app_{nullptr};
    TWin32WidgetSet widgets_;
};

// Runs the installed widget set's message loop (TWidgetSet::Run) until `done` holds or
// `ms` milliseconds have passed; true when `done` held.
bool RunUntil(const std::function<bool()> &done, int ms = 5000);
// Runs it for `ms` milliseconds.
void RunFor(int ms);
// Runs it as the program does, until something terminates it; false when that took
// longer than `ms` milliseconds (it is then ended).
bool RunsUntilTerminated(int ms);

// Presses and releases the key `vk` (a virtual-key code), with Alt held where `alt`,
// through the system's input, as the keyboard does.
void PressKey(unsigned char vk, bool alt = false);

// What a message box showed.
struct SeenBox {
    bool Shown = false;
    std::wstring Title, Text;
    int Icon = 0;  // the MessageBox flag of its icon: MB_ICONHAND 0x10, MB_ICONQUESTION 0x20...
    HWND__ *Owner = nullptr;
    std::vector<int> Buttons;  // their identifiers (IDOK 1 ...), in their order
};
// Answers the next message box of this program with the button `id` (IDOK 1,
// IDCANCEL 2, IDYES 6, IDNO 7), keeping what it showed in `seen`. The answer comes from
// a timer of the thread, which the box's own loop runs; it stops with the object.
// `then`, where given, runs once `seen` is filled, before the box is answered.
class BoxAnswer {
public:
    BoxAnswer(SeenBox &seen, int id, std::function<void()> then = {});
    ~BoxAnswer();
    BoxAnswer(const BoxAnswer &) = delete;
    BoxAnswer &operator=(const BoxAnswer &) = delete;

private:
    unsigned long long timer_;
};

// The window of a control's or form's peer.
inline HWND__ *WindowOf(const TControl *control) { return Win32WindowOf(control->Peer()); }
// A window's text, as Windows holds it.
std::wstring TextOf(HWND__ *window);

}  // namespace win32test
