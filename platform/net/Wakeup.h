#pragma once

namespace net {

// Wakes a thread waiting in WaitSocket from any other thread: Signal makes the current or the
// next wait return with `woken`, until Clear. Signals do not count; one Clear takes them all.
class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    bool IsValid() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    void Signal();
    void Clear();

private:
    int fd_ = -1;
};

} // namespace net
