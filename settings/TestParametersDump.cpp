/*
 * Writes the current test parameters to the stream as one line of labelled values, reading the
 * global set without changing it.
 */
#include "settings/TestParametersDump.h"

#include "platform/ce/Format.h"
#include "settings/TestParameters.h"

#include <ostream>

void WriteTestParametersDump(std::ostream& out) {
    const TestParameterSet& p = TestParameters;
    // The modulo keeps the index inside the table: code 12 would read entry 0.
    const double groupIndex = p.GroupIndexTable[p.WavelengthCode % kWavelengthCodeCount];
    // Values must follow the order of the labels, which differs from the struct's: pulse comes
    // before average.
    out << ce::Format("test_parameters mask %u count %u wavelength_code %u mode %u range %u "
                      "pulse %u average %u auto_average %u attenuation %u group_index %.4f "
                      "end_threshold %.3f return_threshold %.3f event_threshold %.3f\n",
                      p.WavelengthMask, p.TraceCount, p.WavelengthCode, p.MeasureMode, p.RangeIndex,
                      p.PulseIndex, p.AverageCount, p.AutoAverageCount, p.AttenuationIndex,
                      groupIndex, static_cast<double>(p.EndLossThreshold),
                      static_cast<double>(p.ReturnLossThreshold),
                      static_cast<double>(p.EventLossThreshold));
}
