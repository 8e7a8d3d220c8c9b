#pragma once

#include "platform/ce/Thread.h"

#include <cstdint>
#include <memory>

// Closes the serial port at exit: the reader stops, the event mask is cleared, DTR and RTS
// dropped, both queues purged and the handle closed. Nothing happens for the closed handle -1.
// Returns 1.
int CloseSerialPort(intptr_t handle, int32_t& readerRunning,
                    std::unique_ptr<ce::Thread>& readerThread);
