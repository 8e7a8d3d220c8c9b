/*
 * Builds the label and value strings of the information bar; drawing is left to the caller. The
 * rows are put together on each call from the global test parameters, the event table and the
 * current trace, so they show the state at that moment. The two file name fitters know nothing of
 * fonts and measure through the width function they are given.
 */
#include "views/InfoBarTexts.h"

#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "platform/ce/Format.h"
#include "platform/ce/Text.h"
#include "settings/TestParameters.h"
#include "views/TraceTexts.h"
#include "views/ViewText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMetresPerKm = 1000.0;
constexpr float kLinkAverageLimit = 100.0f;
// A cut on the right drops at least this many characters, and names no longer than this are never
// cut.
constexpr size_t kEllipsisKeeps = 4;

constexpr ViewText kParameterLabels[] = {
    {"波    长:", "Wave:", 9},
    {"量    程:", "Range:", 10},
    {"脉冲宽度:", "Pulse:", 11},
    {"测试次数:", "Av. Times:", 12},
};
constexpr ViewText kSummaryLabels[] = {
    {"链路长度:", "Link Length:", 13},
    {"链路损耗:", "Link Loss:", 14},
    {"平均损耗:", "Average Loss:", 15},
    {"事件点数:", "Event Points:", 16},
};

// Automatic mode has its own count; real-time mode has none to show, so its row keeps the label
// alone.
std::string AverageTimesText() {
    switch (TestParameters.MeasureMode) {
    case kModeAutomatic:
        return std::to_string(TestParameters.AutoAverageCount);
    case kModeRealTime:
        return {};
    default:
        return std::to_string(TestParameters.AverageCount);
    }
}

// Formats follow the range index, not the length, so they must be kept in step with the range
// table. Indexes 0 and 1 read in whole metres with any fraction dropped (0.5 km gives "500 m"), 2
// and 3 with one decimal, the rest with none.
std::string KmRange(uint16_t index, float length) {
    if (index <= 1) {
        return ce::Format("%d m", static_cast<int>(length * kMetresPerKm));
    }
    return ce::Format(index <= 3 ? "%.1f km" : "%.0f km", length);
}

std::string MileRange(uint16_t index, float length) {
    // The two blanks before "mi" are as the instrument shows them.
    switch (index) {
    case 2:
        return ce::Format("%.1f  mi", length);
    case 9:
        return ce::Format("%.0f  mi", length);
    case 7:
    case 8:
        return ce::Format("%.1f mi", length);
    default:
        return ce::Format("%.2f mi", length);
    }
}

// UTF-8 code point boundaries, so a cut never splits a character.
std::vector<size_t> CharacterStarts(const std::string& s) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i) {
        // UTF-8 continuation bytes have 10 as their top bits. In E6 96 87, one Chinese character,
        // only E6 is recorded as a start.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    return starts;
}

} // namespace

std::string RangeValueText(uint16_t rangeIndex, uint16_t unit) {
    // An index past the table shows the length of range 4 instead of reading out of bounds.
    const uint16_t index = rangeIndex < kRangeIndexCount ? rangeIndex : 4;
    const uint16_t known = KnownUnit(unit);
    const float length = RangeLengthTables[known][index];
    if (known == kUnitKft) {
        return ce::Format(index <= 2 ? "%.1f kft" : "%.0f kft", length);
    }
    if (known == kUnitMile) {
        return MileRange(index, length);
    }
    return KmRange(index, length);
}

// The limit is tested per kilometre, before conversion, so the choice of unit never decides
// whether the dashes appear. 3.5 dB over 10 km is 0.35 dB/km and is shown; 0.5 dB over 0 km is
// infinite and is not.
std::string LinkAverageLossText(float cumulativeLossDb, float distanceKm, uint16_t unit) {
    const float perKm = cumulativeLossDb / distanceKm;
    // 0 / 0 is NaN and fails every comparison; it must show the dashes too.
    if (!(perKm < kLinkAverageLimit)) {
        return "------";
    }
    return ce::Format("%.3f dB/%s", PerKmInUnit(perKm, unit), UnitName(unit));
}

std::array<InfoBarRow, 4> TestParameterRows(int16_t language) {
    const uint16_t code = TestParameters.WavelengthCode;
    const uint16_t pulse = TestParameters.PulseIndex;
    std::array<InfoBarRow, 4> rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].label = LanguageLabel(language, kParameterLabels[i]);
    }
    // A wavelength code or pulse index outside its table leaves the value empty.
    rows[0].value = code < kWavelengthCodeCount ? ce::Format("%d nm", WavelengthTable[code]) : "";
    rows[1].value = RangeValueText(TestParameters.RangeIndex, TestParameters.DistanceUnit);
    rows[2].value = pulse < kPulseIndexCount ? ce::Format("%d ns", PulseWidthNs[pulse]) : "";
    rows[3].value = AverageTimesText();
    return rows;
}

std::array<InfoBarRow, 4> EventSummaryRows(int16_t language) {
    std::array<InfoBarRow, 4> rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].label = LanguageLabel(language, kSummaryLabels[i]);
    }
    const int slot = CurrentTrace < kTraceSlots ? CurrentTrace : 0;
    const int count = std::min<int>(EventTable.EventCount[slot], kMaxEvents);
    // Leaving here keeps the labels and protects the count - 1 index below.
    if (count == 0) {
        return rows;
    }
    const uint16_t unit = TestParameters.DistanceUnit;
    // The last event stands for the whole link: its distance is the link length and its cumulative
    // loss the link loss.
    const float distance = EventTable.EventDistance[slot][count - 1];
    const float cumulative = EventTable.EventCumulativeLoss[slot][count - 1];
    rows[0].value = ce::Format("%.4f %s", KmInUnit(distance, unit), UnitName(unit));
    rows[1].value = ce::Format("%.3f dB", cumulative);
    rows[2].value = LinkAverageLossText(cumulative, distance, unit);
    rows[3].value = std::to_string(count);
    return rows;
}

std::string FileLabel(int16_t language) {
    return LanguageLabel(language, {"文件名:", "File:", 1});
}

std::string DiagnosisLabel(int16_t language) {
    return LanguageLabel(language, {"测试诊断:", "Test Check", 5});
}

std::string FitFileNameFromLeft(const std::string& name, int room,
                                const std::function<int(std::string_view)>& width) {
    if (width(name) <= room) {
        return name;
    }
    const std::vector<size_t> starts = CharacterStarts(name);
    // Drops one more leading character per pass, so the first cut that fits is the longest. At 10
    // pixels a character and room 80, "TRACE-0123" becomes "...-0123". The cut to a single
    // character is returned even if too wide; a one-character name skips the loop and comes back
    // whole.
    for (size_t first = 1; first < starts.size(); ++first) {
        std::string cut = "..." + name.substr(starts[first]);
        if (width(cut) <= room || first + 1 == starts.size()) {
            return cut;
        }
    }
    return name;
}

std::string FitFileName(const std::string& name, int room,
                        const std::function<int(std::string_view)>& width) {
    if (width(name) <= room) {
        return name;
    }
    const std::vector<size_t> starts = CharacterStarts(name);
    const size_t length = starts.size();
    if (length <= kEllipsisKeeps) {
        return name;
    }
    // Under the same widths "TRACE-..." needs 90 pixels and "TRACE..." fits. The n == 1 case
    // returns whatever its width, so the unsigned counter never passes below 1.
    for (size_t n = length - kEllipsisKeeps; n >= 1; --n) {
        std::string cut = name.substr(0, starts[n]) + "...";
        if (width(cut) <= room || n == 1) {
            return cut;
        }
    }
    return name;
}
