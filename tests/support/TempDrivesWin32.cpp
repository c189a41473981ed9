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
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/host/win32/Testing.hpp"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

namespace support {

namespace {

// The letters a temporary drive may get: none that a test writes (A, C, D, E, Q, Z), and
// not Y, which stands for "no drive" and is never given one.
constexpr const char *kPool = "BFGHIJKLMNOPRSTUVWX";
constexpr char kNoDrive = 'Y';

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
                      << " (run it with tools/wine-run.sh)";
    }
}

FixedTimeZone::~FixedTimeZone() = default;

TempDrives::TempDrives() : birthTimes_(PlatformTesting::UseBirthTimes(false)) {
    temp_ = Win32Testing::MakeUniqueFolder(Win32Testing::TempFolder(), "quindral");
    if (temp_.empty()) throw std::runtime_error("cannot make a temporary folder");
    oldDir_ = Win32Testing::CurrentDirectory();
    outerMap_ = DriveMap();
    std::string none(26, kNoDrive);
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
    PlatformTesting::UseBirthTimes(birthTimes_);
    Win32Testing::RemoveTree(temp_);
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
        std::optional<char> claimed = Win32Testing::ClaimDriveLetter(kPool);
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
    if (!Win32Testing::SetLocalWriteTime(hostPath, y, mo, d, h, mi, static_cast<int>(whole),
                                         nanoseconds)) {
        ADD_FAILURE() << "cannot set the time of " << hostPath;
    }
}

std::string TempDrives::ReadBytes(const std::string &hostPath) {
    std::ifstream in(PathOf(hostPath), std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << hostPath;
        return std::string();
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void TempDrives::WriteBytes(const std::string &hostPath, const std::string &bytes) {
    MakeFile(hostPath, bytes);
}

}  // namespace support
