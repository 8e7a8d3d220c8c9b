/*
 * Synthesizes a fibre trace, runs the analyser on it and checks what the view code then reports.
 * The fixture places samples, events and display settings in the globals the views read, so no
 * test passes the trace along itself. From that shared state the tests take summary rows, cursor
 * readouts and painted pixels, and compare them with the link's expected figures. TearDown clears
 * trace slot 0 and puts the test parameters back, so a later test does not start from this trace.
 */
#include "analysis/AnalysisDriver.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "settings/TestParameters.h"
#include "support/FibreFixtures.h"
#include "views/InfoBarTexts.h"
#include "views/TraceGraphPainter.h"
#include "views/ViewText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

// The views over a synthesized and analysed trace: what a user sees after a test.
namespace {

constexpr int kRange = 5;      // 16 km
constexpr int kPulseIndex = 9; // 800 ns
constexpr int kPulseNs = 800;
// Metres per sample: 149900 / 146800, about 1.0211. The divisor uses the same 1.468 that SetUp
// sets as group index; change one and the other must follow, or positions in metres no longer fall
// on the intended samples.
constexpr double kSpacing = 10.0 * 14990.0 / (1.468 * 100000.0);

class TraceViewScenarioTest : public testing::Test {
protected:
    void SetUp() override {
        // Saved before anything that can fail: a fatal assertion below still leads to TearDown,
        // which writes saved_ back.
        saved_ = TestParameters;
        dev::SynthesisRequest r =
            fixtures::RequestFor(fixtures::ConnectorAndEnd(), 1550, kPulseNs, kSpacing);
        r.groupIndex = 1.468;
        // The smallest receiver attenuation that keeps the connector below full scale.
        for (int step = 0; step <= 4; ++step) {
            // The loop leaves the last synthesized trace in trace_. If no step brings the peak
            // under 24000, step 4 is used as it is.
            r.attenuationStep = step;
            trace_ = dev::SynthesizeTrace(r);
            // Only the stretch around the connector is searched, samples 3819 up to but not
            // including 4015, so a high level elsewhere does not raise the attenuation.
            if (*std::max_element(trace_.samples.begin() + SampleAt(3900),
                                  trace_.samples.begin() + SampleAt(4100)) < 24000) {
                break;
            }
        }
        // The analyser reads the global buffer, not trace_, so the copy has to come before the
        // request is run; slot 0 must be large enough for the whole trace.
        std::copy(trace_.samples.begin(), trace_.samples.end(), TraceSamples[0].begin());
        AnalysisRequest request;
        request.Samples = &TraceSamples[0];
        request.Slot = 0;
        request.Spacing = trace_.metresPerSample;
        request.WavelengthCode = kWavelengthCode1550;
        request.RangeIndex = kRange;
        request.PulseIndex = kPulseIndex;
        request.PulseNs = kPulseNs;
        ASSERT_EQ(AnalyseCurrentTrace(*engine_, request), 1);
        CurrentTrace = 0;
        TestParameters.TraceCount = 1;
        TestParameters.WavelengthCode = kWavelengthCode1550;
        TestParameters.PulseIndex = kPulseIndex;
        TestParameters.RangeIndex = kRange;
        TestParameters.DistanceUnit = kUnitKm;
        VerticalScaleDb = kVerticalScaleDbNormal;
        MetresPerSample = trace_.metresPerSample;
    }
    void TearDown() override {
        TestParameters = saved_;
        TraceSamples[0].fill(0);
        ClearEventSlot(0);
        EventsFound = 0;
        MetresPerSample = 0;
    }
    // Rounds to the nearest sample: 4300 m / 1.0211 gives 4211.
    static int SampleAt(double metres) { return static_cast<int>(std::lround(metres / kSpacing)); }

    std::unique_ptr<TraceAnalyzer> engine_ = std::make_unique<TraceAnalyzer>();
    dev::SynthesizedTrace trace_;
    TestParameterSet saved_;
};

TEST_F(TraceViewScenarioTest, InformationBarSumsUpTheLink) {
    // Fatal, because the figures below mean nothing without at least two events.
    ASSERT_GE(EventTable.EventCount[0], 2);
    const auto rows = EventSummaryRows(kLanguageEnglish);
    const double lengthKm = std::stod(rows[0].value);
    EXPECT_NEAR(lengthKm, 8.0, 0.05) << rows[0].value;
    EXPECT_EQ(rows[3].value, std::to_string(EventTable.EventCount[0]));
    // std::stod reads the leading number and ignores text after it. The expected loss is 0.5 + 8.0
    // * 0.19 = 2.02 dB, so 1.62 to 2.42 passes.
    const double linkLoss = std::stod(rows[1].value);
    EXPECT_NEAR(linkLoss, 0.5 + 8.0 * 0.19, 0.4) << rows[1].value;
}

TEST_F(TraceViewScenarioTest, CursorsOnTheFibreReadItsAttenuation) {
    TraceDisplayModel model;
    // Samples 4211 and 7541 are 3330 apart, which is 3.4003 km and within the 0.01 allowed. Both
    // lie on plain fibre, clear of the connector and the end.
    model.PlaceCursor(0, SampleAt(4300));
    model.PlaceCursor(1, SampleAt(7700));
    TraceGraphScene scene = CurrentTraceGraphScene();
    const ReadoutValues v = ComputeReadouts(ReadoutInputsFor(model, scene));
    EXPECT_NEAR(v.distanceAB, 3.4, 0.01);
    EXPECT_NEAR(v.averageLoss, 0.19, 0.02) << v.averageLoss;
    EXPECT_NEAR(v.lossAB, 3.4 * 0.19, 0.1);

    // Across the connector, B past the reflection's tail: the gap between the fitted lines.
    model.PlaceCursor(0, SampleAt(3970));
    model.PlaceCursor(1, SampleAt(4150));
    // The scene is reused with only its mode changed; the inputs are built again so that they take
    // in the new mode and cursors.
    scene.readoutMode = kReadoutEventLoss;
    const ReadoutValues e = ComputeReadouts(ReadoutInputsFor(model, scene));
    EXPECT_NEAR(e.eventLoss, 0.5, 0.15) << e.eventLoss;
}

TEST_F(TraceViewScenarioTest, ThePaneMarksEveryEventInView) {
    TraceDisplayModel model;
    const TraceGraphScene scene = CurrentTraceGraphScene();
    ASSERT_TRUE(scene.eventsFound);
    gfx::MemoryDC dc(540, 291);
    TraceGraphPainter painter;
    painter.Paint(model, scene, dc, gfx::Rect(0, 0, 540, 291));
    const TraceGraphRects r = ComputeTraceGraphRects(gfx::Rect(0, 0, 540, 291));
    for (int k = 0; k < EventTable.EventCount[0]; ++k) {
        // Assumes the full view draws 32 samples per pixel: an event at sample 3917 is expected
        // 122 pixels right of the plot's first column.
        const int x = r.plot.left + 1 + EventTable.EventPosition[0][k] / 32;
        int marked = 0;
        // Scans a band 11 pixels wide that runs 12 rows below the plot, counting pixels of the
        // mark colour; at least 11 are needed, so a few stray ones do not pass for a mark.
        for (int y = r.plot.top; y < r.plot.bottom + 12; ++y) {
            for (int dx = -5; dx <= 5; ++dx) {
                marked += dc.Surface().GetPixel(x + dx, y) == kEventMarkColour;
            }
        }
        EXPECT_GT(marked, 10) << "event " << k;
    }
}

} // namespace
