// Windows error codes as the C run-time's errno values, as its own mapping gives them.
#pragma once

namespace WinError {

// Sets errno for the Windows error `error` and returns -1, the run-time's failure.
int Fail(unsigned long error);

}  // namespace WinError
