#include "app/CursorAcceleration.h"

#include <array>

namespace {

struct StepBand {
    int firstRepeat;
    int columns;
};
// From the highest band down: the first band the count reaches gives the step.
constexpr std::array<StepBand, 3> kBands = {{{13, 10}, {9, 5}, {3, 1}}};

} // namespace

int CursorStepForRepeat(int repeatCount) {
    for (const StepBand& band : kBands) {
        if (repeatCount >= band.firstRepeat) {
            return band.columns;
        }
    }
    return 0;
}
