/*
 * Defines the power meter's shared variables with their start values, and a reset that puts the
 * same values back.
 */
#include "meters/PowerMeterState.h"

uint16_t OpmWavelengthIndex = kOpmDefaultWavelengthIndex;
uint16_t OpmGainRange = kOpmDefaultGainRange;
uint16_t OpmManualRange = 0;
uint16_t OpmAverageIndex = kOpmDefaultAverageIndex;
double OpmPowerDbm = 0;
uint16_t OpmReadingCounts = 0;
uint8_t OpmReadingValid = 0;
std::array<double, kOpmWavelengthCount> LossTestReference{};

void ResetPowerMeterState() {
    OpmWavelengthIndex = kOpmDefaultWavelengthIndex;
    OpmGainRange = kOpmDefaultGainRange;
    OpmManualRange = 0;
    OpmAverageIndex = kOpmDefaultAverageIndex;
    // OpmMeasuring is a reference to LightSourceOn, so this clears the shell's flag as well.
    OpmMeasuring = 0;
    OpmPowerDbm = 0;
    OpmReadingCounts = 0;
    OpmReadingValid = 0;
    LossTestReference.fill(0);
}
