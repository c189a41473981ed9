// The run-time's current directory and entries on Win32.
#include "platform/rtl/SysUtils.hpp"

#include <windows.h>

#include <optional>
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

// GetFileAttributesW looks at a symbolic link itself, not at what it points to.
int EntryExists(const AnsiString &path) {
    std::optional<std::wstring> windowsPath = WinText::ToWindowsPath(path);
    if (!windowsPath) return 0;  // no text of the code page: no such name
    if (::GetFileAttributesW(windowsPath->c_str()) != INVALID_FILE_ATTRIBUTES) return 1;
    DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                   error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH
               ? 0
               : -1;
}

AnsiString HostPathOf(const AnsiString &path) { return path; }

AnsiString DrivesFault() { return AnsiString(); }

AnsiString DrivesHint() { return u8"Windows ﾌｫﾙﾀﾞのあるﾄﾞﾗｲﾌﾞから起動してください。"; }
