// Puts every item of the run state back to the value the process started with (those of
// scan/RunState.cpp, taken before the first test runs): no search open on SearchRec,
// and a stream left open in SnapFile closed.
#pragma once

void ResetRunState();

// Resets the run state when made and again when destroyed, so that a test neither
// sees nor leaves behind another test's lists; use it as a member of a fixture or as a
// local at the top of a test.
class RunStateReset {
public:
    RunStateReset() { ResetRunState(); }
    ~RunStateReset() { ResetRunState(); }
    RunStateReset(const RunStateReset &) = delete;
    RunStateReset &operator=(const RunStateReset &) = delete;
};
