#pragma once

#include "platform/ui/Fiber.h"
#include "platform/ui/Types.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>

namespace ui {

// Drives the UI from outside, one action at a time: the UI (its message loop, modal boxes
// and all) runs on a fiber of the calling thread, and every action runs it until it is idle
// again, so the driver always sees a settled screen. Tests and the script runner use it.
//
// Only one exists at a time; it owns the loop's idle handler while it lives.
class Automation {
public:
    // `body` runs on the UI fiber: the program (main window run modally) or, by default, a
    // plain message loop that ends on quit.
    explicit Automation(std::function<void()> body = {});
    // Quits the UI and lets it unwind to the end of its body.
    ~Automation();
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    // Runs the UI until nothing is queued, painted or due at the present time.
    void RunUntilIdle();
    // Runs the UI, timers and all, until the clock reaches `timeUs` and the UI is idle there.
    void RunUntil(uint64_t timeUs);
    void RunFor(uint32_t ms);
    // Runs `task` on the UI fiber (it may open a modal box, which then stays open while the
    // driver goes on), then until idle.
    void RunOnUi(std::function<void()> task);
    // The body returned (the main window closed).
    bool Finished() const { return fiber_.Finished(); }
    // Posts a quit and runs the UI until its body returns.
    void Quit(int exitCode = 0);

    // Actions: each posts its input and runs until idle.
    void Key(UINT vk);
    void KeyDown(UINT vk, bool repeat = false);
    void KeyUp(UINT vk);
    // Down, `repeats` repeated key-downs at the keypad's rate, then up.
    void Hold(UINT vk, int repeats);
    void Tap(Point p);
    void StylusDown(Point p);
    void StylusMove(Point p);
    void StylusUp(Point p);
    // Characters as the soft input panel sends them (they reach an edit only while it shows).
    void Type(std::string_view utf8);

    // Called first at every idle point of the UI (a front end pumps its window here); returns
    // the latest clock time it wants to be called again.
    void SetPump(std::function<uint64_t()> pump) { pump_ = std::move(pump); }

private:
    enum class Goal { Idle, Time, Finish };
    uint64_t OnIdle();
    void Drive(Goal goal, uint64_t timeUs);

    Fiber fiber_;
    Goal goal_ = Goal::Idle;
    uint64_t goalTimeUs_ = 0;
    std::deque<std::function<void()>> tasks_;
    std::function<uint64_t()> pump_;
};

} // namespace ui
