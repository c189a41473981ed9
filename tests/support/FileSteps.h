// The host's file steps (Testing.hpp, FileStep) as a test sees them, while an object of
// this class lives:
//
//   support::FileSteps steps;
//   steps.Fail(FileStep::Sync, "czenkai.bak", EIO);   // that step fails
//   steps.OnStep = [&](FileStep, const std::string &path) { ... };   // a look at each
//   ... the code under test ...
//   steps.Taken()      // {"Create C:\Kavru\czenkai.txt", "Write C:\Kavru\czenkai.txt", ...}
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Testing.hpp"

namespace support {

class FileSteps {
public:
    FileSteps();
    ~FileSteps();
    FileSteps(const FileSteps &) = delete;
    FileSteps &operator=(const FileSteps &) = delete;

    // Every later `step` on a path that ends with `pathEnd` fails with `error`.
    void Fail(PlatformTesting::FileStep step, const std::string &pathEnd, int error);

    // Called at each step before it runs (after it is recorded), with its path.
    std::function<void(PlatformTesting::FileStep, const std::string &path)> OnStep;

    // The steps taken so far, each as its name, a space and its path ("Sync C:\a.txt"),
    // failed ones included.
    const std::vector<std::string> &Taken() const { return taken_; }

private:
    struct Failure {
        PlatformTesting::FileStep step;
        std::string pathEnd;
        int error;
    };
    std::vector<Failure> failures_;
    std::vector<std::string> taken_;
};

}  // namespace support
