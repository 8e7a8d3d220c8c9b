#include "platform/ui/Automation.h"

#include "platform/ce/Clock.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/VirtualKeys.h"

#include <algorithm>
#include <cassert>

namespace ui {
namespace {

constexpr uint64_t kUsPerMs = 1000;

// Decodes UTF-8 leniently: a broken sequence yields U+FFFD and moves on.
std::vector<uint32_t> CodePoints(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (c >= 0x80 && c < 0xC0)
            n = 1;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        bool ok = !(c >= 0x80 && c < 0xC0) && i + static_cast<size_t>(n) <= s.size();
        for (int k = 1; ok && k < n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? static_cast<size_t>(n) : 1;
    }
    return out;
}

} // namespace

Automation::Automation(std::function<void()> body)
    : fiber_(body ? std::move(body) : [] { RunMessageLoop([] { return false; }); }) {
    BindUiThread();
    SetIdleHandler([this] { return OnIdle(); });
}

Automation::~Automation() {
    if (!fiber_.Finished())
        Quit(0);
    SetIdleHandler(nullptr);
}

uint64_t Automation::OnIdle() {
    uint64_t wake = ce::Clock::kNever;
    if (pump_)
        wake = pump_();
    if (!tasks_.empty()) {
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        task();
        return 0; // look at the queue again before calling the UI idle
    }
    if (!fiber_.InFiber())
        return wake; // a loop on the driver's own stack: nothing to hand back
    switch (goal_) {
    case Goal::Idle:
        fiber_.Yield();
        return 0;
    case Goal::Time:
        // On the virtual clock every tick due by the goal is delivered first, also when a
        // slow handler has just passed it; ticks that fell due after it wait for the next
        // drive. On the real clock the goal is the host's time: once it has passed, a tick
        // that a slow step left overdue waits for the next drive, so a wait does not run a
        // live test's step longer than asked.
        if (ce::Clock::NowUs() >= goalTimeUs_ &&
            (!ce::Clock::IsVirtual() || NextTimerDueUs() > goalTimeUs_)) {
            fiber_.Yield();
            return 0;
        }
        return std::min(wake, goalTimeUs_);
    case Goal::Finish:
        return wake;
    }
    return wake;
}

void Automation::Drive(Goal goal, uint64_t timeUs) {
    assert(!fiber_.InFiber() && "an action started from inside the UI");
    goal_ = goal;
    goalTimeUs_ = timeUs;
    fiber_.Resume();
}

void Automation::RunUntilIdle() {
    Drive(Goal::Idle, 0);
}

void Automation::RunUntil(uint64_t timeUs) {
    Drive(Goal::Time, timeUs);
}

void Automation::RunFor(uint32_t ms) {
    RunUntil(ce::Clock::NowUs() + ms * kUsPerMs);
}

void Automation::RunOnUi(std::function<void()> task) {
    tasks_.push_back(std::move(task));
    RunUntilIdle();
}

void Automation::Quit(int exitCode) {
    PostQuitMessage(exitCode);
    while (!fiber_.Finished())
        Drive(Goal::Finish, 0);
}

void Automation::Key(UINT vk) {
    KeyDown(vk);
    KeyUp(vk);
}

void Automation::KeyDown(UINT vk, bool repeat) {
    PostKeyDown(vk, repeat);
    RunUntilIdle();
}

void Automation::KeyUp(UINT vk) {
    PostKeyUp(vk);
    RunUntilIdle();
}

void Automation::Hold(UINT vk, int repeats) {
    KeyDown(vk, false);
    for (int i = 0; i < repeats; ++i) {
        RunFor(i == 0 ? kKeyRepeatDelayMs : kKeyRepeatIntervalMs);
        KeyDown(vk, true);
    }
    KeyUp(vk);
}

void Automation::Tap(Point p) {
    StylusDown(p);
    StylusUp(p);
}

void Automation::StylusDown(Point p) {
    PostStylusDown(p);
    RunUntilIdle();
}

void Automation::StylusMove(Point p) {
    PostStylusMove(p);
    RunUntilIdle();
}

void Automation::StylusUp(Point p) {
    PostStylusUp(p);
    RunUntilIdle();
}

void Automation::Type(std::string_view utf8) {
    for (uint32_t cp : CodePoints(utf8))
        PostChar(cp);
    RunUntilIdle();
}

} // namespace ui
