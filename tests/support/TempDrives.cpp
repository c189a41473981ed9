#include "support/TempDrives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace support {

namespace {

void SetOrUnset(const char *name, bool had, const std::string &value) {
    if (had) {
        ::setenv(name, value.c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

// Lets the removal reach folders a test made read-only or unreadable.
void OpenUp(const fs::path &root) {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
}

}  // namespace

FixedTimeZone::FixedTimeZone(const char *tz) {
    const char *old = std::getenv("TZ");
    hadOld_ = old != nullptr;
    if (old != nullptr) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
}

FixedTimeZone::~FixedTimeZone() {
    SetOrUnset("TZ", hadOld_, old_);
    ::tzset();
}

TempDrives::TempDrives() : birthTimes_(PlatformTesting::UseBirthTimes(false)) {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/quindral-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    temp_ = fs::canonical(pattern).string();
    prefix_ = temp_ + "/prefix";
    fs::create_directories(prefix_ + "/dosdevices");

    const char *old = std::getenv("WINEPREFIX");
    hadPrefix_ = old != nullptr;
    if (old != nullptr) oldPrefix_ = old;
    ::setenv("WINEPREFIX", prefix_.c_str(), 1);
    oldDir_ = fs::current_path().string();
}

TempDrives::~TempDrives() {
    std::error_code ec;
    fs::current_path(oldDir_, ec);
    SetOrUnset("WINEPREFIX", hadPrefix_, oldPrefix_);
    OpenUp(temp_);
    fs::remove_all(temp_, ec);
    PlatformTesting::UseBirthTimes(birthTimes_);
}

std::string TempDrives::AddDrive(char letter) {
    char l = static_cast<char>(letter | 0x20);
    std::string folder = temp_ + "/drive_" + l;
    fs::create_directories(folder);
    LinkDrive(l, folder);
    return folder;
}

void TempDrives::LinkDrive(char letter, const std::string &hostFolder) {
    char l = static_cast<char>(letter | 0x20);
    fs::path link = prefix_ + "/dosdevices/" + l + ":";
    std::error_code ec;
    fs::remove(link, ec);
    fs::create_directory_symlink(hostFolder, link);
}

void TempDrives::ChangeDir(const std::string &hostPath) { fs::current_path(hostPath); }

std::string TempDrives::MakeFolder(const std::string &hostPath) {
    fs::create_directories(hostPath);
    return hostPath;
}

std::string TempDrives::MakeFile(const std::string &hostPath, const std::string &bytes) {
    fs::path p(hostPath);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) ADD_FAILURE() << "cannot write " << hostPath;
    return hostPath;
}

void TempDrives::SetMTime(const std::string &hostPath, const char *when) {
    std::tm tm{};
    double seconds = 0;
    if (std::sscanf(when, "%d-%d-%d %d:%d:%lf", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &seconds) != 6) {
        ADD_FAILURE() << "bad time text " << when;
        return;
    }
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    double whole = std::floor(seconds);
    tm.tm_sec = static_cast<int>(whole);
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    timespec times[2];
    times[0].tv_sec = t;
    times[0].tv_nsec = static_cast<long>(std::lround((seconds - whole) * 1e9));
    times[1] = times[0];
    if (::utimensat(AT_FDCWD, hostPath.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        ADD_FAILURE() << "cannot set the time of " << hostPath;
    }
}

void TempDrives::MakeLink(const std::string &target, const std::string &hostPath) {
    if (::symlink(target.c_str(), hostPath.c_str()) != 0) {
        ADD_FAILURE() << "cannot link " << hostPath << " to " << target;
    }
}

void TempDrives::MakeHardLink(const std::string &target, const std::string &hostPath) {
    if (::link(target.c_str(), hostPath.c_str()) != 0) {
        ADD_FAILURE() << "cannot link " << hostPath << " to " << target;
    }
}

void TempDrives::MakeFifo(const std::string &hostPath) {
    if (::mkfifo(hostPath.c_str(), 0666) != 0) ADD_FAILURE() << "cannot make " << hostPath;
}

std::optional<std::string> TempDrives::LinkTarget(const std::string &hostPath) {
    std::error_code ec;
    if (!fs::is_symlink(hostPath, ec)) return std::nullopt;
    return fs::read_symlink(hostPath, ec).string();
}

bool TempDrives::IsFifo(const std::string &hostPath) {
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

void TempDrives::MakeReadOnly(const std::string &hostPath) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0 || ::chmod(hostPath.c_str(), st.st_mode & ~0222) != 0) {
        ADD_FAILURE() << "cannot make " << hostPath << " read-only";
    }
}

void TempDrives::StoreWineAttributes(const std::string &hostPath, const std::string &value) {
    if (::setxattr(hostPath.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) != 0) {
        ADD_FAILURE() << "cannot store Wine's attributes of " << hostPath;
    }
}

void TempDrives::SetMode(const std::string &hostPath, unsigned mode) {
    if (::chmod(hostPath.c_str(), mode) != 0) ADD_FAILURE() << "cannot change " << hostPath;
}

bool TempDrives::HostRunsAsRoot() { return ::geteuid() == 0; }

void TempDrives::RemoveAll(const std::string &hostPath) {
    OpenUp(hostPath);
    fs::remove_all(hostPath);
}

std::string TempDrives::ReadBytes(const std::string &hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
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
