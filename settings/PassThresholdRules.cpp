/*
 * Converts between a loss limit, its number of filled cells and a tap position, with one step size
 * per row. The functions hold no state; a row outside the table is clamped by Step to the nearest
 * one.
 */
#include "settings/PassThresholdRules.h"

#include "platform/ce/Format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBarLeft = 192;
constexpr int kBarRight = 462;
constexpr int kCellWidth = 15;
// One cell before the first pixel that takes a tap, so cells count from 1: x 193 gives (193 - 178)
// / 15 = 1, and x 462 gives 18.
constexpr int kFirstCellOffset = 178;
constexpr int kRowPitch = 60;
constexpr int kBarTop = 83;
constexpr int kBarBottom = 100;

float Step(int row) {
    return kThresholdSteps[static_cast<size_t>(std::clamp(row, 0, kThresholdRowCount - 1))];
}

} // namespace

float ThresholdStepDown(float value, int row) {
    const float step = Step(row);
    const float v = value - step;
    return v < step ? step : v;
}

float ThresholdStepUp(float value, int row) {
    const float step = Step(row);
    const float v = value + step;
    return v > step * kThresholdCells ? step * kThresholdCells : v;
}

int ThresholdCells(float value, int row) {
    // Rounding absorbs float error: a quotient of 9.9999 still gives 10 cells.
    const double cells = std::floor(static_cast<double>(value) / Step(row) + 0.5);
    return static_cast<int>(std::clamp(cells, 0.0, static_cast<double>(kThresholdCells)));
}

std::string ThresholdFlag(float value, int row) {
    const double shown = ThresholdCells(value, row) * static_cast<double>(Step(row));
    return ce::Format(row == 2 ? "%.1f dB" : "%.2f dB", shown);
}

std::optional<ThresholdTap> TapThresholdBar(int x, int y) {
    if (x <= kBarLeft || x > kBarRight) {
        return std::nullopt;
    }
    const int n = (x - kFirstCellOffset) / kCellWidth;
    for (int row = 0; row < kThresholdRowCount; ++row) {
        const int top = kBarTop + kRowPitch * row;
        if (y > top && y <= kBarBottom + kRowPitch * row) {
            return ThresholdTap{row, static_cast<float>(n) * Step(row)};
        }
    }
    return std::nullopt;
}
