/*
 * Grades a trace by how long its start stays near its maximum; CheckTraceSaturation applies the
 * test to the current slot and range.
 */
#include "acquisition/TraceSaturation.h"

#include "app/Globals.h"
#include "settings/TestParameters.h"

#include <algorithm>

namespace {

constexpr int kMaximumScanEnd = 16000;
constexpr int kScanFirst = 50;
constexpr int kScanEnd = 3000;
constexpr int kSaturatedLength = 1000;
constexpr double kPlateauFraction = 0.98;

} // namespace

uint16_t CheckTraceSaturationOf(const TraceSlot& slot, uint16_t rangeIndex) {
    if (rangeIndex == 0) {
        return kTraceGood;
    }
    const uint16_t maximum = *std::max_element(slot.begin(), slot.begin() + kMaximumScanEnd);
    // A maximum of 40000 gives a threshold of 39200.
    const double threshold = kPlateauFraction * maximum;
    int i = kScanFirst;
    // The first lower sample ends the run, so samples 50 to 1000 must all reach the threshold for
    // a saturated grade.
    while (i < kScanEnd && slot[i] >= threshold) {
        ++i;
    }
    return i > kSaturatedLength ? kTraceSaturated : kTraceGood;
}

uint16_t CheckTraceSaturation() {
    return CheckTraceSaturationOf(TraceSamples[CurrentTrace < kTraceSlots ? CurrentTrace : 0],
                                  TestParameters.RangeIndex);
}
