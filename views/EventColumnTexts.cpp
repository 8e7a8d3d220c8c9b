/*
 * Turns one row of the event table into display strings. EventColumnTexts reads the row, works out
 * whether it is the trace's last event, and hands the values to small formatters that choose
 * between a number and dashes. Distance and attenuation are converted to the selected unit first;
 * the dB columns are not.
 */
#include "views/EventColumnTexts.h"

#include "app/LanguageResource.h"
#include "platform/ce/Format.h"
#include "views/TraceTexts.h"
#include "views/ViewText.h"

#include <algorithm>
#include <array>

namespace {

// The limits are uneven: a loss of exactly -20 shows dashes, while exactly 20 shows "20.000".
constexpr float kLossShownAbove = -20.0f;
constexpr float kLossShownUpTo = 20.0f;
constexpr float kReflectanceShownWithin = 100.0f;

// By type code 0..3; any other code is a reflection.
constexpr std::array<ViewText, 4> kTypeTexts = {{
    {"下降事件", "Down", 35},
    {"上升事件", "Up", 36},
    {"反射事件", "Reflect", 37},
    {"分路器", "Splitter", 38},
}};
constexpr ViewText kEndText = {"光纤末端", "End", 39};
constexpr size_t kReflectText = 2;

} // namespace

// The last flag wins over the type. Converting to size_t lets one upper-bound test cover every
// code outside the table, as a negative one would become very large.
std::string EventTypeText(int16_t language, EventTypeCode type, bool last) {
    const size_t code = static_cast<size_t>(type);
    const ViewText& t =
        last ? kEndText : kTypeTexts[code < kTypeTexts.size() ? code : kReflectText];
    return LanguageText(language, t.chinese, t.english, t.resourceEntry);
}

std::string EventLossText(float lossDb, bool last) {
    // Written as a negated range so that NaN, which fails both comparisons, also ends up as
    // dashes.
    if (last || !(lossDb > kLossShownAbove && lossDb <= kLossShownUpTo)) {
        return kNoValueText;
    }
    return ce::Format("%.3f", lossDb);
}

std::string ReturnLossText(EventTypeCode type, float reflectanceDb, bool bound) {
    // Both limits are exclusive, and NaN fails here too. Zero stands for no value rather than for
    // a reading.
    const bool shown = reflectanceDb > -kReflectanceShownWithin &&
                       reflectanceDb < kReflectanceShownWithin && reflectanceDb != 0.0f;
    if (type == EventTypeCode::Down || !shown) {
        return kNoValueText;
    }
    return (bound ? "<" : "") + ce::Format("%.3f", reflectanceDb);
}

EventColumns EventColumnTexts(const EventTableData& t, int slot, int index, uint16_t unit,
                              int16_t language) {
    // The stored count is capped before the last row is found: with 3 events, index 2 is the end.
    const int count = std::min<int>(t.EventCount[slot], kMaxEvents);
    const bool last = index == count - 1;
    const EventTypeCode type = t.EventType[slot][index];
    EventColumns c;
    c.type = EventTypeText(language, type, last);
    c.distance = ce::Format("%.4f", KmInUnit(t.EventDistance[slot][index], unit));
    // The two flag bits are independent: one blanks the attenuation, the other only puts "<"
    // before the return loss.
    const uint8_t flags = t.EventFlags[slot][index];
    c.attenuation = (flags & AttenuationNotMeasured) != 0
                        ? kNoValueText
                        : ce::Format("%.3f", PerKmInUnit(t.EventAvgLoss[slot][index], unit));
    c.eventLoss = EventLossText(t.EventLoss[slot][index], last);
    c.returnLoss =
        ReturnLossText(type, t.EventReflectance[slot][index], (flags & ReflectanceIsBound) != 0);
    c.linkLoss = ce::Format("%.3f", t.EventCumulativeLoss[slot][index]);
    return c;
}

std::string DistanceUnitSuffix(uint16_t unit) {
    return std::string("(") + UnitName(unit) + ")";
}

std::string AttenuationUnitSuffix(uint16_t unit) {
    return std::string("(dB/") + UnitName(unit) + ")";
}
