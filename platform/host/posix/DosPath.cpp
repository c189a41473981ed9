#include "platform/host/posix/DosPath.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/rtl/HostServices.hpp"

namespace {

// ---- The prefix and its drives ------------------------------------------------------

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const Identity &o) const { return dev == o.dev && ino == o.ino; }
};

std::optional<Identity> IdentityOf(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

bool Exists(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The prefix folder, read anew on each call so that a change of WINEPREFIX takes effect.
std::optional<std::string> Prefix() {
    const char *env = std::getenv("WINEPREFIX");
    std::string prefix;
    if (env != nullptr && *env != '\0') {
        prefix = env;
        if (prefix[0] != '/') return std::nullopt;  // a prefix must be an absolute path
    } else {
        const char *home = std::getenv("HOME");
        if (home == nullptr || *home != '/') return std::nullopt;
        prefix = std::string(home) + "/.wine";
    }
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    return prefix;
}

std::string Join(const std::string &folder, const std::string &name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string Canonical(const std::string &path) {
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf) != nullptr) return buf;
    return path;
}

std::string HostCurrentDir() {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) == nullptr) return "/";
    return buf;
}

// Splits a Windows path into its components at "\" and "/", leaving the second byte of a
// double-byte character alone (it can be 0x5C).
std::vector<AnsiString> SplitWindows(std::string_view bytes) {
    std::vector<AnsiString> parts;
    std::string cur;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (Cp932CharLength(bytes, i) == 2) {
            cur += bytes[i];
            cur += bytes[++i];
        } else if (c == '\\' || c == '/') {
            if (!cur.empty()) parts.push_back(AnsiString::FromBytes(cur));
            cur.clear();
        } else {
            cur += bytes[i];
        }
    }
    if (!cur.empty()) parts.push_back(AnsiString::FromBytes(cur));
    return parts;
}

// Applies "." and ".." to the components; ".." stops at the drive's root.
std::vector<AnsiString> Normalise(const std::vector<AnsiString> &parts) {
    std::vector<AnsiString> out;
    for (const AnsiString &p : parts) {
        if (p == AnsiString(".")) continue;
        if (p == AnsiString("..")) {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    return out;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The entry of `folder` that `name` (code page 932) names: the exact name, else the first
// entry in listing order whose listed name (its own or its short name) it is without
// regard to case. So every name the file search lists leads back to its entry.
std::optional<std::string> LookUp(const std::string &folder, const AnsiString &name) {
    std::string host = DosPath::NameToHost(name);
    if (Exists(Join(folder, host))) return host;
    std::u16string wanted;
    if (!HostServices::Cp932ToUtf16(name.Bytes(), wanted)) return std::nullopt;  // no name
    wanted = FileNames::UpperCase(wanted);
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    DosPath::FolderNames names = DosPath::ReadFolder(dir);
    ::closedir(dir);
    for (std::size_t i : names.listing.order) {
        const FileNames::Listed &listed = names.listing.listed[i];
        std::u16string units;
        if (listed.isShort) {
            const std::string_view b = listed.name.Bytes();
            units.assign(b.begin(), b.end());  // a short name is ASCII
        } else {
            units = names.names[i].wide;
        }
        if (units.size() == wanted.size() && FileNames::UpperCase(units) == wanted) {
            return names.hostNames[i];
        }
    }
    return std::nullopt;
}

// Drive letter and components of the current directory, if a drive holds it.
std::optional<std::pair<char, std::vector<AnsiString>>> CurrentWindowsDir() {
    std::optional<AnsiString> cwd = DosPath::FromHost(HostCurrentDir());
    if (!cwd) return std::nullopt;
    const std::string_view b = cwd->Bytes();
    return std::make_pair(b[0], SplitWindows(b.substr(2)));
}

}  // namespace

namespace DosPath {

std::optional<std::string> DriveRoot(char letter) {
    if (!IsLetter(letter)) return std::nullopt;
    char lower = static_cast<char>(letter | 0x20);
    std::optional<std::string> prefix = Prefix();
    std::string devices = prefix ? *prefix + "/dosdevices" : std::string();
    bool hasDevices = false;
    bool hasZ = false;
    if (prefix) {
        struct stat st {};
        hasDevices = ::stat(devices.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        hasZ = hasDevices && (Exists(devices + "/z:") || Exists(devices + "/Z:"));
    }
    if (hasDevices) {
        for (char l : {lower, static_cast<char>(lower - 0x20)}) {
            std::string link = devices + "/" + l + ":";
            struct stat st {};
            if (::stat(link.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Canonical(link);
        }
    }
    if (lower == 'z' && !hasZ) return std::string("/");
    return std::nullopt;
}

std::optional<std::string> ToHost(const AnsiString &windowsPath) {
    const std::string_view b = windowsPath.Bytes();
    char letter = 0;
    std::vector<AnsiString> parts;
    if (b.size() >= 2 && IsLetter(b[0]) && b[1] == ':') {
        letter = b[0];
        std::string_view rest = b.substr(2);
        if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
            // Relative to the drive: from the current directory where it is on that drive.
            auto cwd = CurrentWindowsDir();
            if (cwd && (cwd->first | 0x20) == (letter | 0x20)) parts = cwd->second;
        }
        for (AnsiString &p : SplitWindows(rest)) parts.push_back(p);
    } else if (b.size() >= 2 && (b[0] == '\\' || b[0] == '/') && (b[1] == '\\' || b[1] == '/')) {
        return std::nullopt;  // network paths have no host folder
    } else {
        auto cwd = CurrentWindowsDir();
        if (!cwd) {
            // No drive holds the current directory: go from the host's own.
            std::string host = HostCurrentDir();
            for (const AnsiString &p : Normalise(SplitWindows(b))) host = Join(host, NameToHost(p));
            return host;
        }
        letter = cwd->first;
        if (b.empty() || (b[0] != '\\' && b[0] != '/')) parts = cwd->second;
        for (AnsiString &p : SplitWindows(b)) parts.push_back(p);
    }
    std::optional<std::string> root = DriveRoot(letter);
    if (!root) return std::nullopt;
    parts = Normalise(parts);

    // The whole path as written first, then one component at a time.
    std::string whole = *root;
    for (const AnsiString &p : parts) whole = Join(whole, NameToHost(p));
    if (Exists(whole)) return whole;

    std::string host = *root;
    bool missing = false;
    for (const AnsiString &p : parts) {
        std::optional<std::string> entry = missing ? std::nullopt : LookUp(host, p);
        if (entry) {
            host = Join(host, *entry);
        } else {
            host = Join(host, NameToHost(p));
            missing = true;
        }
    }
    return host;
}

std::optional<AnsiString> FromHost(const std::string &hostPath) {
    std::string path =
        hostPath.empty() || hostPath[0] != '/' ? Join(HostCurrentDir(), hostPath) : hostPath;
    // Resolve the part that exists; what lies below it is kept as written.
    std::vector<std::string> tail;
    std::string head = path;
    while (true) {
        char buf[PATH_MAX];
        if (::realpath(head.c_str(), buf) != nullptr) {
            head = buf;
            break;
        }
        std::size_t slash = head.find_last_of('/');
        if (slash == std::string::npos || head == "/") break;
        std::string last = head.substr(slash + 1);
        if (!last.empty() && last != ".") tail.insert(tail.begin(), last);
        head = slash == 0 ? "/" : head.substr(0, slash);
    }

    std::optional<Identity> roots[26];
    for (int i = 0; i < 26; ++i) {
        if (auto r = DriveRoot(static_cast<char>('a' + i))) roots[i] = IdentityOf(*r);
    }
    std::vector<std::string> below = tail;
    std::string at = head;
    while (true) {
        std::optional<Identity> id = IdentityOf(at);
        for (int i = 0; id && i < 26; ++i) {
            if (roots[i] && *roots[i] == *id) {
                std::string out;
                out += static_cast<char>('A' + i);
                out += ":\\";
                std::string folder = at;
                for (std::size_t k = 0; k < below.size(); ++k) {
                    if (k > 0) out += '\\';
                    out += ListedName(folder, below[k]).Bytes();
                    folder = Join(folder, below[k]);
                }
                return AnsiString::FromBytes(out);
            }
        }
        if (at == "/" || at.empty()) return std::nullopt;
        std::size_t slash = at.find_last_of('/');
        below.insert(below.begin(), at.substr(slash + 1));
        at = slash == 0 ? "/" : at.substr(0, slash);
    }
}

std::string NameToHost(const AnsiString &name) { return name.ToUtf8(); }

FolderNames ReadFolder(DIR *dir) {
    FolderNames f;
    ::rewinddir(dir);
    for (;;) {
        errno = 0;
        dirent *d = ::readdir(dir);
        if (d == nullptr) {
            f.error = errno;
            break;
        }
        std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        f.hostNames.emplace_back(name);
        f.types.push_back(d->d_type);
        f.names.push_back(FileNames::FromUtf8(name));
    }
    f.listing = FileNames::NameFolder(f.names);
    return f;
}

AnsiString ListedName(const std::string &hostFolder, const std::string &hostName) {
    FileNames::HostName name = FileNames::FromUtf8(hostName);
    std::string bytes;
    if (FileNames::IsHeld(name, &bytes)) return AnsiString::FromBytes(bytes);
    // Its short name may have given way to another entry's.
    if (DIR *dir = ::opendir(hostFolder.c_str())) {
        FolderNames names = ReadFolder(dir);
        ::closedir(dir);
        for (std::size_t i = 0; i < names.hostNames.size(); ++i) {
            if (names.hostNames[i] == hostName) return names.listing.listed[i].name;
        }
    }
    return AnsiString::FromBytes(FileNames::ShortName(name));
}

bool IsDriveRoot(const std::string &hostFolder) {
    std::optional<Identity> id = IdentityOf(hostFolder);
    if (!id) return false;
    for (char l = 'a'; l <= 'z'; ++l) {
        std::optional<std::string> root = DriveRoot(l);
        if (root && IdentityOf(*root) == id) return true;
    }
    return false;
}

}  // namespace DosPath
