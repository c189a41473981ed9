// Whose reparse point (a symbolic link, a junction) the platform follows on the way to
// a file, apart from the Win32 calls that read the owners, so that the decision can be
// tried on owners of any kind.
#pragma once

#include <string>

namespace Win32Links {

// True when a reparse point whose owner SID is `owner` (its bytes) may be followed by a
// process whose token's user is `tokenUser` and whose token's default owner is
// `tokenOwner` (for an elevated administrator, the Administrators group). An owner that
// could not be read is never followed.
bool MayFollow(const std::string &owner, const std::string &tokenUser,
               const std::string &tokenOwner);

}  // namespace Win32Links
