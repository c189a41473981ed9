// The Win32 host's decision whose reparse points (symbolic links, junctions) are
// followed, tried on owners of every kind apart from the calls that read them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/host/win32/Links.hpp"

namespace {

// A security identifier's bytes: revision 1, the count of sub-authorities, the 48-bit
// authority (5, NT), then each sub-authority in little-endian order.
std::string Sid(std::initializer_list<unsigned> subAuthorities) {
    std::string bytes = {1, static_cast<char>(subAuthorities.size()), 0, 0, 0, 0, 0, 5};
    for (unsigned part : subAuthorities)
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(part >> shift);
    return bytes;
}

// Whose reparse point is followed: the token's user's, or the token's default owner's
// (the Administrators group for an elevated administrator), and no one else's.
TEST(Win32LinkOwners, OnlyTheUsersOwnReparsePointsAreFollowed) {
    const std::string user = Sid({21, 1, 2, 3, 1001});
    const std::string admins = Sid({32, 544});
    struct Case {
        const char *owner_;
        std::string owner, tokenUser, tokenOwner;
        bool followed;
    } cases[] = {
        {"the token's user", user, user, user, true},
        {"Administrators, an elevated administrator's default owner", admins, user, admins, true},
        {"Administrators, for a user who is not elevated", admins, user, user, false},
        {"another user of the same domain", Sid({21, 1, 2, 3, 1002}), user, user, false},
        {"a user of another domain, same last part", Sid({21, 9, 9, 9, 1001}), user, user, false},
        {"Anonymous, as Wine gives another uid's", Sid({7}), user, user, false},
        {"SYSTEM", Sid({18}), user, admins, false},
        {"an owner that could not be read", "", user, user, false},
        {"no owner read, no token owner read", "", user, "", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.owner_);
        EXPECT_EQ(Win32Links::MayFollow(k.owner, k.tokenUser, k.tokenOwner), k.followed);
    }
}

}  // namespace
