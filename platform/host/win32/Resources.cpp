// The program file's own resources, as the resource compiler put them there: found with
// FindResourceW, kept in memory by the system for the whole run.
#include <windows.h>

#include "platform/host/win32/WinText.hpp"
#include "platform/rtl/HostServices.hpp"

namespace HostServices {

std::optional<std::string_view> ProgramResource(std::string_view name, int type) {
    std::optional<std::wstring> wide = WinText::FromCp932(name);
    if (!wide || wide->empty()) return std::nullopt;
    HRSRC found = ::FindResourceW(nullptr, wide->c_str(), MAKEINTRESOURCEW(type));
    if (!found) return std::nullopt;
    HGLOBAL loaded = ::LoadResource(nullptr, found);
    const void *data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data) return std::nullopt;
    return std::string_view(static_cast<const char *>(data), ::SizeofResource(nullptr, found));
}

}  // namespace HostServices
