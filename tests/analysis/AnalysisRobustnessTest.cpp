/*
 * Feeds the analysis with traces no real fibre gives and with unusable requests. Whatever the
 * input, the global EventTable must stay well formed, and EventsFound must agree with its count. A
 * refused request returns 0, and for a bad spacing it also clears old results. The last tests pin
 * two small helpers that choose a loss factor and a spacing.
 */
#include "analysis/AnalysisDriver.h"
#include "analysis/EventTable.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>

namespace {

struct Input {
    const char* name;
    void (*fill)(TraceSlot&);
};

// The order matters: the spacing test picks the falling ramp by its index, 5.
const Input kInputs[] = {
    {"all zeros", [](TraceSlot& t) { t.fill(0); }},
    {"all 65535", [](TraceSlot& t) { t.fill(65535); }},
    {"noise",
     [](TraceSlot& t) {
         std::mt19937 rng(7);
         std::uniform_int_distribution<int> level(0, 65535);
         for (uint16_t& v : t) {
             v = static_cast<uint16_t>(level(rng));
         }
     }},
    {"step at 0",
     [](TraceSlot& t) {
         t.fill(0);
         t[0] = 65535;
     }},
    {"step at 16383",
     [](TraceSlot& t) {
         t.fill(20000);
         t[16383] = 0;
     }},
    {"falling ramp",
     [](TraceSlot& t) {
         for (int i = 0; i < kTracePoints; ++i) {
             // Ends at 60000 - 3 x 16383 = 10851, so the ramp does not wrap round in 16 bits.
             t[i] = static_cast<uint16_t>(60000 - 3 * i);
         }
     }},
};

// The pulse index and the pulse length are passed on separately, so a new row must keep the two in
// step, such as index 7 with 320 ns.
struct Setting {
    int range;
    int pulseIndex;
    int pulseNs;
    double spacing;
};

// Both paths, the shortest and the longest range.
const Setting kSettings[] = {{0, 0, 3, 0.0319},
                             {0, 1, 5, 0.0319},
                             {4, 7, 320, 0.51},
                             {9, 15, 20000, 16.34},
                             {9, 1, 5, 16.34}};

// Checks one slot of the global table.
void ExpectSaneSlot(int slot, const char* name) {
    const int count = EventTable.EventCount[slot];
    // A count beyond the array would make the loop read past its end, so this stops the helper;
    // the calling test still goes on.
    ASSERT_LE(count, kMaxEvents) << name;
    for (int i = 0; i < count; ++i) {
        EXPECT_LT(EventTable.EventPosition[slot][i], kTracePoints) << name;
        if (i > 0) {
            // Strictly rising positions also rule out two events on one point.
            EXPECT_LT(EventTable.EventPosition[slot][i - 1], EventTable.EventPosition[slot][i])
                << name;
        }
        EXPECT_TRUE(std::isfinite(EventTable.EventDistance[slot][i])) << name;
        EXPECT_TRUE(std::isfinite(EventTable.EventAvgLoss[slot][i])) << name;
        EXPECT_TRUE(std::isfinite(EventTable.EventLoss[slot][i])) << name;
        EXPECT_TRUE(std::isfinite(EventTable.EventReflectance[slot][i])) << name;
        EXPECT_TRUE(std::isfinite(EventTable.EventCumulativeLoss[slot][i])) << name;
        for (uint32_t field : EventTable.EventFitRanges[slot][i]) {
            EXPECT_LT(field, static_cast<uint32_t>(kTracePoints)) << name;
        }
    }
}

TEST(AnalysisRobustness, OddTracesOnEveryPathLeaveAWellFormedTable) {
    // One engine serves all inputs and settings, so state left over from an earlier run would show
    // up here.
    auto engine = std::make_unique<TraceAnalyzer>();
    auto trace = std::make_unique<TraceSlot>();
    for (const Input& input : kInputs) {
        input.fill(*trace);
        for (const Setting& s : kSettings) {
            AnalysisRequest r;
            r.Samples = trace.get();
            r.Slot = 2;
            r.Spacing = s.spacing;
            r.RangeIndex = s.range;
            r.PulseIndex = s.pulseIndex;
            r.PulseNs = s.pulseNs;
            // An odd trace is still a successful analysis: the result is 1 even when no event is
            // found.
            EXPECT_EQ(AnalyseCurrentTrace(*engine, r), 1) << input.name;
            ExpectSaneSlot(2, input.name);
            EXPECT_EQ(EventsFound, EventTable.EventCount[2] > 0 ? 1 : 0);
        }
    }
}

TEST(AnalysisRobustness, AnUnusableSpacingIsRefusedBeforeAnythingDivides) {
    auto engine = std::make_unique<TraceAnalyzer>();
    auto trace = std::make_unique<TraceSlot>();
    kInputs[5].fill(*trace);
    // NaN compares false with everything, so a plain test for zero or less would let it pass. 1e9
    // is finite and positive, yet must be refused as well.
    for (double spacing : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 1e9}) {
        // Stale results are planted on purpose, so the zeros below prove that a refusal clears
        // them.
        EventTable.EventCount[0] = 5;
        EventsFound = 1;
        AnalysisRequest r;
        r.Samples = trace.get();
        r.Slot = 0;
        r.Spacing = spacing;
        r.RangeIndex = 4;
        r.PulseIndex = 7;
        r.PulseNs = 320;
        EXPECT_EQ(AnalyseCurrentTrace(*engine, r), 0) << spacing;
        EXPECT_EQ(EventTable.EventCount[0], 0);
        EXPECT_EQ(EventsFound, 0);
        EXPECT_EQ(engine->EventList[0], 0);
        // The engine's own entry points must refuse too, as they can be called without the driver.
        EXPECT_EQ(engine->AnalyzeTrace(trace->data(), spacing, 4, 320, 6, 0), 0);
        EXPECT_EQ(engine->PrepareLongTrace(trace->data(), spacing, 4, 320), 0);
    }
}

TEST(AnalysisRobustness, ARequestWithoutTraceOrSlotIsRefused) {
    auto engine = std::make_unique<TraceAnalyzer>();
    AnalysisRequest r;
    // Lies within the spacings accepted above, so the refusals here come from the missing trace
    // and then from the slot.
    r.Spacing = 1.0;
    EXPECT_EQ(AnalyseCurrentTrace(*engine, r), 0);
    auto trace = std::make_unique<TraceSlot>();
    r.Samples = trace.get();
    r.Slot = 4;
    EXPECT_EQ(AnalyseCurrentTrace(*engine, r), 0);
}

// Both limits belong to the band. 0.5 and 1.5 are exact in binary, so exact comparison works.
TEST(AnalysisRobustness, LossFactorOutsideItsBandCountsAsOne) {
    EXPECT_EQ(UsableLossFactor(0.5), 0.5F);
    EXPECT_EQ(UsableLossFactor(1.5), 1.5F);
    EXPECT_EQ(UsableLossFactor(0.49), 1.0F);
    EXPECT_EQ(UsableLossFactor(1.51), 1.0F);
    EXPECT_EQ(UsableLossFactor(std::numeric_limits<double>::quiet_NaN()), 1.0F);
}

TEST(AnalysisRobustness, SpacingOfALoadedStandardFileComesFromTheFile) {
    // The stored value is scaled by one millionth: 2042200 becomes 2.0422. It is used when the
    // source is a file and the second argument is 1; otherwise the fallback of 5.0 stands.
    EXPECT_DOUBLE_EQ(AnalysisSpacing(kDataSourceFile, 1, 2042200, 5.0), 2.0422);
    EXPECT_DOUBLE_EQ(AnalysisSpacing(kDataSourceFile, 0, 2042200, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(AnalysisSpacing(0, 1, 2042200, 5.0), 5.0);
}

} // namespace
