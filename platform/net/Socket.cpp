#include "platform/net/Socket.h"

#include <sys/socket.h>
#include <unistd.h>

namespace net {

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

int Socket::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

bool Socket::Close() {
    int fd = Release();
    // close is not retried on EINTR: on Linux the descriptor is released either way, and a
    // retry could close a descriptor another thread has just been given.
    return fd >= 0 && ::close(fd) == 0;
}

void Socket::Shutdown() {
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_RDWR);
    }
}

} // namespace net
