#include "settings/CalibrationTables.h"

namespace {

template <typename Table, typename Value>
Table Filled(Value v) {
    Table t{};
    for (auto& row : t) {
        row.fill(v);
    }
    return t;
}

LengthCorrectionTableType ZeroLengthTable() {
    return LengthCorrectionTableType{};
}

} // namespace

// Initial values are those of a new file, so a short file leaves defaults behind.
LossFactorTableType LossFactorTable = Filled<LossFactorTableType>(1.0);
WholeLengthTableType WholeLengthTable = Filled<WholeLengthTableType>(93.7);
LengthCorrectionTableType LengthCorrectionTable = ZeroLengthTable();

std::array<double, kOpmWavelengthCount> OpmWholeAdjust{};
std::array<std::array<double, kOpmGainRangeCount>, kOpmWavelengthCount> OpmLevelAdjust{};
std::array<double, kOpmWavelengthCount> OpmReference{};
std::array<double, kOpmGainRangeCount> OpmZeroOffset{};

std::array<uint16_t, kBoardCalibrationCount> BoardCalibrationTable = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
