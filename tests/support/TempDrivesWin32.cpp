// The temporary drives of the tests on Windows (under Wine). Each drive is a new folder
// in the temporary folder, made a drive with a free letter of its own (Wine's mount
// manager keeps it as a `dosdevices` link), and the platform shows it to the test under
// the letter the test asked for. While an instance lives, every other letter but Z: has
// no drive, as in a new prefix of the POSIX build. Letters are claimed with lock files,
// so that test programs running side by side never share one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "support/TempDrives.h"
#include "support/Win32Host.h"

namespace fs = std::filesystem;

namespace support {

namespace {

// The letters a temporary drive may get: none that a test writes (A, C, D, E, Q, Z), and
// not Y, which stands for "no drive" and is never given one.
constexpr const char *LetterPool = "BFGHIJKLMNOPRSTUVWX";
constexpr char NoDrive = 'Y';

// The platform's drive mapping as the helpers set it, letter by letter ('\0': none).
std::string &DriveMap() {
    static std::string map(26, '\0');
    return map;
}

void ApplyMap(const std::string &map) {
    for (int i = 0; i < 26; ++i) {
        DriveMap()[static_cast<std::size_t>(i)] = map[static_cast<std::size_t>(i)];
        Win32Testing::MapDrive(static_cast<char>('A' + i), map[static_cast<std::size_t>(i)]);
    }
}

fs::path PathOf(const std::string &utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The text as one word of the host's shell.
std::string Quoted(const std::string &text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The host's path of a test's path, failing the test where there is none.
std::string HostPathOf(const std::string &hostPath) {
    std::string path = Win32Testing::HostPath(hostPath);
    if (path.empty()) ADD_FAILURE() << hostPath << " has no path of the host (not under Wine?)";
    return path;
}

bool IsUtf8(const std::string &text) {
    for (std::size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        std::size_t n = b < 0x80                 ? 1
                        : b >= 0xC2 && b <= 0xDF ? 2
                        : b >= 0xE0 && b <= 0xEF ? 3
                        : b >= 0xF0 && b <= 0xF4 ? 4
                                                 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

// True when Windows cannot give the last component of the path: bytes that are no UTF-8,
// a control character or one of : * ? " < > |, a blank or "." at its end. Under Wine the
// host makes such an entry.
bool WindowsCannotName(const std::string &hostPath) {
    std::string name = hostPath.substr(hostPath.find_last_of("\\/") + 1);
    if (!IsUtf8(name) || name.empty()) return !name.empty();
    for (unsigned char c : name) {
        if (c < 0x20 || std::strchr(":*?\"<>|", c) != nullptr) return true;
    }
    return name.back() == ' ' || name.back() == '.';
}

// True when an entry of the name stands in the folder in another letter case: Windows
// would open it, where the test means a new entry beside it (made by the host).
bool OtherCaseExists(const std::string &hostPath) {
    std::string name = hostPath.substr(hostPath.find_last_of("\\/") + 1);
    std::optional<std::string> found = Win32Testing::NameOnDisk(hostPath);
    return found && *found != name;
}

// The host's path of an entry whose name Windows cannot give: its folder's host path and
// the name's own bytes.
std::string HostPathOfMade(const std::string &hostPath) {
    std::size_t split = hostPath.find_last_of("\\/");
    std::string folder = HostPathOf(hostPath.substr(0, split));
    return folder.empty() ? folder : folder + "/" + hostPath.substr(split + 1);
}

// Whether the host made entries for a test (MakeLink, MakeReadOnly).
bool &HostMade() {
    static bool made = false;
    return made;
}

// "JST-9" -> -540: the bias (UTC = local + bias) that a POSIX TZ value of a zone without
// summer time stands for.
std::optional<long> BiasOf(const char *tz) {
    const char *p = tz;
    while (*p != '\0' && (*p < '0' || *p > '9') && *p != '-' && *p != '+') ++p;
    if (*p == '\0' || p == tz) return std::nullopt;
    return std::strtol(p, nullptr, 10) * 60;
}

}  // namespace

FixedTimeZone::FixedTimeZone(const char *tz) : hadOld_(false) {
    // Windows' time zone is the program's for its whole life: it can only be checked.
    std::optional<long> bias = BiasOf(tz);
    if (!bias || *bias != Win32Testing::TimeZoneBias()) {
        ADD_FAILURE() << "the program runs with a time zone of bias "
                      << Win32Testing::TimeZoneBias() << " minutes, not " << tz
                      << " (run it with tools/ctest/wine-run.sh)";
    }
}

FixedTimeZone::~FixedTimeZone() = default;

TempDrives::TempDrives() : birthTimes_(PlatformTesting::UseBirthTimes(false)) {
    temp_ = Win32Testing::MakeUniqueFolder(Win32Testing::TempFolder(), "quindral");
    if (temp_.empty()) throw std::runtime_error("cannot make a temporary folder");
    oldDir_ = Win32Testing::CurrentDirectory();
    outerMap_ = DriveMap();
    std::string none(26, NoDrive);
    none['Z' - 'A'] = '\0';  // Z: is the host's "/", as in a prefix without drives
    ApplyMap(none);
}

TempDrives::~TempDrives() {
    Win32Testing::ChangeDirectory(oldDir_);
    for (const Drive &d : drives_) {
        Win32Testing::RemoveDrive(d.actual);
        Win32Testing::ReleaseDriveLetter(d.actual);
    }
    ApplyMap(outerMap_);
    // What the host made (links, folders without write bits) the host removes: Windows
    // sees no dangling link, and Wine keeps a folder's mode as it is.
    if (HostMade()) {
        std::string tree = Quoted(Win32Testing::HostPath(temp_));
        Win32Testing::RunHostScript("chmod -R u+w " + tree + "; rm -rf " + tree);
        HostMade() = false;
    }
    Win32Testing::RemoveTree(temp_);
    PlatformTesting::UseBirthTimes(birthTimes_);
}

// The host path of a drive is its root through its own letter ("B:\\"): what a test does
// there goes through the drive, as on a Windows of its own.
std::string TempDrives::AddDrive(char letter) {
    char l = static_cast<char>(letter | 0x20);
    std::string folder = temp_ + "\\drive_" + l;
    MakeFolder(folder);
    LinkDrive(letter, folder);
    for (const Drive &d : drives_) {
        if (d.written == static_cast<char>(letter & ~0x20)) return std::string(1, d.actual) + ":\\";
    }
    return folder;
}

void TempDrives::LinkDrive(char letter, const std::string &hostFolder) {
    char written = static_cast<char>(letter & ~0x20);
    char actual = '\0';
    for (Drive &d : drives_) {
        if (d.written == written) {
            actual = d.actual;
            d.folder = hostFolder;
        }
    }
    if (actual == '\0') {
        std::optional<char> claimed = Win32Testing::ClaimDriveLetter(LetterPool);
        if (!claimed) throw std::runtime_error("no free drive letter");
        actual = *claimed;
        drives_.push_back({written, actual, hostFolder});
    }
    if (!Win32Testing::DefineDrive(actual, hostFolder)) {
        throw std::runtime_error("cannot make a drive (the Windows tests run under Wine)");
    }
    std::string map = DriveMap();
    map[static_cast<std::size_t>(written - 'A')] = actual;
    ApplyMap(map);
}

void TempDrives::ChangeDir(const std::string &hostPath) {
    if (!Win32Testing::ChangeDirectory(hostPath)) {
        throw std::runtime_error("cannot change to " + hostPath);
    }
}

std::string TempDrives::MakeFolder(const std::string &hostPath) {
    fs::create_directories(PathOf(hostPath));
    return hostPath;
}

std::string TempDrives::MakeFile(const std::string &hostPath, const std::string &bytes) {
    if (WindowsCannotName(hostPath) || OtherCaseExists(hostPath)) {
        // A name Windows cannot give the host gives.
        std::string escaped;
        for (unsigned char c : bytes) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            escaped += octal;
        }
        MakeFolder(hostPath.substr(0, hostPath.find_last_of("\\/")));
        std::string path = HostPathOfMade(hostPath);
        HostMade() = true;
        if (path.empty() ||
            !Win32Testing::RunHostScript("printf '" + escaped + "' > " + Quoted(path))) {
            ADD_FAILURE() << "cannot write " << hostPath;
        }
        return hostPath;
    }
    fs::path p = PathOf(hostPath);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) ADD_FAILURE() << "cannot write " << hostPath;
    return hostPath;
}

void TempDrives::SetMTime(const std::string &hostPath, const char *when) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double seconds = 0;
    if (std::sscanf(when, "%d-%d-%d %d:%d:%lf", &y, &mo, &d, &h, &mi, &seconds) != 6) {
        ADD_FAILURE() << "bad time text " << when;
        return;
    }
    double whole = std::floor(seconds);
    int nanoseconds = static_cast<int>(std::lround((seconds - whole) * 1e9));
    if (WindowsCannotName(hostPath)) {
        std::optional<long long> t =
            Win32Testing::UnixTime(y, mo, d, h, mi, static_cast<int>(whole));
        char stamp[48];
        std::snprintf(stamp, sizeof stamp, "@%lld.%09d", t.value_or(0), nanoseconds);
        std::string path = HostPathOfMade(hostPath);
        if (!t || path.empty() ||
            !Win32Testing::RunHostScript("touch -h -d " + std::string(stamp) + " " +
                                         Quoted(path))) {
            ADD_FAILURE() << "cannot set the time of " << hostPath;
        }
        return;
    }
    if (!Win32Testing::SetLocalWriteTime(hostPath, y, mo, d, h, mi, static_cast<int>(whole),
                                         nanoseconds)) {
        ADD_FAILURE() << "cannot set the time of " << hostPath;
    }
}

void TempDrives::RemoveAll(const std::string &hostPath) {
    if (HostMade()) {
        // What the host made (a dangling link Windows does not see) the host removes.
        std::string path = HostPathOf(hostPath);
        Win32Testing::RunHostScript("chmod -R u+w " + Quoted(path) + "; rm -rf " + Quoted(path));
    }
    Win32Testing::RemoveTree(hostPath);
}

void TempDrives::MakeLink(const std::string &target, const std::string &hostPath) {
    std::string link = HostPathOf(hostPath);
    // A Windows path ("C:\\...") leads where the host knows it; a host path ("/dev/full")
    // and a relative one stay as they are.
    std::string to = target.size() >= 2 && target[1] == ':' ? HostPathOf(target) : target;
    for (char &ch : to) {
        if (ch == '\\') ch = '/';
    }
    HostMade() = true;
    if (link.empty() || !Win32Testing::RunHostScript("ln -s " + Quoted(to) + " " + Quoted(link))) {
        ADD_FAILURE() << "cannot link " << hostPath << " to " << target;
    }
}

void TempDrives::MakeHardLink(const std::string &target, const std::string &hostPath) {
    std::string from = HostPathOf(target);
    std::string link = HostPathOf(hostPath);
    HostMade() = true;
    if (from.empty() || link.empty() ||
        !Win32Testing::RunHostScript("ln " + Quoted(from) + " " + Quoted(link))) {
        ADD_FAILURE() << "cannot link " << hostPath << " to " << target;
    }
}

void TempDrives::MakeFifo(const std::string &hostPath) {
    std::string path = HostPathOf(hostPath);
    HostMade() = true;
    if (path.empty() || !Win32Testing::RunHostScript("mkfifo " + Quoted(path))) {
        ADD_FAILURE() << "cannot make " << hostPath;
    }
}

std::optional<std::string> TempDrives::LinkTarget(const std::string &hostPath) {
    std::string path = Win32Testing::HostPath(hostPath);
    if (path.empty()) return std::nullopt;
    std::optional<std::string> target =
        Win32Testing::HostScriptOutput("test -L " + Quoted(path) + " && readlink " + Quoted(path));
    if (target && !target->empty() && target->back() == '\n') target->pop_back();
    return target;
}

bool TempDrives::IsFifo(const std::string &hostPath) { return Win32Testing::IsPipe(hostPath); }

void TempDrives::MakeReadOnly(const std::string &hostPath) {
    std::string path = HostPathOf(hostPath);
    HostMade() = true;
    if (path.empty() || !Win32Testing::RunHostScript("chmod a-w " + Quoted(path))) {
        ADD_FAILURE() << "cannot make " << hostPath << " read-only";
    }
}

void TempDrives::StoreWineAttributes(const std::string &hostPath, const std::string &value) {
    std::string path = HostPathOf(hostPath);
    std::string hex = "0x";
    for (unsigned char byte : value) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 15];
    }
    HostMade() = true;
    if (path.empty() || value.empty() ||
        !Win32Testing::RunHostScript("setfattr -n user.DOSATTRIB -v " + hex + " " + Quoted(path))) {
        ADD_FAILURE() << "cannot store Wine's attributes of " << hostPath;
    }
}

void TempDrives::SetMode(const std::string &hostPath, unsigned mode) {
    std::string path = HostPathOf(hostPath);
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", mode);
    HostMade() = true;
    if (path.empty() ||
        !Win32Testing::RunHostScript("chmod " + std::string(octal) + " " + Quoted(path))) {
        ADD_FAILURE() << "cannot change " << hostPath;
    }
}

bool TempDrives::HostRunsAsRoot() {
    std::optional<std::string> uid = Win32Testing::HostScriptOutput("id -u");
    return !uid || *uid == "0\n";
}

// With every sharing: a replacement's new file is held with leave to delete.
std::string TempDrives::ReadBytes(const std::string &hostPath) {
    std::optional<std::string> bytes = Win32Testing::ReadShared(hostPath);
    if (!bytes) {
        ADD_FAILURE() << "cannot read " << hostPath;
        return std::string();
    }
    return *bytes;
}

void TempDrives::WriteBytes(const std::string &hostPath, const std::string &bytes) {
    MakeFile(hostPath, bytes);
}

}  // namespace support
