/*
 * Reads the optical detector through two board registers, one for the gain and one for the ADC
 * word. TakeOpticalReading lets the ranging rule choose a gain, averages further words at that
 * gain, converts the mean to a power and stores the result in the shared meter state.
 * PowerMeterZero steps through the ranges on the same registers and sample buffer, so a reading
 * taken between two of its steps would leave the detector at the wrong gain for the next dark
 * value.
 */
#include "meters/PowerMeterBoard.h"

#include "app/Globals.h"
#include "meters/PowerMeterState.h"
#include "platform/ce/Clock.h"
#include "platform/device/DevApi.h"
#include "settings/SettingsFiles.h"

#include <algorithm>

namespace {

constexpr uint32_t kOpmGainRegister = 0xABC;
constexpr uint32_t kOpmWordRegister = 0xACC;
constexpr uint32_t kZeroSelectSettleMs = 10;
constexpr int kZeroProgressStart = 29;
// The zero's progress bar moves on at two ranges: through 30..59 at range 4, 60..99 at 7.
struct ProgressMark {
    int range;
    int position;
};
constexpr ProgressMark kZeroProgress[] = {{4, 59}, {7, 99}};

void WriteGain(uint16_t value) {
    if (HardwareOpen != 0) {
        API_SRAM_Write(kOpmGainRegister, value);
    }
}

// The caller has cleared the buffer, so a skipped read gives 0.
uint16_t ReadWord() {
    if (HardwareOpen != 0) {
        API_SRAM_Read(kOpmWordRegister, &OpmSampleBuffer[0]);
    }
    return OpmSampleBuffer[0];
}

} // namespace

std::array<uint16_t, 1024> OpmSampleBuffer{};

void SelectOpmGainRange(uint16_t range) {
    AcquisitionDone = 0;
    if (HardwareOpen != 0) {
        // The gain word goes out first without the latch bit and then with it, each followed by
        // its wait. With the board open the waits add up to 130 ms (100 + 10 + 20); otherwise only
        // the last 20 ms remain.
        WriteGain(OpmGainWord(range));
        ce::Sleep(kOpmSelectSettleMs);
        WriteGain(OpmGainWord(range) | kOpmGainLatch);
        ce::Sleep(kOpmLatchSettleMs);
    }
    ce::Sleep(kOpmRangeSettleMs);
}

// Once the range fits, the rest of the averaging choice's words are read at it; their mean is
// the reading. A single word alone jitters by the detector's noise.
OpmRanging ReadOpmCounts() {
    // Ranging starts from the range of the last reading, so a steady signal fits on the first
    // pass.
    OpmRanging r = RangeOpmReading(OpmGainRange, OpmManualRange == 1, [](uint16_t range) {
        OpmSampleBuffer.fill(0);
        SelectOpmGainRange(range);
        return ReadWord();
    });
    OpmGainRange = r.range;
    if (!r.valid) {
        return r;
    }
    const size_t words = std::min<size_t>(OpmAverageWords(OpmAverageIndex), OpmSampleBuffer.size());
    // The first word is the one the ranging pass already read, so the loop adds words - 1 more.
    uint64_t sum = OpmSampleBuffer[0];
    for (size_t k = 1; k < words; ++k) {
        if (HardwareOpen != 0) {
            API_SRAM_Read(kOpmWordRegister, &OpmSampleBuffer[k]);
        }
        sum += OpmSampleBuffer[k];
    }
    const double mean = static_cast<double>(sum) / static_cast<double>(words);
    // The ADC's zero word is taken off the mean, which keeps its fraction; a mean below it counts
    // as 0.
    r.averaged = std::max(0.0, mean - kOpmAdcZeroWord);
    return r;
}

std::optional<OpmPower> TakeOpticalReading() {
    const OpmRanging ranging = ReadOpmCounts();
    const uint16_t w =
        OpmWavelengthIndex < kOpmWavelengthCount ? OpmWavelengthIndex : kOpmDefaultWavelengthIndex;
    const std::optional<OpmPower> power =
        ranging.valid ? OpmPowerOf(ranging.averaged, ranging.range, w) : std::nullopt;
    OpmReadingValid = power ? 1 : 0;
    OpmReadingCounts = power ? power->counts : kOpmInvalidCounts;
    // Without a reading OpmPowerDbm keeps its previous value, so it means something only together
    // with OpmReadingValid.
    if (power) {
        OpmPowerDbm = power->dbm;
    }
    return power;
}

void ParkOpmDetector() {
    WriteGain(kOpmGainParked);
    ce::Sleep(kOpmParkSettleMs);
}

void PowerMeterZero::Start() {
    dark_.fill(0);
    range_ = 0;
    progress_ = kZeroProgressStart;
    SelectRange();
}

// The progress changes only at the marked ranges: 29 during ranges 0 to 3, 59 from range 4, 99 at
// range 7. The waits here are short because the caller lets the range settle before ReadRange.
void PowerMeterZero::SelectRange() {
    for (const ProgressMark& mark : kZeroProgress) {
        if (mark.range == range_) {
            progress_ = mark.position;
        }
    }
    const uint16_t word = OpmGainWord(static_cast<uint16_t>(range_));
    WriteGain(word);
    ce::Sleep(kZeroSelectSettleMs);
    WriteGain(word | kOpmGainLatch);
    ce::Sleep(kZeroSelectSettleMs);
    OpmSampleBuffer.fill(0);
}

bool PowerMeterZero::ReadRange() {
    if (!Running()) {
        return true;
    }
    AcquisitionDone = 1;
    dark_[static_cast<size_t>(range_)] = OpmCountsOfWord(ReadWord());
    // After the last range range_ stands one past the end and Running() still holds, so Finish or
    // Cancel must come next.
    if (++range_ >= kOpmGainRangeCount) {
        return true;
    }
    SelectRange();
    return false;
}

// The detector is parked whether or not the values are accepted. The offsets are replaced all
// together or not at all, and only a replaced set is saved.
bool PowerMeterZero::Finish() {
    range_ = -1;
    ParkOpmDetector();
    if (!OpmZeroAccepted(dark_)) {
        return false;
    }
    for (size_t r = 0; r < dark_.size(); ++r) {
        OpmZeroOffset[r] = dark_[r];
    }
    SaveOpmCalibration();
    return true;
}

void PowerMeterZero::Cancel() {
    if (Running()) {
        range_ = -1;
        ParkOpmDetector();
    }
}
