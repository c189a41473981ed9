// The run-time's current directory and entries on POSIX, as Windows paths through the drives.
#include "platform/rtl/SysUtils.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/host/posix/DosPath.hpp"
#include "platform/rtl/HostServices.hpp"

AnsiString GetCurrentDir() {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) == nullptr) return AnsiString();
    // A folder that no drive holds has no Windows path: the empty text.
    return DosPath::FromHost(buf).value_or(AnsiString());
}

int EntryExists(const AnsiString &path) {
    std::optional<std::string> host = DosPath::ToHost(path);
    if (!host) return 0;  // no drive holds it
    struct stat st {};
    if (::lstat(host->c_str(), &st) == 0) return 1;
    return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
}

AnsiString HostPathOf(const AnsiString &path) {
    std::optional<std::string> host = DosPath::ToHost(path);
    if (!host) return AnsiString();
    return AnsiString::FromBytes(HostServices::Utf8ToCp932(*host));
}

// Wine refuses a prefix that is not an absolute path; the drives then are Z: alone.
AnsiString DrivesFault() {
    const char *prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr || *prefix == '\0' || *prefix == '/') return AnsiString();
    return Format(u8"WINEPREFIX の %s は絶対ﾊﾟｽではないので、使っていません。",
                  {AnsiString::FromBytes(HostServices::Utf8ToCp932(prefix))});
}

AnsiString DrivesHint() {
    return u8"Wine のﾌﾟﾚﾌｨｯｸｽ (WINEPREFIX、既定は ~/.wine) を作るか、Windows のﾊﾟｰﾃｨｼｮﾝを "
           u8"dosdevices にﾄﾞﾗｲﾌﾞとしてﾘﾝｸしてください (README の Drives)。";
}
