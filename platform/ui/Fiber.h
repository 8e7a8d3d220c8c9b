#pragma once

#include <functional>
#include <memory>

namespace ui {

// A second stack on the same thread. The UI runs on one so that a driver (a test, a script)
// can stop it in the middle of a nested modal loop, look at the screen, and go on: the
// program's code stays linear on both sides, and the UI thread stays the one thread (and the
// virtual clock's driver) throughout.
class Fiber {
public:
    explicit Fiber(std::function<void()> body);
    ~Fiber(); // the body must have finished
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    // From the driver: runs the fiber until it yields or its body returns.
    void Resume();
    // From inside the fiber: back to the driver.
    void Yield();
    bool Finished() const;
    bool InFiber() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ui
