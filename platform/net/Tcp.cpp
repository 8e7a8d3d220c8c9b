/*
 * Wraps the POSIX socket calls for IPv4 TCP so that interrupted calls are repeated and failures
 * leave their errno in a per-thread variable. Listen and Connect build a Socket that closes itself
 * on each early return; Accept wraps the descriptor it gets the same way. The waiting functions
 * use poll and treat a socket with a pending error as ready, leaving the next call on it to report
 * the cause. SendAll combines Send with WaitWritable to push a whole buffer through a non-blocking
 * socket.
 */
#include "platform/net/Tcp.h"

#include "platform/ce/Clock.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {

namespace {

// Kept apart from errno, which later calls such as the close in Socket's destructor may overwrite.
// Success does not reset it, so it has meaning only after a failure.
thread_local int tLastError = 0;

// `call` must follow the POSIX style of a negative result with errno set. errno itself is left as
// it was, and SendAll relies on that to recognise a full buffer.
template <typename Call>
auto RetryOnInterrupt(Call call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR) {
            if (result < 0) {
                tLastError = errno;
            }
            return result;
        }
    }
}

void SetError(std::string* error, const std::string& what) {
    // Reads errno, so it must run before anything else can change it. Callers whose failure did
    // not come from a system call assign errno first.
    tLastError = errno;
    if (error != nullptr) {
        *error = what + ": " + std::strerror(tLastError);
    }
}

bool ToAddress(const std::string& address, uint16_t port, sockaddr_in* out) {
    std::memset(out, 0, sizeof *out);
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    // inet_pton takes dotted decimal only and returns 1 on success; a host name such as
    // "localhost" is refused, as no lookup is done.
    return ::inet_pton(AF_INET, address.c_str(), &out->sin_addr) == 1;
}

// A signal restarts the wait with its whole time-out; nothing here needs it exact.
Ready WaitFor(int fd, short events, int timeoutMs) {
    ce::Clock::BlockingOutside();
    pollfd entry{fd, events, 0};
    int rc = RetryOnInterrupt([&] { return ::poll(&entry, 1, timeoutMs < 0 ? -1 : timeoutMs); });
    if (rc < 0) {
        return Ready::Error;
    }
    if (rc == 0) {
        return Ready::TimedOut;
    }
    // poll counts a descriptor that is not open as an event instead of failing, so this case has
    // to be turned into an error by hand.
    if ((entry.revents & POLLNVAL) != 0) {
        tLastError = EBADF;
        return Ready::Error;
    }
    return Ready::Yes; // errors and hang-ups show in the next call on the socket
}

} // namespace

int LastError() {
    return tLastError;
}

Socket Listen(const std::string& address, uint16_t port, int backlog, uint16_t* boundPort,
              std::string* error) {
    sockaddr_in where{};
    if (!ToAddress(address, port, &where)) {
        errno = EINVAL;
        SetError(error, "not an IPv4 address: " + address);
        return Socket();
    }
    // SOCK_CLOEXEC keeps the descriptor from passing to a program started with exec.
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsValid()) {
        SetError(error, "socket");
        return Socket();
    }
    // SO_REUSEADDR lets a restarted listener bind while old connections on the port are still in
    // TIME_WAIT.
    int on = 1;
    ::setsockopt(socket.Fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(socket.Fd(), reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        SetError(error, "bind " + address + ":" + std::to_string(port));
        return Socket();
    }
    if (::listen(socket.Fd(), backlog) != 0) {
        SetError(error, "listen");
        return Socket();
    }
    // With port 0 the system picks the port at bind, so the real number has to be asked for.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(socket.Fd(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        SetError(error, "getsockname");
        return Socket();
    }
    if (boundPort != nullptr) {
        *boundPort = ntohs(bound.sin_port);
    }
    return socket;
}

Ready WaitReadable(int fd, int timeoutMs) {
    return WaitFor(fd, POLLIN, timeoutMs);
}

Ready WaitWritable(int fd, int timeoutMs) {
    return WaitFor(fd, POLLOUT, timeoutMs);
}

// A time-out leaves all four flags false. The wake-up is not cleared here: until the caller clears
// it, each further wait returns at once with `woken` set.
SocketEvents WaitSocket(int fd, bool read, bool write, const Wakeup& wakeup, int timeoutMs) {
    ce::Clock::BlockingOutside();
    // May be 0 when neither direction is asked for; poll still reports errors and hang-ups then.
    const short want = static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
    std::array<pollfd, 2> entries = {pollfd{fd, want, 0}, pollfd{wakeup.Fd(), POLLIN, 0}};
    SocketEvents events;
    int rc = RetryOnInterrupt(
        [&] { return ::poll(entries.data(), entries.size(), timeoutMs < 0 ? -1 : timeoutMs); });
    if (rc < 0) {
        events.error = true;
        return events;
    }
    const short got = entries[0].revents;
    if ((got & POLLNVAL) != 0) {
        tLastError = EBADF;
        events.error = true;
    }
    // A hang-up or an error is for the next receive or send on the socket to report; it is
    // reported as readable even when reading was not asked, or the waiter would spin on it.
    const bool failed = (got & (POLLERR | POLLHUP)) != 0;
    events.readable = (read && (got & POLLIN) != 0) || failed;
    // A failed socket also counts as writable, but only if writing was asked for, so a waiting
    // sender goes on to its send and sees the error.
    events.writable = write && ((got & POLLOUT) != 0 || failed);
    events.woken = (entries[1].revents & POLLIN) != 0;
    return events;
}

Socket Accept(const Socket& listener, std::string* peerAddress, uint16_t* peerPort) {
    ce::Clock::BlockingOutside();
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int fd = RetryOnInterrupt([&] {
        return ::accept4(listener.Fd(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    });
    // On a non-blocking listener with nothing pending this is also the way out, with EAGAIN in
    // LastError().
    if (fd < 0) {
        return Socket();
    }
    if (peerAddress != nullptr) {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        *peerAddress = text;
    }
    if (peerPort != nullptr) {
        *peerPort = ntohs(peer.sin_port);
    }
    return Socket(fd);
}

// Connects in non-blocking mode, because a blocking connect could not be held to `timeoutMs`, then
// waits for the outcome with poll.
Socket Connect(const std::string& address, uint16_t port, int timeoutMs, std::string* error) {
    sockaddr_in where{};
    if (!ToAddress(address, port, &where)) {
        errno = EINVAL;
        SetError(error, "not an IPv4 address: " + address);
        return Socket();
    }
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.IsValid()) {
        SetError(error, "socket");
        return Socket();
    }
    if (::connect(socket.Fd(), reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        // An interrupted connect carries on in the background, so EINTR is waited out like
        // EINPROGRESS; calling connect again would not restart it.
        if (errno != EINPROGRESS && errno != EINTR) {
            SetError(error, "connect " + address + ":" + std::to_string(port));
            return Socket();
        }
        Ready ready = WaitWritable(socket.Fd(), timeoutMs);
        // Writable only means the attempt has ended. SO_ERROR tells how: 0 for connected, or for
        // example ECONNREFUSED, which is put in errno for SetError to pick up.
        int failure = 0;
        socklen_t length = sizeof failure;
        if (ready == Ready::TimedOut) {
            errno = ETIMEDOUT;
        } else if (ready == Ready::Yes) {
            ::getsockopt(socket.Fd(), SOL_SOCKET, SO_ERROR, &failure, &length);
            errno = failure;
        }
        if (ready != Ready::Yes || failure != 0) {
            SetError(error, "connect " + address + ":" + std::to_string(port));
            return Socket();
        }
    }
    // The caller gets a blocking socket; non-blocking mode was needed only for the connect.
    SetNonBlocking(socket, false);
    return socket;
}

bool SetNonBlocking(const Socket& socket, bool on) {
    int flags = ::fcntl(socket.Fd(), F_GETFL);
    if (flags < 0) {
        tLastError = errno;
        return false;
    }
    // Changes the one bit and writes the other status flags back as they were.
    flags = on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    if (::fcntl(socket.Fd(), F_SETFL, flags) != 0) {
        tLastError = errno;
        return false;
    }
    return true;
}

ptrdiff_t Send(const Socket& socket, const void* data, size_t size) {
    // MSG_NOSIGNAL makes a send to a closed connection fail with EPIPE instead of raising SIGPIPE,
    // which by default ends the process.
    return RetryOnInterrupt([&] { return ::send(socket.Fd(), data, size, MSG_NOSIGNAL); });
}

// The time-out applies to each wait, not to the whole transfer: with 100 ms and three full buffers
// it may wait close to 300 ms. On a blocking socket Send itself waits and the time-out plays no
// part. After false, part of the data may already have been sent. A size of 0 succeeds without
// touching the socket.
bool SendAll(const Socket& socket, const void* data, size_t size, int timeoutMs) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ptrdiff_t sent = Send(socket, p, size);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            Ready ready = WaitWritable(socket.Fd(), timeoutMs);
            if (ready == Ready::TimedOut) {
                // Without this LastError() would still give the EAGAIN of the send, as a poll that
                // times out sets no errno.
                tLastError = ETIMEDOUT;
            }
            if (ready != Ready::Yes) {
                return false;
            }
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        // send may take only part of the data; the next pass goes on from the first unsent byte.
        p += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

ptrdiff_t Receive(const Socket& socket, void* buffer, size_t size) {
    ce::Clock::BlockingOutside();
    // Pass a size above 0: a zero-byte receive also returns 0 and would look like a closed peer.
    return RetryOnInterrupt([&] { return ::recv(socket.Fd(), buffer, size, 0); });
}

} // namespace net
