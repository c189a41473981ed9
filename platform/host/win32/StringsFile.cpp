// Saving a string list as a text file on Win32: every line in code page 932 followed by
// CR LF, written through one handle.
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/host/win32/WinText.hpp"
#include "platform/rtl/Classes.hpp"
#include "platform/rtl/SysUtils.hpp"

namespace {

// Writes all of `bytes`; false as soon as a write fails or takes nothing, so that the
// file keeps what went in before.
bool WriteAll(HANDLE handle, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

// Stands for TStrings::SaveToFile: the file made anew (or emptied), EFCreateError with its
// path when it cannot be, EWriteError when not all of the text goes in.
void TStrings::SaveToFile(const AnsiString &fileName) const {
    // The whole text first: a list whose lines cannot be read leaves no file behind.
    std::string text;
    for (int i = 0; i < Count(); ++i) {
        text += Get(i).Bytes();
        text += "\r\n";
    }

    HANDLE handle = INVALID_HANDLE_VALUE;
    std::optional<std::wstring> path = WinText::ToWindowsPath(fileName);
    // A read-only file is refused here, as Windows refuses it; Wine running as root would
    // let the write through.
    DWORD attr = path ? ::GetFileAttributesW(path->c_str()) : INVALID_FILE_ATTRIBUTES;
    bool readOnly = attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY) != 0;
    if (path && !readOnly) {
        handle = ::CreateFileW(path->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE)
        throw EFCreateError(Format(Consts::SFCreateError, {fileName}));

    bool written = WriteAll(handle, text);
    bool closed = ::CloseHandle(handle) != 0;
    if (!written || !closed) throw EWriteError(Consts::SWriteError);
}
