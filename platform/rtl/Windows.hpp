// The few Windows types and constants the program's entry and the message boxes use.
// Never included together with <windows.h>, whose macros take the same names.
#pragma once

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__ *;  // a module's instance, as <windows.h> declares it
using LPSTR = char *;

// MessageBox flags and results.
constexpr int MB_OK = 0x00;
constexpr int MB_ICONSTOP = 0x10;
constexpr int MB_ICONERROR = MB_ICONSTOP;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;

#if defined(_WIN32)
// On Windows the entry is the real GUI entry: the C run-time of a GUI program calls it,
// by its C name and with the system's calling convention (which matters on 32-bit x86).
#define WINAPI __stdcall
extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                              int nCmdShow);
#else
// Elsewhere the platform's main() calls it; there is no calling convention to name.
#define WINAPI
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
#endif
