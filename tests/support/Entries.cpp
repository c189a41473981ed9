#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDrives.h"

namespace support {

std::vector<std::string> Entries(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace support
