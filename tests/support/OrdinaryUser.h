// Folder permissions as an ordinary user meets them, where the tests run as root: for its
// lifetime the calling thread has no power to read, list or write past a folder's mode
// (CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH leave its effective set; they stay permitted,
// and come back at the end). An ordinary user's thread is left as it is.
//
//   support::OrdinaryUser user;
//   if (!user.Holds()) GTEST_SKIP() << ...;   // only where the thread could not drop them
//   ... a folder of mode 0311 now cannot be listed ...
//
// Under Wine the tests' program runs as whoever runs Wine, which this cannot change:
// there Holds() is true only where that is an ordinary user (and TempDrives::SetMode
// sets the modes through the host).
#pragma once

#include "support/TempDrives.h"

#ifndef _WIN32
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace support {

class OrdinaryUser {
public:
#ifndef _WIN32
    OrdinaryUser() {
        if (::geteuid() != 0) {
            holds_ = true;
            return;
        }
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        changed_ = ::syscall(SYS_capset, &header_, dropped) == 0;
        holds_ = changed_;
    }
    ~OrdinaryUser() {
        if (changed_) ::syscall(SYS_capset, &header_, saved_);
    }
#else
    OrdinaryUser() : holds_(!TempDrives::HostRunsAsRoot()) {}
#endif
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    // True while the thread meets folder permissions as an ordinary user does.
    bool Holds() const { return holds_; }

private:
    bool holds_ = false;
#ifndef _WIN32
    bool changed_ = false;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
#endif
};

}  // namespace support
