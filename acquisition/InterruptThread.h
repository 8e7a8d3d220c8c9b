#pragma once

#include "platform/ce/Event.h"
#include "platform/ce/Thread.h"

#include <memory>

// The acquisition-interrupt thread: waits for "USER0_EVENT", which the board's driver raises
// when an acquisition has ended, and stores 1 into `AcquisitionDone`. Nothing else; the UI
// thread clears the flag before it starts an acquisition.

inline constexpr const char* kAcquisitionEventName = "USER0_EVENT";

extern std::shared_ptr<ce::Event> InterruptEvent;
extern std::unique_ptr<ce::Thread> InterruptThreadHandle;

// The thread body; returns when its ce::Thread is asked to stop.
void InterruptThread();

// Opens "USER0_EVENT" and starts the thread on it. False when the event does not exist: the
// caller tells the user ("Init interrupt failed !") and the program goes on without completion
// signals (tests then end by their time-outs).
bool StartInterruptThread();

// Suspends the thread before the board is closed at teardown.
void SuspendInterruptThread();
// Ends the thread and drops the event.
void StopInterruptThread();
