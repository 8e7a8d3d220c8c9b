#pragma once

#include "settings/TextEditState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The calibration entry's own keys and what each does to the value being typed. A key's code
// is its place in `kCalibrationKeyCaptions`; its control id is 1024 + code.
inline constexpr int kCalibrationKeyCount = 15;
inline constexpr std::array<const char*, kCalibrationKeyCount> kCalibrationKeyCaptions = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "-", "<", ">", "Del"};
inline constexpr int kCalibrationKeyPoint = 10;
inline constexpr int kCalibrationKeyMinus = 11;
inline constexpr int kCalibrationKeyLeft = 12;
inline constexpr int kCalibrationKeyRight = 13;
inline constexpr int kCalibrationKeyDel = 14;
// At most this many characters: a sign, digits and one point.
inline constexpr int kCalibrationTextLimit = 6;

// The text and selection after key `code`; a refused key leaves both as they were.
TextEditState ApplyCalibrationKey(const TextEditState& before, int code);

// The value of a whole text: a number and nothing else ("-", "." or "" are none).
std::optional<double> ParseCalibrationValue(const std::string& text);
