#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The texts of the OTDR information bar: the test parameters of the shown trace, its event
// summary, and the loaded file's name cut to its room.

struct InfoBarRow {
    std::string label;
    std::string value; // empty: the label alone
};

// Wave, range, pulse and averaging count, in that order.
std::array<InfoBarRow, 4> TestParameterRows(int16_t language);
// Link length, link loss, average loss and event count of the shown trace; values only when it
// has events.
std::array<InfoBarRow, 4> EventSummaryRows(int16_t language);

std::string RangeValueText(uint16_t rangeIndex, uint16_t unit);
// Cumulative loss over the distance of the last event: "------" from 100 dB/km up, and for a
// distance of zero (never "nan" or "inf").
std::string LinkAverageLossText(float cumulativeLossDb, float distanceKm, uint16_t unit);

std::string FileLabel(int16_t language);
std::string DiagnosisLabel(int16_t language);

// The name as it fits `room` pixels: whole, or the first n characters and "..." for the
// largest n (length - 4 down to 1) that fits.
std::string FitFileName(const std::string& name, int room,
                        const std::function<int(std::string_view)>& width);
// The name as it fits `room` pixels, cut from the left: whole, or "..." and its last n characters
// for the largest n that fits (at least one), so the end that tells names apart stays.
std::string FitFileNameFromLeft(const std::string& name, int room,
                                const std::function<int(std::string_view)>& width);
