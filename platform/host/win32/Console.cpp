// The standard streams on Win32: the handles of STD_OUTPUT_HANDLE and STD_ERROR_HANDLE,
// written with WriteFile, so that no C run-time text mode turns LF into CR LF. A console
// window shows bytes in its output code page: it is set to the text's own for the time
// of the write, then given back, so that the console the user goes on with is unchanged.
// A pipe or a file gets the bytes as they are.
#include "platform/rtl/Console.hpp"

#include <windows.h>

namespace Console {

bool Write(Stream stream, std::string_view bytes, unsigned codePage) {
    HANDLE handle = GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return bytes.empty();
    DWORD mode = 0;
    const bool console = GetConsoleMode(handle, &mode) != 0;
    const UINT before = console ? GetConsoleOutputCP() : 0;
    const bool switched = console && before != codePage && SetConsoleOutputCP(codePage) != 0;
    bool written = true;
    while (written && !bytes.empty()) {
        DWORD count = 0;
        const DWORD chunk = bytes.size() > 65536 ? 65536 : static_cast<DWORD>(bytes.size());
        written = WriteFile(handle, bytes.data(), chunk, &count, nullptr) != 0 && count > 0;
        if (written) bytes.remove_prefix(count);
    }
    if (switched) SetConsoleOutputCP(before);
    return written;
}

}  // namespace Console
