#include "app/SerialPortClose.h"

#include "platform/ce/Serial.h"

int CloseSerialPort(intptr_t handle, int32_t& readerRunning,
                    std::unique_ptr<ce::Thread>& readerThread) {
    if (handle == ce::kInvalidSerialHandle) {
        return 1;
    }
    readerRunning = 0;
    ce::SetCommMask(handle, 0);
    // The reader cannot be killed outright on this platform; asking it to stop ends its wait,
    // and dropping the handle joins it.
    if (readerThread) {
        readerThread->Stop();
        readerThread.reset();
    }
    ce::EscapeCommFunction(handle, ce::kClrDtr);
    ce::EscapeCommFunction(handle, ce::kClrRts);
    ce::PurgeComm(handle, ce::kPurgeRxClear | ce::kPurgeTxClear);
    ce::CloseSerialPort(handle);
    return 1;
}
