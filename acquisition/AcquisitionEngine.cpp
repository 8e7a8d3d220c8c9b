/*
 * Turns the engine's settings into register writes on the acquisition board, each followed by a
 * wait for the hardware to settle, and reads back the battery voltage and two input lines. The
 * setters take their values from the shared `TestParameters`, so a change there reaches the board
 * only when the matching setter runs. A shot needs range, laser, gain, offset and phase delay
 * programmed before `StartAcquisition`, which clears the completion flags and triggers the board.
 * The constructor also allocates the large sample and sum arrays that the acquisition sequence
 * works on.
 */
#include "acquisition/AcquisitionEngine.h"

#include "acquisition/BoardRegisters.h"
#include "acquisition/LongRangeSplice.h"
#include "app/Globals.h"
#include "platform/ce/Clock.h"
#include "platform/device/DevApi.h"
#include "settings/InstrumentSettings.h"
#include "settings/TestParameters.h"

#include <algorithm>

namespace {

constexpr uint8_t kBatteryChannel = 0;
constexpr int kBatteryReadings = 5;
constexpr uint32_t kBatteryReadPauseMs = 2;
constexpr uint32_t kBatteryDropPercent = 5;
// A drop that is still there after this many readings in a row is real (a discharge under
// load, the charger pulled), not a glitch of the ADC.
constexpr int kBatteryDropConfirmations = 3;
constexpr uint8_t kChargerLine = 2;
constexpr uint8_t kLine5 = 5;
constexpr int kBacklightMin = 1;
constexpr int kBacklightMax = 10;

void Write(uint32_t address, uint16_t value, uint32_t settleMs = kSettleMs) {
    API_SRAM_Write(address, value);
    ce::Sleep(settleMs);
}

} // namespace

int16_t BoardControlBits = 0;
uint16_t MultimodeReceiver = 0;
// Factor 0 or 1 for the path bit in `SetReceiverGain`; the dark-level measurement sets it to 0 and
// back to 1 afterwards.
uint16_t ReceiverPathBit = 1;
uint8_t ReceiverOffWhenIdle = 1;
// At 0 no reading can count as a drop, so the first one is accepted at once.
uint16_t LastBatteryAdc = 0;

// Gives the index into `kLaserSelectBits`. Variant 1 tells only code 1 from the rest: code 10
// selects 1 there but 2 on other variants. Unlisted codes fall back to 0, so the result stays
// within 0..3 for any input.
uint16_t LaserSelector(uint16_t wavelengthCode, uint32_t productVariant) {
    if (productVariant == 1) {
        return wavelengthCode == 1 ? 0 : 1;
    }
    switch (wavelengthCode) {
    case 1:
        return 0;
    case 6:
        return 1;
    case 5:
    case 10:
        return 2;
    case 8:
    case 9:
    case 11:
        return 3;
    default:
        return 0;
    }
}

namespace {

uint16_t LaserBits(uint16_t wavelengthCode) {
    return kLaserSelectBits[LaserSelector(wavelengthCode, ProductVariant)];
}

} // namespace

struct AcquisitionEngine::Storage {
    std::array<uint16_t, kTracePoints> rawSamples{};
    std::array<uint32_t, kWorkSumsSize> workSums{};
    std::array<uint16_t, kRefRawSize> refRaw{};
    std::array<uint16_t, kHeadRawSize> headRaw{};
    std::array<uint32_t, kHeadSumsSize> headSums{};
    std::array<SumSet, kSumSetCount> sets{};
    TraceSlot savedTrace{};
    TraceSlot savedTrace2{};
};

// `storage_` is declared ahead of the reference members and so exists when they bind to its
// arrays. The references stay valid because the block is never replaced, and all arrays start
// zeroed.
AcquisitionEngine::AcquisitionEngine()
    : storage_(std::make_unique<Storage>()), RawSamples(storage_->rawSamples),
      WorkSums(storage_->workSums), RefRaw(storage_->refRaw), HeadRaw(storage_->headRaw),
      HeadSums(storage_->headSums), SavedTrace(storage_->savedTrace),
      SavedTrace2(storage_->savedTrace2), LongRangeNearEnd(&SpliceLongRange) {}

AcquisitionEngine::~AcquisitionEngine() = default;

SumSet& AcquisitionEngine::Set(int set) {
    // Sets 0..3 by number; the auxiliary set (-1) and any other number the fifth.
    return storage_->sets[set >= 0 && set < 4 ? set : 4];
}

void AcquisitionEngine::SetRangeCode() {
    TestParameters.RangeIndex = ClampRange(TestParameters.RangeIndex);
    Write(reg::kRangeCode, kRangeCodes[TestParameters.RangeIndex]);
}

// Selection, fire bit and pulse share one register and go out in a single write. The clamped
// values are used for this write only; `TestParameters` keeps what it held.
void AcquisitionEngine::SetLaserAndPulse() {
    const uint16_t code = ClampWavelength(TestParameters.WavelengthCode);
    Write(reg::kLaser, LaserBits(code) | kLaserFire | ClampPulse(TestParameters.PulseIndex));
}

void AcquisitionEngine::SetSourceLaser(uint16_t wavelengthCode) {
    Write(reg::kLaser, kLaserContinuous | LaserBits(wavelengthCode));
}

void AcquisitionEngine::LaserOff() {
    Write(reg::kLaser, 0);
}

void AcquisitionEngine::SetFrontEndMode() {
    Write(reg::kReceiver, kReceiverFrontEnd);
}

void AcquisitionEngine::SetSourceMode() {
    Write(reg::kReceiver, kReceiverSource);
}

void AcquisitionEngine::FrontEndOff() {
    Write(reg::kReceiver, 0);
}

void AcquisitionEngine::WriteControlRegister(int16_t value) {
    Write(reg::kControl, static_cast<uint16_t>(value));
}

void AcquisitionEngine::WriteRegister(uint32_t address, uint16_t value) {
    Write(address, value);
}

// A level of 0 or below becomes 1 and 15 becomes 10, so this call never asks for a dark display.
void AcquisitionEngine::SetBacklightLevel(int level) {
    API_BL_SetLevel(static_cast<uint8_t>(std::clamp(level, kBacklightMin, kBacklightMax)), 0);
}

void AcquisitionEngine::SetReceiverGain() {
    const uint16_t gain = kGainBits[ClampAttenuation(TestParameters.AttenuationIndex)];
    Write(reg::kReceiver,
          static_cast<uint16_t>(
              gain | (kReceiverFrontEnd + kReceiverPath * ReceiverPathBit + MultimodeReceiver)));
}

// `PhaseDelayValue` records the masked value actually written, while `PhaseDelay` is the one the
// sequence plans for the next shot. The access latch is set to 0 first, so each call costs two
// settle times.
void AcquisitionEngine::SetPhaseDelay(uint16_t value) {
    Write(reg::kAccessLatch, 0);
    PhaseDelayValue = value & kPhaseDelayMask;
    Write(reg::kPhaseDelay, PhaseDelayValue);
}

void AcquisitionEngine::SetBiasVoltageDac() {
    Write(reg::kBiasVoltage, (TestParameters.BiasVoltageCode & kDacMask) | kBiasEnable);
}

void AcquisitionEngine::SetOffsetCodeDac() {
    Write(reg::kOffsetCode, TestParameters.OffsetCode & kDacMask, kSlowSettleMs);
}

void AcquisitionEngine::StartAcquisition() {
    // Both flags must be cleared before the start write: the interrupt thread sets
    // `AcquisitionDone`, and clearing it afterwards could wipe out a completion that had already
    // arrived.
    AcquisitionTimedOut = 0;
    AcquisitionDone = 0;
    const bool raw = TestParameters.EngineeringMode != 0 && TestParameters.RawTraceMode == 1;
    API_SRAM_Write(reg::kStart, raw ? kStartRaw : kStartNormal);
    const uint16_t range = TestParameters.RangeIndex;
    // The wait depends on the range, which is why the start register is written directly instead
    // of through `Write`; ranges past the table share one wait.
    ce::Sleep(range < kStartWaitMs.size() ? kStartWaitMs[range] : kStartWaitOtherMs);
}

void AcquisitionEngine::InitBoardRegisters() {
    WriteControlRegister(BoardControlBits);
    SetBacklightLevel(BacklightLevel);
    Write(reg::kFixedSetting, kFixedSettingValue);
    Write(reg::kAccessLatch, kAccessLatchOpen);
    Write(reg::kMode, kModeValue);
    Write(reg::kRangeCode, kStartupRangeCode);
    Write(reg::kLaser, kStartupLaser);
    Write(reg::kReceiver,
          ReceiverOffWhenIdle != 0 ? 0 : static_cast<uint16_t>(MultimodeReceiver + 4),
          kSlowSettleMs);
    Write(reg::kOffsetCode, kStartupOffsetCode, kSlowSettleMs);
    SetPhaseDelay(kPhaseDelayStart);
}

// Averages five readings and holds back a fall of more than 5 percent until it is seen on three
// calls running. With 1000 stored, a mean of 940 gives 1000, 1000, then 940; a mean of 950 is
// exactly 5 percent and passes at once, as does any rise. `LastBatteryAdc` is only read here, so
// storing the result is up to the caller.
uint16_t AcquisitionEngine::ReadBatteryAdc() {
    uint32_t sum = 0;
    for (int i = 0; i < kBatteryReadings; ++i) {
        uint16_t reading = 0;
        API_ADC_Read(kBatteryChannel, &reading);
        sum += reading;
        ce::Sleep(kBatteryReadPauseMs);
    }
    const uint32_t mean = sum / kBatteryReadings;
    const uint32_t previous = LastBatteryAdc;
    const bool drop = previous > mean && (previous - mean) * 100 > previous * kBatteryDropPercent;
    // The counter advances only when `drop` is true; any other reading resets it below, so
    // separate glitches do not add up.
    if (drop && ++batteryDropReadings_ < kBatteryDropConfirmations) {
        return static_cast<uint16_t>(previous);
    }
    batteryDropReadings_ = 0;
    return static_cast<uint16_t>(mean);
}

// Returns the level as the driver gives it, whereas `ReadGpioInput5` reduces it to 0 or 1 and
// waits a settle time.
uint8_t AcquisitionEngine::ReadGpioInput2() {
    uint8_t level = 0;
    API_GPIO_Input(kChargerLine, &level);
    return level;
}

uint8_t AcquisitionEngine::ReadGpioInput5() {
    uint8_t level = 0;
    API_GPIO_Input(kLine5, &level);
    ce::Sleep(kSettleMs);
    return level != 0 ? 1 : 0;
}
