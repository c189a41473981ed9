// The standard streams on POSIX: the descriptors 1 and 2, written with write(2). A
// terminal takes the bytes as they are; its character set is the user's affair.
#include "platform/rtl/Console.hpp"

#include <unistd.h>

#include <cerrno>

namespace Console {

bool Write(Stream stream, std::string_view bytes, unsigned /*codePage*/) {
    const int fd = stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO;
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace Console
