// Start and Compare as the user waits for them, under Wine on a display: the real main
// window on the Win32 widget set, the commands chosen through its menu bar and button
// and the window painted after each, against the same two commands on the headless
// widget set plus one WM_SETTEXT of the report they wrote into a bare edit control of the
// same kind, painted likewise. Both run on the same drive and snapshot, taking turns
// round by round so that a busy moment of the machine falls on both; one round first
// warms the caches. Medians, in milliseconds, and their ratio.
//   quindral_bench_win32_window ROUNDS LABEL
// The drive A: is made beforehand (tools/bench.sh); LABEL names its size in the table.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/headless/HeadlessWidgetSet.hpp"
#include "platform/widgetset/win32/Win32WidgetSet.hpp"
#include "scan/RunState.h"
#include "support/Win32Host.h"
// After the platform's headers, whose names its macros take.
#include "platform/widgetset/win32/Win32Api.hpp"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string &what) {
    std::fprintf(stderr, "quindral_bench_win32_window: %s\n", what.c_str());
    std::exit(2);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double NowMs() { return Win32Testing::Seconds() * 1000; }

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) Fail("cannot write " + path.string());
}

// The snapshot of a scan as it is (no change), or with every name another (every entry
// added: its last byte changed, so that every search runs to the end mark).
std::string Derive(const std::string &snapshot, bool added) {
    std::string out;
    std::size_t line = 0;
    for (std::size_t at = 0; at < snapshot.size(); ++line) {
        std::size_t end = snapshot.find("\r\n", at);
        if (end == std::string::npos) Fail("the snapshot file does not end with CR LF");
        std::string text = snapshot.substr(at, end - at);
        if (added && line >= 2 && line % 2 == 0 && text != "*")
            text.back() = text.back() == 'x' ? 'y' : 'x';
        out += text + "\r\n";
        at = end + 2;
    }
    return out;
}

// Until the window has handled all that is pending, painted included.
void Settle(HWND window) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

// The headless commands, and the report they wrote.
double Headless(THeadlessWidgetSet &headless, AnsiString &report) {
    SetWidgetSet(&headless);
    Application->CreateForm<TForm1>(&Form1);
    Form1->Show();
    double t0 = NowMs();
    Form1->K1->Click();
    Form1->Button2->Click();
    double t1 = NowMs();
    if (!headless.MessageBoxes.empty()) Fail("an error box showed");
    report = Form1->Memo1->Text;
    delete Form1;
    Form1 = nullptr;
    SetWidgetSet(nullptr);
    return t1 - t0;
}

// One WM_SETTEXT of `report` into a bare edit control as the memo's, shown and painted.
double BareEdit(const AnsiString &report) {
    const std::string_view bytes = report.Bytes();
    int n = MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    HWND frame = CreateWindowExW(0, L"STATIC", L"floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 109, 88,
                                 528, 435, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND edit =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                        WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_HSCROLL |
                            WS_VSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                        16, 72, 465, 265, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                             L"ＭＳ ゴシック");
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    Settle(frame);
    double t0 = NowMs();
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Settle(frame);
    double t1 = NowMs();
    DestroyWindow(frame);
    DeleteObject(font);
    return t1 - t0;
}

// The commands in the real window, through its menu bar and its button.
double Window(TWin32WidgetSet &win32) {
    SetWidgetSet(&win32);
    Application->CreateForm<TForm1>(&Form1);
    Form1->Show();
    HWND window = Win32WindowOf(Form1->Peer());
    Settle(window);
    double t0 = NowMs();
    SendMessageW(window, WM_COMMAND, GetMenuItemID(GetMenu(window), 0), 0);
    Settle(window);
    SendMessageW(Win32WindowOf(Form1->Button2->Peer()), BM_CLICK, 0, 0);
    Settle(window);
    double t1 = NowMs();
    if (!Form1->Button3->Visible) Fail("Compare did not end");
    delete Form1;
    Form1 = nullptr;
    SetWidgetSet(nullptr);
    return t1 - t0;
}

void RemoveLogFiles(const fs::path &data) {
    for (const auto &e : fs::directory_iterator(data))
        if (e.path().extension() == ".log") fs::remove(e.path());
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (rounds < 1) rounds = 1;
    std::string label = argc > 2 ? argv[2] : "";
    THeadlessWidgetSet headless;
    TWin32WidgetSet win32;

    // The first start writes the snapshot of the drive as it is.
    fs::path data = "A:\\Kavru";
    fs::remove_all(data);
    AnsiString report;
    Headless(headless, report);
    std::string scanned = ReadFile(data / "czenkai.txt");

    std::printf("%-14s %24s %12s %8s\n", "figure", "headless + WM_SETTEXT", "window", "ratio");
    for (bool added : {false, true}) {
        WriteFile(data / "czenkai.txt", Derive(scanned, added));
        std::vector<double> floors, windows;
        for (int round = 0; round <= rounds; ++round) {
            double floor = Headless(headless, report);
            floor += BareEdit(report);
            RemoveLogFiles(data);
            double window = Window(win32);
            RemoveLogFiles(data);
            std::fprintf(stderr, "%s/%s round %d: floor %.1f ms, window %.1f ms\n",
                         added ? "added" : "none", label.c_str(), round, floor, window);
            if (round == 0) continue;  // warming the caches
            floors.push_back(floor);
            windows.push_back(window);
        }
        std::string figure = std::string(added ? "added/" : "none/") + label;
        std::printf("%-14s %24.1f %12.1f %8.2f\n", figure.c_str(), Median(floors), Median(windows),
                    Median(windows) / Median(floors));
    }
    return 0;
}
