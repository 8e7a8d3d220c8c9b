#pragma once

#include <cstdint>
#include <string_view>

namespace ce {

// The serial port of the instrument is not part of the simulated board: opening it always
// fails and every call on a handle is tolerated and reports failure.
using SerialHandle = intptr_t;
inline constexpr SerialHandle kInvalidSerialHandle = -1;

// Values of the instrument's comm calls.
inline constexpr uint32_t kSetRts = 3;
inline constexpr uint32_t kClrRts = 4;
inline constexpr uint32_t kSetDtr = 5;
inline constexpr uint32_t kClrDtr = 6;
inline constexpr uint32_t kPurgeTxAbort = 0x0001;
inline constexpr uint32_t kPurgeRxAbort = 0x0002;
inline constexpr uint32_t kPurgeTxClear = 0x0004;
inline constexpr uint32_t kPurgeRxClear = 0x0008;

SerialHandle OpenSerialPort(std::string_view name);
bool SetCommMask(SerialHandle handle, uint32_t mask);
bool EscapeCommFunction(SerialHandle handle, uint32_t function);
bool PurgeComm(SerialHandle handle, uint32_t flags);
bool CloseSerialPort(SerialHandle handle);

} // namespace ce
