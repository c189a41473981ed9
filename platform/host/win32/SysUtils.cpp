// The run-time's current directory on Win32.
#include "platform/rtl/SysUtils.hpp"

#include <windows.h>

#include <string>

#include "platform/host/win32/WinText.hpp"

// Stands for GetCurrentDir on GetCurrentDirectoryW, such as "C:\Tools".
AnsiString GetCurrentDir() {
    std::wstring dir(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(dir.size()), dir.data());
        if (n == 0) return AnsiString();
        if (n < dir.size()) {
            dir.resize(n);
            break;
        }
        dir.resize(n);  // n is then the size needed, its closing zero included
    }
    return WinText::FromWindowsPath(dir);
}
