/*
 * Formats readout numbers, axis numbers and strip labels as text. Distances arrive in km and
 * attenuations in dB/km, and they are converted to the selected unit just before printing. Unit
 * selection goes through KnownUnit, so an unrecognised unit gives km figures and km names
 * together. The functions keep no state; the labels depend on the language passed in, while the
 * number formats do not.
 */
#include "views/TraceTexts.h"

#include "analysis/EventTable.h"
#include "platform/ce/Format.h"
#include "settings/TestParameters.h"
#include "views/ViewText.h"

#include <cmath>

namespace {

constexpr double kMetresToKm = 0.001;
constexpr double kKmToMetres = 1000.0;
constexpr int kAxisDivisions = 10;
constexpr double kSmallAxisEnd = 0.1; // below this the axis counts metres or feet
constexpr int kSamplesPerColumnAtZoom1 = 32;
constexpr int kPlotWidth = 512;
constexpr double kLongDistanceKm = 100.0;
constexpr uint32_t kAccumulationsPerAverage = 64;
constexpr int kLevelAxisDivisions = 8;

// Indexed by readout mode, so the order must stay average, event, return loss.
constexpr ViewText kKindTexts[] = {
    {"平均损耗:", "Avr Loss:", 133},
    {"事件损耗:", "Event-L:", 134},
    {"回波损耗:", "Return-L:", 135},
};

// The caller picks small once for the whole axis. A small value is scaled by 1000, so 0.05 km
// prints as 50.0; larger ones lose decimals as they grow, which keeps the numbers short: 5.25,
// 52.5, 525.
std::string AxisNumber(double value, bool small) {
    if (small) {
        return ce::Format("%.1f", value * kKmToMetres);
    }
    if (value < 10.0) {
        return ce::Format("%.2f", value);
    }
    if (value < 100.0) {
        return ce::Format("%.1f", value);
    }
    return ce::Format("%.0f", value);
}

} // namespace

uint16_t KnownUnit(uint16_t unit) {
    return unit == kUnitKft || unit == kUnitMile ? unit : kUnitKm;
}

// KnownUnit is what keeps the index inside the table. The factors must follow the numeric order of
// the unit constants: km, kft, mile.
double KmInUnit(double km, uint16_t unit) {
    static constexpr double kFactors[] = {1.0, kKmToKft, kKmToMile};
    return km * kFactors[KnownUnit(unit)];
}

// Loss per length scales the opposite way to length: 0.2 dB/km becomes about 0.061 dB/kft and
// 0.322 dB/mi.
double PerKmInUnit(double perKm, uint16_t unit) {
    static constexpr double kFactors[] = {1.0, kPerKmToPerKft, kPerKmToPerMile};
    return perKm * kFactors[KnownUnit(unit)];
}

const char* UnitName(uint16_t unit) {
    static constexpr const char* kNames[] = {"km", "kft", "mi"};
    return kNames[KnownUnit(unit)];
}

DistanceAxis FormatDistanceAxis(int windowStart, double metresPerSample, int horizontalZoom,
                                uint16_t unit) {
    const int zoom = horizontalZoom > 0 ? horizontalZoom : 1;
    const double startMetres = windowStart * metresPerSample;
    // At zoom 1 the plot spans 512 * 32 = 16384 samples, so one division at 0.5 m per sample is
    // 819.2 m, and 204.8 m at zoom 4. Starting with a double keeps the divisions by zoom and 10
    // from truncating.
    const double stepMetres = static_cast<double>(kPlotWidth) * metresPerSample *
                              kSamplesPerColumnAtZoom1 / zoom / kAxisDivisions;
    std::array<double, kDistanceAxisNumbers> values{};
    for (int i = 0; i < kDistanceAxisNumbers; ++i) {
        values[i] = KmInUnit((startMetres + i * stepMetres) * kMetresToKm, unit);
    }
    DistanceAxis axis;
    const uint16_t known = KnownUnit(unit);
    // The last number decides for the whole axis, so all eleven share one scale. Miles are
    // excluded and keep their two decimals.
    axis.small = values.back() < kSmallAxisEnd && known != kUnitMile;
    for (int i = 0; i < kDistanceAxisNumbers; ++i) {
        axis.numbers[i] = AxisNumber(values[i], axis.small);
    }
    if (known == kUnitKft) {
        axis.unit = axis.small ? "/ft" : "/kft";
    } else if (known == kUnitMile) {
        axis.unit = "/mi";
    } else {
        axis.unit = axis.small ? "/m" : "/km";
    }
    return axis;
}

// Step 8 lies a full scale above the offset. For 40 dB, i = 2 and an offset of 1000 the value is
// 10 + 1 = 11 dB.
double LevelAxisValue(int i, double scaleDb, int verticalOffset) {
    return scaleDb / kLevelAxisDivisions * i + verticalOffset * 0.001;
}

std::string FormatLevelAxisValue(double dB) {
    return dB >= 10.0 ? ce::Format("%.0f", dB) : ce::Format("%.1f", dB);
}

std::string FormatLossValue(double dB) {
    return ce::Format("%.2f dB", dB);
}

// The sign is dropped, and the limit applies after conversion: 700 dB/km prints as 700.0, but in
// miles it is about 1126.5 and shows dashes.
std::string FormatAverageLoss(double perKm, uint16_t unit) {
    const double v = PerKmInUnit(std::fabs(perKm), unit);
    const char* name = UnitName(unit);
    // A slope over (almost) no distance is not a number worth showing; NaN lands here too.
    if (!(v < 1000.0)) {
        return ce::Format("---- dB/%s", name);
    }
    const char* format = v < 10.0 ? "%.3f dB/%s" : v < 100.0 ? "%.2f dB/%s" : "%.1f dB/%s";
    return ce::Format(format, v, name);
}

// A mode other than event or return loss falls through to the average loss, matching KindLabel,
// which uses entry 0 for modes past the table.
std::string FormatKindValue(const ReadoutValues& values, uint16_t readoutMode, uint16_t unit) {
    if (readoutMode == kReadoutEventLoss) {
        return ce::Format("%.3f dB", std::fabs(values.eventLoss));
    }
    if (readoutMode == kReadoutReturnLoss) {
        const std::string value =
            ReflectanceText(static_cast<float>(std::fabs(values.returnLoss)),
                            values.returnLossBound, 3, ReflectanceStyle::ReturnLoss);
        // ReflectanceText can return an empty string; the zero text keeps the strip from showing a
        // bare unit.
        return (value.empty() ? std::string("0.000") : value) + " dB";
    }
    return FormatAverageLoss(values.averageLoss, unit);
}

std::string FormatDistanceValue(double km, uint16_t unit) {
    switch (KnownUnit(unit)) {
    case kUnitKft:
        return ce::Format("%.4f kft", km * kKmToKft);
    case kUnitMile:
        return ce::Format("%.5f mi", km * kKmToMile);
    default:
        // From 100 km up one decimal is dropped, which keeps the text at the same length: 99.12345
        // and 100.1234.
        return ce::Format(km >= kLongDistanceKm ? "%.4f km" : "%.5f km", km);
    }
}

std::string FormatCursorPosition(int cursor, double km, uint16_t unit) {
    const char name = cursor == 0 ? 'A' : 'B';
    switch (KnownUnit(unit)) {
    case kUnitKft:
        return ce::Format("%c: %.4f kft", name, km * kKmToKft);
    case kUnitMile:
        return ce::Format("%c: %.5f mi", name, km * kKmToMile);
    default:
        return ce::Format("%c: %.5f km", name, km);
    }
}

std::string FormatCursorLevel(double dB) {
    return ce::Format("%.3f dBm", dB);
}

std::string LossLabel(int16_t language) {
    return LanguageLabel(language, {"损耗(A-B):", "Loss(A-B): ", 132});
}

std::string KindLabel(int16_t language, uint16_t readoutMode) {
    return LanguageLabel(language, kKindTexts[readoutMode <= kReadoutReturnLoss ? readoutMode : 0]);
}

std::string DistanceLabel(int16_t language, uint16_t resourceLanguageIndex) {
    constexpr uint16_t kIndexWithoutBlanks = 3;
    // The resource text gets the blanks the English text carries, except in language 3.
    const bool blanks =
        language == kLanguageResource && resourceLanguageIndex != kIndexWithoutBlanks;
    return (blanks ? "  " : "") + LanguageLabel(language, {"距离(A-B):", "  Dis(A-B):", 136});
}

std::string AverageCountText(int16_t language, uint32_t accumulationCount) {
    // Integer division drops a partial average: 6400 accumulations show 100, and 63 show 0.
    const int count = static_cast<int>(accumulationCount / kAccumulationsPerAverage);
    const std::string label = LanguageLabel(language, {"平均次数:", "Average Time:", 137});
    return ce::Format("%s %d", label.c_str(), count);
}
