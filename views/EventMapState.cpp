#include "views/EventMapState.h"

#include <algorithm>

int EventMapState::ShownEventCount() const {
    // A slot whose trace is not finished (or failed) shows no events, whatever an analysis of
    // the partial trace left in the table.
    if (!IsTraceSlot(CurrentSlot) || Slots[CurrentSlot].Measured != 1) {
        return 0;
    }
    return std::min<int>(EventTable.EventCount[CurrentSlot], kMaxEvents);
}

int EventMapState::Category(int i) const {
    const bool judged = ClassifiedSlot == CurrentSlot && i >= 0 && i < ClassifiedCount;
    return judged ? EventCategories[i] : kCategoryReflective;
}

int EventMapState::Verdict(int i) const {
    const bool judged = ClassifiedSlot == CurrentSlot && i >= 0 && i < ClassifiedCount;
    return judged ? EventVerdicts[i] : kVerdictUnknown;
}
