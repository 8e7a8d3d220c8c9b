/*
 * Answers each serial call with failure: opening yields kInvalidSerialHandle, the others ignore
 * their arguments and return false.
 */
#include "platform/ce/Serial.h"

namespace ce {

SerialHandle OpenSerialPort(std::string_view) {
    return kInvalidSerialHandle;
}

bool SetCommMask(SerialHandle, uint32_t) {
    return false;
}

bool EscapeCommFunction(SerialHandle, uint32_t) {
    return false;
}

bool PurgeComm(SerialHandle, uint32_t) {
    return false;
}

bool CloseSerialPort(SerialHandle) {
    return false;
}

} // namespace ce
