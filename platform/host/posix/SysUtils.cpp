// The run-time's current directory on POSIX, as a Windows path through the drives.
#include "platform/rtl/SysUtils.hpp"

#include <unistd.h>

#include <climits>

#include "platform/host/posix/DosPath.hpp"

AnsiString GetCurrentDir() {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) == nullptr) return AnsiString();
    // A folder that no drive holds has no Windows path: the empty text.
    return DosPath::FromHost(buf).value_or(AnsiString());
}
