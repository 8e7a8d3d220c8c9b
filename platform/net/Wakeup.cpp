#include "platform/net/Wakeup.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace net {

Wakeup::Wakeup() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Wakeup::~Wakeup() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// A full counter (never reached in practice) still leaves the descriptor readable, which is
// all a waiter looks at, so a failed write loses nothing.
void Wakeup::Signal() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd_, &one, sizeof one);
}

void Wakeup::Clear() {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t n = ::read(fd_, &count, sizeof count);
}

} // namespace net
