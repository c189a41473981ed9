#include "support/FileSteps.h"

namespace support {

namespace {

const char *NameOf(PlatformTesting::FileStep step) {
    switch (step) {
        case PlatformTesting::FileStep::Create:
            return "Create";
        case PlatformTesting::FileStep::Write:
            return "Write";
        case PlatformTesting::FileStep::Sync:
            return "Sync";
        case PlatformTesting::FileStep::Replace:
            return "Replace";
        case PlatformTesting::FileStep::SyncFolder:
            return "SyncFolder";
    }
    return "?";
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

FileSteps::FileSteps() {
    PlatformTesting::SetFileHook([this](PlatformTesting::FileStep step, const AnsiString &path) {
        taken_.push_back(std::string(NameOf(step)) + " " + std::string(path.Bytes()));
        if (OnStep) OnStep(step, std::string(path.Bytes()));
        for (const Failure &f : failures_)
            if (f.step == step && EndsWith(path.Bytes(), f.pathEnd)) return f.error;
        return 0;
    });
}

FileSteps::~FileSteps() { PlatformTesting::SetFileHook({}); }

void FileSteps::Fail(PlatformTesting::FileStep step, const std::string &pathEnd, int error) {
    failures_.push_back({step, pathEnd, error});
}

}  // namespace support
