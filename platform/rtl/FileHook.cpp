// The tests' hooks on the host's file steps and its code page conversion (Testing.hpp).
#include <functional>
#include <string>
#include <utility>

#include "platform/rtl/Testing.hpp"

namespace {

// Empty until SetFileHook installs one.
std::function<int(PlatformTesting::FileStep, const AnsiString &)> &FileHook() {
    static std::function<int(PlatformTesting::FileStep, const AnsiString &)> hook;
    return hook;
}

bool &NamedNewFiles() {
    static bool forced = false;
    return forced;
}

std::string &CodePage() {
    static std::string name = "CP932";
    return name;
}

}  // namespace

namespace PlatformTesting {

void SetFileHook(std::function<int(FileStep step, const AnsiString &path)> hook) {
    FileHook() = std::move(hook);
}

// 0 when no hook is set; otherwise whatever the hook returns for this step and path.
int FileStepFault(FileStep step, const AnsiString &path) {
    return FileHook() ? FileHook()(step, path) : 0;
}

// Returns the previous setting, so a caller can put it back.
bool ForceNamedNewFiles(bool force) { return std::exchange(NamedNewFiles(), force); }

bool NamedNewFilesForced() { return NamedNewFiles(); }

// Swaps in the new name and returns the previous one, which starts as "CP932".
std::string UseCodePageName(std::string name) { return std::exchange(CodePage(), std::move(name)); }

std::string CodePageName() { return CodePage(); }

}  // namespace PlatformTesting
