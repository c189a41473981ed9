/*
 * Drives the installed widget set's own message loop from thread timers. RunUntil starts a 10 ms
 * timer whose callback ends each Run once the condition holds or the deadline passes, and it keeps
 * calling Run until then. RunsUntilTerminated instead uses a single guard timer that ends the loop
 * after `ms`. BoxAnswer records in a file-level record what to answer, and every 20 ms looks for a
 * visible dialog of this thread, reads its title, text, owner, icon and buttons, then posts the
 * chosen button's click. The shared file-level state holds one pending wait and one pending
 * answer; a later BoxAnswer replaces an earlier one's record.
 */
#include "Win32Testing.h"

#include <utility>

#include "platform/widgetset/win32/Win32Api.hpp"

namespace win32test {

namespace {

// What RunUntil waits for, and until when.
std::function<bool()> *waitingFor = nullptr;
ULONGLONG waitingUntil = 0;

// Terminate only ends the current Run, and RunUntil's loop decides whether to go on. With no wait
// pending it still ends the loop.
void CALLBACK Check(HWND, UINT, UINT_PTR, DWORD) {
    if (!waitingFor || (*waitingFor)() || ::GetTickCount64() >= waitingUntil)
        WidgetSet().Terminate();
}

struct Answering {
    SeenBox *Seen;
    int Id;
    std::function<void()> Then;
};
Answering answering{nullptr, 0, {}};

// The box's icon, as the MessageBox flag that asks for it.
BOOL CALLBACK FindIcon(HWND child, LPARAM found) {
    wchar_t name[32] = {};
    ::GetClassNameW(child, name, 32);
    // Only Static controls with the SS_ICON style hold the box's icon; every other child is
    // skipped, and TRUE keeps the enumeration going.
    if (std::wstring(name) != L"Static" || !(::GetWindowLongW(child, GWL_STYLE) & SS_ICON))
        return TRUE;
    auto shown = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
    const std::pair<LPCWSTR, int> icons[] = {
        {IDI_HAND, MB_ICONHAND},
        {IDI_QUESTION, MB_ICONQUESTION},
        {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
        {IDI_ASTERISK, MB_ICONASTERISK},
    };
    // Shared system icons have fixed handles, so a handle match names the flag; no match leaves
    // the value untouched, 0 by default.
    for (auto [icon, flag] : icons)
        if (shown == ::LoadIconW(nullptr, icon)) *reinterpret_cast<int *>(found) = flag;
    return TRUE;
}

BOOL CALLBACK CollectButtons(HWND child, LPARAM list) {
    wchar_t name[32] = {};
    ::GetClassNameW(child, name, 32);
    // Hidden buttons are left out; the rest are kept in enumeration order.
    if (std::wstring(name) == L"Button" && ::IsWindowVisible(child))
        reinterpret_cast<std::vector<int> *>(list)->push_back(::GetDlgCtrlID(child));
    return TRUE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    // "#32770" is the system dialog class that message boxes use. Returning FALSE stops at the
    // first visible one.
    if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK Answer(HWND, UINT, UINT_PTR, DWORD) {
    // Each record answers one box: after Shown is set, later ticks do nothing.
    if (!answering.Seen || answering.Seen->Shown) return;
    HWND box = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    SeenBox &seen = *answering.Seen;
    seen.Shown = true;
    seen.Title = TextOf(box);
    seen.Text = TextOf(::GetDlgItem(box, 0xFFFF));
    seen.Owner = ::GetWindow(box, GW_OWNER);
    ::EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&seen.Icon));
    ::EnumChildWindows(box, CollectButtons, reinterpret_cast<LPARAM>(&seen.Buttons));
    // `then` runs while the box is still open and `seen` is filled. The click is posted, so the
    // box's own modal loop handles it after this callback returns.
    if (answering.Then) answering.Then();
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answering.Id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box, answering.Id)));
}

}  // namespace

bool RunUntil(const std::function<bool()> &done, int ms) {
    // Kept in a local copy whose address the timer callback reads until waitingFor is cleared
    // below.
    std::function<bool()> check = done;
    waitingFor = &check;
    waitingUntil = ::GetTickCount64() + static_cast<ULONGLONG>(ms);
    UINT_PTR timer = ::SetTimer(nullptr, 0, 10, Check);
    while (!done() && ::GetTickCount64() < waitingUntil) WidgetSet().Run();
    ::KillTimer(nullptr, timer);
    waitingFor = nullptr;
    // Checked once more, so a condition that came true just at the deadline still counts.
    return done();
}

void RunFor(int ms) {
    ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(ms);
    // The condition is the time itself; the extra 1000 ms keeps the deadline from ending the wait
    // first. RunFor(200) waits until now + 200, with the deadline at now + 1200.
    RunUntil([until] { return ::GetTickCount64() >= until; }, ms + 1000);
}

namespace {
bool guardFired = false;
void CALLBACK Guard(HWND, UINT, UINT_PTR, DWORD) {
    guardFired = true;
    WidgetSet().Terminate();
}
}  // namespace

bool RunsUntilTerminated(int ms) {
    guardFired = false;
    UINT_PTR timer = ::SetTimer(nullptr, 0, static_cast<UINT>(ms), Guard);
    WidgetSet().Run();
    ::KillTimer(nullptr, timer);
    // The guard sets the flag only when it fired, meaning nothing else ended the loop within `ms`.
    return !guardFired;
}

void PressKey(unsigned char vk, bool alt) {
    std::vector<INPUT> inputs;
    auto key = [&](WORD code, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = code;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    };
    // Alt down, key down, key up, Alt up, all in one SendInput call so no other input lands
    // between them.
    if (alt) key(VK_MENU, false);
    key(vk, false);
    key(vk, true);
    if (alt) key(VK_MENU, true);
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

BoxAnswer::BoxAnswer(SeenBox &seen, int id, std::function<void()> then) {
    answering = {&seen, id, std::move(then)};
    // The timer belongs to the thread and has no window, so it fires in whichever loop runs,
    // including the message box's modal one.
    timer_ = ::SetTimer(nullptr, 0, 20, Answer);
}

BoxAnswer::~BoxAnswer() {
    ::KillTimer(nullptr, static_cast<UINT_PTR>(timer_));
    // Cleared so later ticks cannot write through the caller's SeenBox.
    answering = {nullptr, 0, {}};
}

std::wstring TextOf(HWND__ *window) {
    int n = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    n = ::GetWindowTextW(window, text.data(), n + 1);
    // The reported length can be larger than what GetWindowTextW copies, so the string is cut to
    // the copied count; a failure (0) gives empty text.
    text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return text;
}

}  // namespace win32test
