/*
 * Fixes the text format of the trace dump. The test fills the global parameters, samples and event
 * table, lets WriteTraceDump print them into a string, and compares it line by line. Since the
 * dump reads globals, each test resets them first.
 */
#include "acquisition/TraceDump.h"

#include "tests/acquisition/AcquisitionHarness.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(TraceDump, EverySlotWithDataAndItsEvents) {
    AcquisitionHarness::ResetGlobals();
    TestParameters.WavelengthMask = 0b11; // 1310 and 1550 nm
    TestParameters.TraceCount = 2;
    TestParameters.WavelengthCode = kWavelengthCode1310;
    CurrentTrace = 0;
    MetresPerSample = 1.02089;
    for (int i = 0; i < kTracePoints; ++i) {
        // The last sample is 20000 - 16383 = 3617, which the check on the end of the line looks
        // for.
        TraceSamples[0][i] = static_cast<uint16_t>(20000 - i);
        TraceSamples[1][i] = static_cast<uint16_t>(i % 7);
    }
    // Slot 0 gets no events and is expected to print no events line. That makes seven lines: two
    // per trace, one events header and two events.
    EventTable.EventCount[1] = 2;
    EventTable.EventPosition[1][0] = 12;
    EventTable.EventType[1][0] = EventTypeCode::Up;
    EventTable.EventDistance[1][0] = 0.012F;
    EventTable.EventLoss[1][0] = 0.45F;
    EventTable.EventReflectance[1][0] = 45.2F;
    EventTable.EventAvgLoss[1][0] = 0.19F;
    EventTable.EventCumulativeLoss[1][0] = 0.45F;
    EventTable.EventPosition[1][1] = 9800;
    EventTable.EventType[1][1] = EventTypeCode::Reflect;
    EventTable.EventDistance[1][1] = 10.0046F;

    std::ostringstream out;
    WriteTraceDump(out);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "trace 0 wavelength_nm 1310 metres_per_sample 1.0209 samples 16384");
    EXPECT_EQ(lines[1].substr(0, 18), "20000 19999 19998 ");
    // One space fewer than there are samples means single separators and none trailing.
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ' '), kTracePoints - 1);
    EXPECT_EQ(lines[1].substr(lines[1].rfind(' ') + 1), "3617");
    EXPECT_EQ(lines[2], "trace 1 wavelength_nm 1550 metres_per_sample 1.0209 samples 16384");
    EXPECT_EQ(lines[3].substr(0, 14), "0 1 2 3 4 5 6 ");
    EXPECT_EQ(lines[4], "events 1 count 2");
    // Reflectance is held as a positive number and printed negated, 45.2 as -45.20, while a zero
    // prints without a sign.
    EXPECT_EQ(lines[5], "event 1 index 0 pos 12 type 1 km 0.0120 loss 0.450 refl -45.20 "
                        "atten 0.190 cum 0.450");
    EXPECT_EQ(lines[6], "event 1 index 1 pos 9800 type 2 km 10.0046 loss 0.000 refl 0.00 "
                        "atten 0.000 cum 0.000");
}

TEST(TraceDump, NothingForEmptySlots) {
    AcquisitionHarness::ResetGlobals();
    std::ostringstream out;
    WriteTraceDump(out);
    EXPECT_EQ(out.str(), "");
}

} // namespace
