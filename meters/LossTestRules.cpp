/*
 * Turns a source row into a wavelength code, nanometres, fibre type and meter index, and turns
 * readings into display text. The row functions all start from SourceRowCode and read the module's
 * globals; the text functions depend on their arguments alone.
 */
#include "meters/LossTestRules.h"

#include "meters/PowerMeterRules.h"
#include "platform/ce/Format.h"
#include "settings/TestParameters.h"

#include <cmath>

namespace {

constexpr uint16_t kCode850 = 10;
constexpr uint16_t kCode1300 = 11;
constexpr double kTextLimitDb = 100.0;
constexpr double kOneDecimalFrom = 10.0;

std::string LinearText(double dbm) {
    const LinearPower linear = LinearPowerOf(dbm);
    return " " + OpmNumber(linear.value) + " " + linear.unit;
}

} // namespace

uint16_t SourceRowCode(uint16_t row) {
    return row < ModuleWavelengthCount && row < ModuleWavelengths.size() ? ModuleWavelengths[row]
                                                                         : 0;
}

int SourceRowNm(uint16_t row) {
    const uint16_t code = SourceRowCode(row);
    // The row is checked again because code 0 is itself a valid index into WavelengthTable;
    // without the check a row outside the module would give entry 0.
    return code < WavelengthTable.size() && row < ModuleWavelengthCount ? WavelengthTable[code] : 0;
}

uint16_t OpmIndexForWavelength(uint16_t row) {
    return OpmIndexOfNm(SourceRowNm(row));
}

const char* FibreTypeOfRow(uint16_t row) {
    const uint16_t code = SourceRowCode(row);
    return code == kCode850 || code == kCode1300 ? "MMF" : "SMF";
}

std::string LossTestPowerText(double dbm, int unitFlag) {
    // Only flag 1 selects linear units; other values give dBm.
    return unitFlag == 1 ? LinearText(dbm) : OpmSignedNumber(dbm) + " dBm";
}

std::string LossTestLossText(double dbm, double reference) {
    // A reading of -23.5 dBm against a reference of -20 gives a loss of -3.5 dB.
    return OpmSignedNumber(dbm - reference) + " dB";
}

std::string LossTestUnitText(double dbm, int unitFlag) {
    if (unitFlag == 1) {
        return LinearText(dbm);
    }
    // Exactly 100 already counts as overrange here, whereas LossTestReferenceLossText still prints
    // it.
    return std::fabs(dbm) >= kTextLimitDb ? kPowerOverrangeText : OpmNumber(dbm) + " dBm";
}

std::string LossTestReferenceLossText(double loss) {
    const double magnitude = std::fabs(loss);
    if (magnitude > kTextLimitDb) {
        return kLossOverrangeText;
    }
    const char* format = magnitude >= kOneDecimalFrom ? "%.1f dB" : "%.2f dB";
    // The space stands where a minus sign would, to keep the digits aligned: 12.345 gives " 12.3
    // dB" and -3.456 gives "-3.46 dB".
    return (loss < 0 ? "" : " ") + ce::Format(format, loss);
}
