#pragma once

#include "platform/net/Socket.h"
#include "platform/net/Wakeup.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

// TCP over POSIX sockets, IPv4. Every call retries on EINTR, never raises SIGPIPE and reports
// failure by its result; the errno of the last failure is in LastError() (the instrument's
// error code passed to its callbacks). Time-outs are in host milliseconds (a socket waits on
// real time even when the clock is virtual; the calls tell the virtual clock not to wait for
// a thread blocked in them). A negative time-out waits without limit.

enum class Ready { Yes, TimedOut, Error };

int LastError();

// Listens on `address` ("127.0.0.1", "0.0.0.0") and `port` (0: a free port) with SO_REUSEADDR;
// *boundPort receives the port actually bound. An invalid socket on failure (*error says why).
Socket Listen(const std::string& address, uint16_t port, int backlog, uint16_t* boundPort,
              std::string* error = nullptr);

// Waits until a connection can be accepted or data read (or the peer closed).
Ready WaitReadable(int fd, int timeoutMs);
Ready WaitWritable(int fd, int timeoutMs);

// Waits on one socket and a wake-up at once: for reading and/or writing as asked, until the
// time-out or a Signal. `error` reports a wait that failed or a socket that is no longer valid;
// a hang-up or a pending error shows as readable, asked or not: the next receive reports it.
struct SocketEvents {
    bool readable = false;
    bool writable = false;
    bool woken = false;
    bool error = false;
};
SocketEvents WaitSocket(int fd, bool read, bool write, const Wakeup& wakeup, int timeoutMs);

// Accepts one connection; the peer's dotted address and port are reported when asked.
Socket Accept(const Socket& listener, std::string* peerAddress = nullptr,
              uint16_t* peerPort = nullptr);

// Connects to address:port within the time-out.
Socket Connect(const std::string& address, uint16_t port, int timeoutMs,
               std::string* error = nullptr);

bool SetNonBlocking(const Socket& socket, bool on);

// One send: the count sent, or -1 (a full buffer of a non-blocking socket is -1 with EAGAIN).
ptrdiff_t Send(const Socket& socket, const void* data, size_t size);
// Sends everything, waiting for room up to `timeoutMs` each time the buffer is full.
bool SendAll(const Socket& socket, const void* data, size_t size, int timeoutMs);
// One receive: the count, 0 when the peer closed, -1 on error.
ptrdiff_t Receive(const Socket& socket, void* buffer, size_t size);

} // namespace net
