#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

// A socket descriptor with one owner: closed once, by its destructor or Close, never twice.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() { Close(); }
    Socket(Socket&& other) noexcept : fd_(other.Release()) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool IsValid() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    int Release();
    // True when the socket was open and closed cleanly. Later calls do nothing.
    bool Close();
    // Ends both directions without closing, waking a thread blocked on the socket.
    void Shutdown();

private:
    int fd_ = -1;
};

} // namespace net
