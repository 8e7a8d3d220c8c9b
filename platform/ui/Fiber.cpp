/*
 * Runs a function on a stack of its own and switches between it and the caller with ucontext.
 * Resume saves the driver's context and enters the fiber; Yield saves the fiber's and goes back;
 * when the body returns, Entry marks it finished and jumps to the driver for good. The flags in
 * Impl tell both sides which one is running.
 */
#include "platform/ui/Fiber.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// AddressSanitizer tracks the bounds of the current stack, so each switch is announced before
// leaving and completed on arrival.
#define OTDR_FIBER_ASAN 1
#endif

namespace ui {
namespace {
// Roomy: ASan's frames are large and a page may nest a few modal boxes deep.
constexpr size_t kStackSize = size_t{8} << 20;
} // namespace

struct Fiber::Impl {
    std::function<void()> body;
    ucontext_t fiberCtx{};
    ucontext_t driverCtx{};
    void* stack = nullptr;
    size_t stackSize = kStackSize;
    bool started = false;
    bool finished = false;
    bool inFiber = false;
#ifdef OTDR_FIBER_ASAN
    void* driverFake = nullptr;
    void* fiberFake = nullptr;
    const void* driverBottom = nullptr;
    size_t driverSize = 0;
#endif

    // makecontext passes int-sized arguments, so the pointer travels in halves: 0x7F1234567890
    // arrives as hi 0x7F12 and lo 0x34567890.
    static void Entry(unsigned hi, unsigned lo) {
        auto* self = reinterpret_cast<Impl*>((static_cast<uintptr_t>(hi) << 32) |
                                             static_cast<uintptr_t>(lo));
#ifdef OTDR_FIBER_ASAN
        __sanitizer_finish_switch_fiber(nullptr, &self->driverBottom, &self->driverSize);
#endif
        self->body();
        // Both flags must be set before setcontext, which does not return; the driver carries on
        // after the swapcontext in Resume.
        self->finished = true;
        self->inFiber = false;
#ifdef OTDR_FIBER_ASAN
        // Leaving for good: the fiber's fake stack can go.
        __sanitizer_start_switch_fiber(nullptr, self->driverBottom, self->driverSize);
#endif
        setcontext(&self->driverCtx);
    }
};

// Only prepares the stack; the body first runs at the first Resume.
Fiber::Fiber(std::function<void()> body) : impl_(std::make_unique<Impl>()) {
    impl_->body = std::move(body);
    long page = sysconf(_SC_PAGESIZE);
    impl_->stack = mmap(nullptr, impl_->stackSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
    if (impl_->stack == MAP_FAILED) {
        std::perror("ui::Fiber: stack");
        std::abort();
    }
    // A guard page at the low end turns an overflow into a clean crash.
    mprotect(impl_->stack, static_cast<size_t>(page), PROT_NONE);
}

Fiber::~Fiber() {
    // A body stopped in Yield still has live frames on this stack, and unmapping it would drop
    // them without running their destructors. A fiber that was never resumed may go.
    assert((!impl_->started || impl_->finished) && "fiber destroyed while its body runs");
    munmap(impl_->stack, impl_->stackSize);
}

void Fiber::Resume() {
    Impl& f = *impl_;
    if (f.finished || f.inFiber)
        return;
    // The entry context is built once; later calls continue from what Yield saved.
    if (!f.started) {
        f.started = true;
        getcontext(&f.fiberCtx);
        f.fiberCtx.uc_stack.ss_sp = f.stack;
        f.fiberCtx.uc_stack.ss_size = f.stackSize;
        f.fiberCtx.uc_link = nullptr;
        auto p = reinterpret_cast<uintptr_t>(&f);
        makecontext(&f.fiberCtx, reinterpret_cast<void (*)()>(&Impl::Entry), 2,
                    static_cast<unsigned>(p >> 32), static_cast<unsigned>(p & 0xFFFFFFFFu));
    }
    f.inFiber = true;
#ifdef OTDR_FIBER_ASAN
    __sanitizer_start_switch_fiber(&f.driverFake, f.stack, f.stackSize);
#endif
    swapcontext(&f.driverCtx, &f.fiberCtx);
#ifdef OTDR_FIBER_ASAN
    __sanitizer_finish_switch_fiber(f.driverFake, nullptr, nullptr);
#endif
}

void Fiber::Yield() {
    Impl& f = *impl_;
    assert(f.inFiber && "Yield outside the fiber");
    // Cleared before the switch, since Resume does nothing while it is set.
    f.inFiber = false;
#ifdef OTDR_FIBER_ASAN
    __sanitizer_start_switch_fiber(&f.fiberFake, f.driverBottom, f.driverSize);
#endif
    swapcontext(&f.fiberCtx, &f.driverCtx);
#ifdef OTDR_FIBER_ASAN
    __sanitizer_finish_switch_fiber(f.fiberFake, &f.driverBottom, &f.driverSize);
#endif
    f.inFiber = true;
}

bool Fiber::Finished() const {
    return impl_->finished;
}
bool Fiber::InFiber() const {
    return impl_->inFiber;
}

} // namespace ui
