// The known differences between the two hosts the tests run on, marked where a test meets
// one, as Wine's own tests mark theirs (todo_wine, broken): never silently. Each gives the
// expectation of each host, written out, and says why they differ; docs/windows.md's table of
// differences lists them all.
#pragma once

namespace support {

#ifdef _WIN32
inline constexpr bool WindowsHost = true;
#else
inline constexpr bool WindowsHost = false;
#endif

// `posix` on the POSIX host, `windows` on the Win32 host (under Wine), for the reason `why`.
template <class T>
T HostDifference(T posix, T windows, const char *why) {
    static_cast<void>(why);  // for the reader
    return WindowsHost ? windows : posix;
}

}  // namespace support
