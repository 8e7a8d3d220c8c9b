/*
 * Checks how a raw trace slot becomes the points of a remote result, and how points, summary and
 * events are framed. ResultTraceLayout picks a row by range and mode, BuildResultTrace fills that
 * row from the slot, and the packet builders wrap the points in a frame that the reading helpers
 * take apart again. Points the trace does not supply are random noise, so both sides of a
 * comparison need equally seeded generators.
 */
#include "remote/ResultPacket.h"

#include "remote/BinaryFrame.h"
#include "settings/TestParameters.h"
#include "support/RemoteClient.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Neighbouring samples differ, so a wrong stride or start shows up when points are compared. The
// base may be at most 64536, since base + 999 has to fit in 16 bits.
std::unique_ptr<TraceSlot> Ramp(uint16_t base) {
    auto slot = std::make_unique<TraceSlot>();
    for (size_t k = 0; k < slot->size(); ++k) {
        (*slot)[k] = static_cast<uint16_t>(base + k % 1000);
    }
    return slot;
}

TEST(ResultPacket, CopyAddsTheOffsetWithoutWrapping) {
    auto slot = std::make_unique<TraceSlot>();
    (*slot)[0] = 0;
    (*slot)[1] = 60000;
    (*slot)[2] = 61000;
    (*slot)[3] = 65535;
    auto out = std::make_unique<TraceSlot>();
    // With the flag set, 5000 is added and the sum stops at 65535: 61000 would give 66000, which
    // wrapped to 16 bits would read 464.
    CopyRemoteTrace(*slot, true, *out);
    EXPECT_EQ((*out)[0], 5000);
    EXPECT_EQ((*out)[1], 65000);
    EXPECT_EQ((*out)[2], 65535);
    EXPECT_EQ((*out)[3], 65535);
    CopyRemoteTrace(*slot, false, *out);
    EXPECT_EQ((*out)[1], 60000);
}

// The automatic flag can change the row of the same range: range 4 is nominally 10000 m when
// automatic and 5000 m when not. Noise points have no fixed value, so only their number is
// checked.
TEST(ResultPacket, LayoutRowsAndHowTheirPointsAreTaken) {
    struct Case {
        uint16_t range;
        bool automatic;
        uint32_t points;
        uint32_t copied; // points taken from the trace, the rest noise
        uint32_t nominal;
    };
    for (Case c : {Case{0, false, 7838, 4096, 1000}, Case{1, false, 7838, 7838, 1000},
                   Case{2, false, 19594, 8192, 5000}, Case{3, false, 19594, 16384, 5000},
                   Case{4, true, 19594, 16384, 10000}, Case{4, false, 19594, 19594, 5000},
                   Case{5, true, 29392, 16384, 30000}, Case{5, false, 19594, 19594, 10000},
                   Case{6, true, 29392, 16384, 60000}, Case{6, false, 29392, 29392, 30000},
                   Case{7, true, 29392, 29392, 60000}, Case{8, true, 22044, 16384, 180000},
                   Case{8, false, 31000, 31000, 100000}, Case{9, false, 22044, 22044, 180000}}) {
        const ResultTraceLayoutRow row = ResultTraceLayout(c.range, c.automatic);
        EXPECT_EQ(row.points, c.points) << c.range;
        EXPECT_EQ(row.nominalRangeMetres, c.nominal) << c.range;
        auto buffer = Ramp(30000);
        std::minstd_rand random(3);
        const std::vector<uint16_t> points = BuildResultTrace(*buffer, row, random);
        ASSERT_EQ(points.size(), c.points) << c.range;
        for (uint32_t i = 0; i < c.copied; ++i) {
            uint16_t want = 0;
            switch (row.source) {
            case ResultTraceSource::Every4th:
                want = (*buffer)[4 * i];
                break;
            case ResultTraceSource::Every2nd:
                want = (*buffer)[2 * i];
                break;
            case ResultTraceSource::All:
                want = (*buffer)[i];
                break;
            case ResultTraceSource::Doubled:
                // Even points are samples, odd ones the mean of the samples on either side, cut to
                // a whole number. Point 1999, where the ramp drops, is (30999 + 30000) / 2 =
                // 30499.
                want = i % 2 == 0
                           ? (*buffer)[i / 2]
                           : static_cast<uint16_t>(((*buffer)[i / 2] + (*buffer)[i / 2 + 1]) / 2);
                break;
            }
            ASSERT_EQ(points[i], want) << "range " << c.range << " point " << i;
        }
    }
}

// Range 3 takes 16384 of its 19594 points from the trace, which leaves 3210 noise points to check.
// One generator runs on through the three fills, so the bounds must hold for whatever it draws.
TEST(ResultPacket, NoisePointsLieAroundTheNoiseLevelAndNeverWrap) {
    auto buffer = std::make_unique<TraceSlot>();
    buffer->fill(20000);
    std::fill(buffer->begin() + 14000, buffer->begin() + 15000, 9000); // the quietest window
    std::minstd_rand random(5);
    const ResultTraceLayoutRow row = ResultTraceLayout(3, false);
    std::vector<uint16_t> points = BuildResultTrace(*buffer, row, random);
    for (size_t i = 16384; i < points.size(); ++i) {
        // The level follows the quiet 9000 window, not the 20000 around it. The bounds allow a
        // spread of 4000, the level less 5000, so points lie from 5000 to 9000 + 3920 = 12920.
        ASSERT_GE(points[i], 9000 - 4000);
        ASSERT_LE(points[i], 9000 + 4000 * 49 / 50);
    }
    EXPECT_NE(*std::min_element(points.begin() + 16384, points.end()),
              *std::max_element(points.begin() + 16384, points.end()));

    buffer->fill(0); // a level below the offset: the spread goes below 0, clamped, not wrapped
    points = BuildResultTrace(*buffer, row, random);
    EXPECT_LE(*std::max_element(points.begin() + 16384, points.end()), 5000);
    // A negative value that wrapped would come out above 60000 and break the upper bound instead
    // of giving 0 here.
    EXPECT_EQ(*std::min_element(points.begin() + 16384, points.end()), 0);

    buffer->fill(65535); // the level is capped at 40000
    points = BuildResultTrace(*buffer, row, random);
    EXPECT_LE(*std::max_element(points.begin() + 16384, points.end()), 40000 + 35000 * 49 / 50);
}

// The mean of two full-scale samples needs the sum 131070, more than 16 bits hold. Cut to 16 bits
// it would be 65534 and halve to 32767. Point 1 is an averaged one.
TEST(ResultPacket, DoublingTheTopOfTheScaleDoesNotOverflow) {
    auto buffer = std::make_unique<TraceSlot>();
    buffer->fill(65535);
    std::minstd_rand random(1);
    const auto points = BuildResultTrace(*buffer, ResultTraceLayout(7, false), random);
    EXPECT_EQ(points[1], 65535);
}

// Builds packets from one summary, one ramp and the events a test adds before it calls Result. The
// events go in slot 1, so reading slot 0 by mistake would find none.
class ResultPayloadTest : public ::testing::Test {
protected:
    // Call order matters, because the packet takes its length and total loss from the event added
    // last. Positions count one sample per metre, so 2.5 km is sample 2500 and km must stay below
    // 65.536.
    void AddEvent(float km, EventTypeCode type, float loss, float cum) {
        const int i = events.EventCount[kSlot]++;
        events.EventPosition[kSlot][i] = static_cast<uint16_t>(km * 1000);
        events.EventType[kSlot][i] = type;
        events.EventDistance[kSlot][i] = km;
        events.EventLoss[kSlot][i] = loss;
        events.EventReflectance[kSlot][i] = type == EventTypeCode::Reflect ? 45.5f : 0.0f;
        events.EventAvgLoss[kSlot][i] = 0.2f;
        events.EventCumulativeLoss[kSlot][i] = cum;
    }

    // Checks the frame's own size field and command before parsing the payload. It also sets
    // payloadSize, which a test can therefore read only after this call. The seed has to equal the
    // one in Points, or the noise in the two traces would differ.
    std::optional<ResultView> Result(const ResultTraceLayoutRow& row) {
        std::minstd_rand random(9);
        const auto packet = BuildResultPacket(summary, row, *buffer, random, events, kSlot);
        EXPECT_EQ(ReadU32(packet, 16), packet.size());
        EXPECT_EQ(FrameCommand(packet), kCommandResult);
        payloadSize = FramePayload(packet).size();
        return ReadResultPayload(FramePayload(packet));
    }

    std::vector<uint16_t> Points(const ResultTraceLayoutRow& row) {
        std::minstd_rand random(9);
        return BuildResultTrace(*buffer, row, random);
    }

    static constexpr int kSlot = 1;
    EventTableData events{};
    ResultSummary summary{1.0209, 1.4675f, 100, 1550, 1234, 0.2f, 10.0f, kModeAverage};
    std::unique_ptr<TraceSlot> buffer = Ramp(20000);
    size_t payloadSize = 0;
};

TEST_F(ResultPayloadTest, WithoutEvents) {
    const ResultTraceLayoutRow row = ResultTraceLayout(3, false);
    const auto view = Result(row);
    ASSERT_TRUE(view);
    EXPECT_EQ(payloadSize, 2 * size_t{row.points} + 60);
    EXPECT_TRUE(view->records.empty());
    EXPECT_EQ(view->lengthM, 0.0f);
    EXPECT_EQ(view->totalLoss, 0.0f);
    EXPECT_EQ(view->lossPerKm, 0.0f);
    // 149896229 is half the speed of light in metres per second, as the pulse travels out and
    // back. Here the rate comes to about 100 million samples a second.
    EXPECT_EQ(view->sampleRate,
              static_cast<uint32_t>(std::trunc(149896229.0 / (1.0209 * 1.4675f))));
    EXPECT_EQ(view->nominalRange, 5000u);
    EXPECT_EQ(view->pulseNs, 100u);
    EXPECT_EQ(view->wavelengthNm, 1550u);
    EXPECT_EQ(view->elapsedMs, 1234u);
    EXPECT_EQ(view->realTime, 1u);
    EXPECT_EQ(view->automatic, 2u);
    EXPECT_EQ(view->points, Points(row));
}

TEST_F(ResultPayloadTest, EventsBeyondTheNominalRangeAreLeftOut) {
    AddEvent(0.0f, EventTypeCode::Reflect, 0.5f, 0.5f);
    AddEvent(2.5f, EventTypeCode::Down, 0.3f, 1.3f);
    AddEvent(7.0f, EventTypeCode::Reflect, 0.0f, 2.4f);           // past 5 km
    const ResultTraceLayoutRow row = ResultTraceLayout(4, false); // 5000 m, doubled
    const auto view = Result(row);
    ASSERT_TRUE(view);
    // A record takes 24 bytes, and the two events in range make three records because one for the
    // start of the trace comes first: 60 + 3 * 24 = 84 + 2 * 24.
    EXPECT_EQ(payloadSize, 2 * size_t{row.points} + 84 + 24 * 2);
    ASSERT_EQ(view->records.size(), 3u);
    EXPECT_EQ(view->records[0].position, 0u);
    EXPECT_EQ(view->records[0].kind, 0);
    EXPECT_EQ(view->records[1].kind, 1);
    EXPECT_FLOAT_EQ(view->records[1].reflectance, 45.5f);
    EXPECT_EQ(view->records[2].kind, 3) << "the last record";
    EXPECT_EQ(view->records[2].position, 5000u) << "sample 2500 at two points a sample";
    EXPECT_FLOAT_EQ(view->records[2].loss, 0.3f);
    EXPECT_FLOAT_EQ(view->records[2].cumulativeLoss, 1.3f);
    // The length and loss are the trace's last event's, in range or not.
    EXPECT_FLOAT_EQ(view->lengthM, 7000.0f);
    EXPECT_FLOAT_EQ(view->totalLoss, 2.4f);
    EXPECT_FLOAT_EQ(view->lossPerKm, 2.4f / 7000.0f * 1000.0f);
    EXPECT_EQ(view->points, Points(row));
}

TEST_F(ResultPayloadTest, AZeroSpacingGivesNoRateRatherThanADivisionByZero) {
    summary.metresPerSample = 0;
    const auto view = Result(ResultTraceLayout(3, false));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->sampleRate, 0u);
}

TEST(ResultPacket, TraceFrame) {
    auto buffer = Ramp(100);
    const ResultTraceLayoutRow row = ResultTraceLayout(8, false);
    std::minstd_rand random(1);
    const auto packet = BuildTraceFramePacket(row, *buffer, random);
    EXPECT_EQ(FrameCommand(packet), kCommandTraceFrame);
    EXPECT_EQ(ReadU32(packet, 16), packet.size());
    const auto payload = FramePayload(packet);
    ASSERT_EQ(payload.size(), 2 * size_t{row.points} + 4);
    // This row takes its 31000 points from the trace alone; equal seeds keep the comparison valid
    // for a row with noise too.
    std::minstd_rand again(1);
    EXPECT_EQ(ReadTraceFramePayload(payload), BuildResultTrace(*buffer, row, again));
}

} // namespace
