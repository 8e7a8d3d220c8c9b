/*
 * Runs one waiter thread over a shared event handle: starting tears down any earlier waiter first,
 * and stopping joins the thread before releasing the event.
 */
#include "acquisition/InterruptThread.h"

#include "app/Globals.h"

std::shared_ptr<ce::Event> InterruptEvent;
std::unique_ptr<ce::Thread> InterruptThreadHandle;

void InterruptThread() {
    // The local copy keeps the event alive for this loop even after the global is reset.
    std::shared_ptr<ce::Event> event = InterruptEvent;
    if (!event) {
        return;
    }
    // Any result other than Signalled ends the thread.
    while (event->Wait(ce::kInfinite) == ce::WaitResult::Signalled) {
        AcquisitionDone = 1;
    }
}

bool StartInterruptThread() {
    StopInterruptThread();
    InterruptEvent = ce::Event::Open(kAcquisitionEventName);
    if (!InterruptEvent) {
        return false;
    }
    InterruptThreadHandle = ce::Thread::Start("interrupt", InterruptThread, true);
    InterruptThreadHandle->Resume();
    return true;
}

void SuspendInterruptThread() {
    if (InterruptThreadHandle) {
        InterruptThreadHandle->Suspend();
    }
}

void StopInterruptThread() {
    if (InterruptThreadHandle) {
        InterruptThreadHandle->Stop();
        InterruptThreadHandle->Join();
        InterruptThreadHandle.reset();
    }
    InterruptEvent.reset();
}
