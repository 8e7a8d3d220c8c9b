/*
 * Checks how the display steps from one trace to the next and which wavelength goes with it.
 * AdvanceShownTrace moves the global CurrentTrace on, wraps at the trace count and updates the
 * wavelength code: from the module and its mask for measured traces, or from the loaded record for
 * traces read from a file. The fixture saves and resets the globals involved, as consecutive calls
 * build on each other.
 */
#include "views/TraceCycling.h"

#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "files/TraceSource.h"
#include "settings/TestParameters.h"

#include <gtest/gtest.h>

namespace {

class TraceCyclingTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = TestParameters;
        savedModule_ = ModuleWavelengths;
        CurrentTrace = 0;
        DataSource = kTracesMeasured;
        EventTable = EventTableData{};
    }
    void TearDown() override {
        TestParameters = saved_;
        ModuleWavelengths = savedModule_;
        CurrentTrace = 0;
        DataSource = 0;
        EventsFound = 0;
        EventTable = EventTableData{};
    }
    TestParameterSet saved_;
    std::array<uint16_t, 4> savedModule_{};
    LoadedTraceRecord loaded_{};
};

TEST_F(TraceCyclingTest, OneTraceDoesNothing) {
    TestParameters.TraceCount = 1;
    EXPECT_FALSE(AdvanceShownTrace(loaded_));
    EXPECT_EQ(CurrentTrace, 0);
}

TEST_F(TraceCyclingTest, MeasuredTracesCycleThroughTheSelectedWavelengths) {
    ModuleWavelengths = {1, 6, 8, 11};
    // Trace numbers count the set bits, not the slots: trace 2 is the third set bit, slot 3, with
    // code 11.
    TestParameters.WavelengthMask = 0b1011; // slots 0, 1 and 3
    TestParameters.TraceCount = 3;
    TestParameters.WavelengthCode = 1;
    EventTable.EventCount[1] = 4;
    // The steps start from trace 0 and carry on from each other, so the third wraps to 0. Only
    // trace 1 has events, hence EventsFound is 1 just there.
    const std::pair<uint16_t, uint16_t> expected[] = {{1, 6}, {2, 11}, {0, 1}, {1, 6}};
    for (const auto& [trace, code] : expected) {
        ASSERT_TRUE(AdvanceShownTrace(loaded_));
        EXPECT_EQ(CurrentTrace, trace);
        EXPECT_EQ(TestParameters.WavelengthCode, code);
        EXPECT_EQ(EventsFound, trace == 1 ? 1 : 0) << trace;
    }
}

TEST_F(TraceCyclingTest, LoadedTracesTakeTheFilesWavelengthAndGroupIndex) {
    DataSource = kTracesFromFile;
    TestParameters.TraceCount = 2;
    loaded_.wavelengthCode = {1, 6, 0, 0};
    // The record holds the group index times 100000, so 146750 is stored as 1.4675 under the
    // wavelength code of the trace.
    loaded_.groupIndex = {146800, 146750, 0, 0};
    ASSERT_TRUE(AdvanceShownTrace(loaded_));
    EXPECT_EQ(CurrentTrace, 1);
    EXPECT_EQ(TestParameters.WavelengthCode, 6);
    EXPECT_FLOAT_EQ(TestParameters.GroupIndexTable[6], 1.4675f);

    // The step back to trace 0 still takes place, but a code outside the valid ones must not be
    // used as a table index.
    loaded_.wavelengthCode[0] = 40; // not a wavelength code
    ASSERT_TRUE(AdvanceShownTrace(loaded_));
    EXPECT_EQ(CurrentTrace, 0);
    EXPECT_EQ(TestParameters.WavelengthCode, 6) << "left as it was";
}

TEST(MeasuredTraceWavelength, NthSetBitOfTheMask) {
    const std::array<uint16_t, 4> module{10, 11, 1, 6};
    EXPECT_EQ(MeasuredTraceWavelength(0, 0b1100, module), 1);
    EXPECT_EQ(MeasuredTraceWavelength(1, 0b1100, module), 6);
    // The mask has two bits set, so there is no third wavelength to return.
    EXPECT_EQ(MeasuredTraceWavelength(2, 0b1100, module), std::nullopt);
    EXPECT_EQ(NextTraceIndex(3, 2), 0) << "a slot past the count wraps";
}

} // namespace
