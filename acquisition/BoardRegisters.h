#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The acquisition board's registers as the program uses them (16-bit registers at byte
// addresses), their fixed values and settle times, and the state of the board layer.

namespace reg {
inline constexpr uint32_t kStart = 0xA80;
inline constexpr uint32_t kMode = 0xA84;
inline constexpr uint32_t kRangeCode = 0xA88;
inline constexpr uint32_t kPhaseDelay = 0xA8C;
inline constexpr uint32_t kLaser = 0xA90;
inline constexpr uint32_t kReceiver = 0xA94;
inline constexpr uint32_t kOffsetCode = 0xA98;
inline constexpr uint32_t kBiasVoltage = 0xA9C;
inline constexpr uint32_t kBank = 0xAA0;
inline constexpr uint32_t kAccessLatch = 0xAA4;
inline constexpr uint32_t kControl = 0xAAC;
inline constexpr uint32_t kFixedSetting = 0xAB8;
inline constexpr uint32_t kSampleMemory = 0xD0000; // word k at kSampleMemory + 4 k
} // namespace reg

// Values written at start-up and by the test start; their meaning is board knowledge, their
// order is required.
inline constexpr uint16_t kModeValue = 6;
inline constexpr uint16_t kStartupRangeCode = 6;
inline constexpr uint16_t kStartupLaser = 0x98;
inline constexpr uint16_t kStartupOffsetCode = 2735;
inline constexpr uint16_t kFixedSettingValue = 22;
inline constexpr uint16_t kAccessLatchOpen = 0x80;
inline constexpr uint16_t kDarkLaser = 1; // no pulse, laser bit clear: the dark-level shot

inline constexpr uint16_t kStartNormal = 0;
inline constexpr uint16_t kStartRaw = 1;

inline constexpr uint16_t kLaserFire = 0x80;
inline constexpr uint16_t kLaserContinuous = 0xC0; // light-source output
inline constexpr uint16_t kReceiverFrontEnd = 4;
inline constexpr uint16_t kReceiverPath = 2;
inline constexpr uint16_t kReceiverSource = 8;
inline constexpr uint16_t kDacMask = 0xFFF;
inline constexpr uint16_t kBiasEnable = 0x1000;
inline constexpr uint16_t kPhaseDelayMask = 0xFF;

// Control-register bits the test start and stop use.
inline constexpr int16_t kControlTestRunning = 0x20;
inline constexpr int16_t kControlKeptAtStop = 0x0A;

// Settle times in ms.
inline constexpr uint32_t kSettleMs = 2;
inline constexpr uint32_t kSlowSettleMs = 10;
inline constexpr uint32_t kBankSettleMs = 1;
inline constexpr uint32_t kOffsetExtraMs = 5;

// Range code by range index.
inline constexpr std::array<uint16_t, 10> kRangeCodes = {1, 1, 1, 1, 2, 3, 3, 4, 5, 6};

// Wait after the start write by range index, in ms (any other index: 100 ms).
inline constexpr std::array<uint32_t, 10> kStartWaitMs = {12, 12, 12, 12, 25, 25, 30, 60, 100, 200};
inline constexpr uint32_t kStartWaitOtherMs = 100;

// Laser select bits by laser selector 0..3.
inline constexpr std::array<uint16_t, 4> kLaserSelectBits = {0x10, 0x00, 0x20, 0x30};

// Receiver gain bits by attenuation index 0..4.
inline constexpr std::array<uint16_t, 5> kGainBits = {0x80, 0x00, 0xC0, 0xE0, 0x60};

// The laser selector of a wavelength code for the product variant.
uint16_t LaserSelector(uint16_t wavelengthCode, uint32_t productVariant);

// State of the board layer.
extern int16_t BoardControlBits;    // image of the control register
extern uint16_t MultimodeReceiver;  // 1 while the current wavelength is 850 or 1300 nm
extern uint16_t ReceiverPathBit;    // 0 only during the dark-level acquisition
extern uint8_t ReceiverOffWhenIdle; // the receiver is switched off at start-up and test end
extern uint16_t LastBatteryAdc;     // previous battery reading, stored by the 1 s timer
