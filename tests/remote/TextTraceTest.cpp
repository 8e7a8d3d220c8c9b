#include "TextFixture.h"
#include "remote/TextTraceReplies.h"

#include <cmath>

namespace {

class TextTrace : public TextCommandTest {
protected:
    void SetUp() override {
        TextCommandTest::SetUp();
        FillSignal();
        MetresPerSample = 2.0;
        TestParameters.RangeIndex = 4; // 16384 points
        // Three events: a splice, a connector and the end.
        const float km[] = {1.0f, 5.0f, 9.5f};
        const EventTypeCode types[] = {EventTypeCode::Down, EventTypeCode::Reflect,
                                       EventTypeCode::Reflect};
        for (int n = 0; n < 3; ++n) {
            EventTable.EventPosition[0][n] = static_cast<uint16_t>(km[n] * 500);
            EventTable.EventDistance[0][n] = km[n];
            EventTable.EventType[0][n] = types[n];
            EventTable.EventAvgLoss[0][n] = 0.33f;
            EventTable.EventLoss[0][n] = 0.2f * (n + 1);
            EventTable.EventReflectance[0][n] = n == 0 ? 0.0f : 45.5f;
            EventTable.EventCumulativeLoss[0][n] = 0.5f * (n + 1);
        }
        EventTable.EventCount[0] = 3;
        host_.engineEvents = 3;
    }

    static uint32_t Count(const std::string& block) {
        return static_cast<uint32_t>(static_cast<uint8_t>(block[0])) << 24 |
               static_cast<uint32_t>(static_cast<uint8_t>(block[1])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(block[2])) << 8 |
               static_cast<uint8_t>(block[3]);
    }
    static uint16_t Sample(const std::string& block, size_t k) {
        return static_cast<uint16_t>(static_cast<uint8_t>(block[4 + 2 * k]) << 8 |
                                     static_cast<uint8_t>(block[5 + 2 * k]));
    }
};

TEST_F(TextTrace, WholeTraceBlockByRange) {
    const std::string block = Send("DAT?");
    ASSERT_EQ(block.size(), 4u + 2u * 16384u);
    EXPECT_EQ(Count(block), 16384u);
    for (size_t k : {size_t{0}, size_t{1}, size_t{9999}, size_t{16383}}) {
        EXPECT_EQ(Sample(block, k), TraceSamples[0][k]) << k;
    }
    // Short ranges send every n-th sample.
    TestParameters.RangeIndex = 0;
    const std::string shortBlock = Send("GETFILE?");
    ASSERT_EQ(Count(shortBlock), 2048u);
    EXPECT_EQ(Sample(shortBlock, 5), TraceSamples[0][5 * 8]);
    EXPECT_EQ(Send("ERR?"), "ERR 0\r\n");
}

TEST_F(TextTrace, TracePartBetweenTwoDistances) {
    // 100 m and 110 m are samples 50 and 55 at 2 m a sample.
    const std::string part = Send("DAT? 100,110");
    ASSERT_EQ(Count(part), 6u);
    ASSERT_EQ(part.size(), 4u + 12u);
    EXPECT_EQ(Sample(part, 0), TraceSamples[0][50]);
    EXPECT_EQ(Sample(part, 5), TraceSamples[0][55]);
    // The end is cut at the last point; a start at the last point plus one sends none.
    EXPECT_EQ(Count(Send("DAT? 32762,99999999")), 3u);
    EXPECT_EQ(Send("DAT? 32768,99999999"), std::string(4, '\0'));
    for (const char* bad : {"DAT? 32770,99999999", "DAT? 110,100", "DAT? -1,100", "DAT? 1,2,3",
                            "DAT? ,5", "DAT? 1,inf", "DAT? 1e999,5"}) {
        EXPECT_EQ(Send(bad), "ANS20\r\n") << bad;
    }
}

TEST_F(TextTrace, NoSignalAnswersTwo) {
    TraceSamples[0].fill(1500); // a mean of 1500 is not above it
    for (const char* query : {"DAT?", "DAT? 1,2", "AUT?", "EVN2? 0", "MKDR?", "LOS2? 1,2",
                              "REFLCT 1,2", "SPLICE? 3,1,2,4,5"}) {
        EXPECT_EQ(Send(query), "ANS2\r\n") << query;
    }
    EXPECT_EQ(Send("WAV?"), "WAV 0\r\n");
    EXPECT_EQ(Send("GETFILE?").size(), 4u + 2u * 16384u); // sent without the signal test
    EXPECT_EQ(Send("LOS2? 1"), "ANS20\r\n");              // the comma check comes first
}

TEST_F(TextTrace, EventQueries) {
    EXPECT_EQ(Send("AUT?"), "AUT 3,9500.00,1.500,45.500\r\n");
    EXPECT_EQ(Send("MKDR?"), "MKDR 0.00,9500.00\r\n");
    EXPECT_EQ(Send("EVN2? 0"), "EVN2 0,1000.00,0.330,0.200,***,0.500,N\r\n");
    EXPECT_EQ(Send("EVN2? 1\r\n"), "EVN2 1,5000.00,0.330,0.400,45.500,1.000,R\r\n");
    // The last event has no loss of its own and is the end.
    EXPECT_EQ(Send(">EVN2? 2"), "EVN2 2,9500.00,0.330,***,45.500,1.500,E\r\n");
    EXPECT_EQ(Send("EVN2? 5"), "ANS1\r\n");
    EXPECT_EQ(Send("ERR?"), "ERR 1\r\n");
    EXPECT_EQ(Send("EVN2? -1"), "ANS1\r\n");
    EXPECT_EQ(Send("evn2? 0"), "ANS20\r\n");
    EXPECT_EQ(Send("WAV?"), "WAV 1\r\n");
}

TEST_F(TextTrace, EventCountBoundByEngineAndSlot) {
    // The engine may hold more events than the slot (or none, after a file load).
    host_.engineEvents = 7;
    EXPECT_EQ(Send("EVN2? 3"), "ANS1\r\n");
    EXPECT_EQ(Send("AUT?"), "AUT 3,9500.00,1.500,45.500\r\n");
    EventTable.EventCount[0] = 0;
    EXPECT_EQ(Send("AUT?"), "AUT 0,0.00,0.000,0.000\r\n");
    EXPECT_EQ(Send("MKDR?"), "MKDR ***,***\r\n");
    EventTable.EventCount[0] = 3;
    host_.engineEvents = 0;
    EXPECT_EQ(Send("EVN2? 0"), "ANS1\r\n");
}

TEST_F(TextTrace, LossReflectanceAndSplice) {
    // The trace falls 1 (0.001 dB) a sample: 1000 samples lose 1 dB.
    EXPECT_EQ(Send("LOS2? 200,2200"), "LOS2 200.00,2200.00,1.000\r\n");
    EXPECT_EQ(Send("LOS2? 200,200"), "LOS2 200.00,200.00,0.000\r\n");
    EXPECT_EQ(Send("LOS2? 2200,200"), "ANS20\r\n");
    EXPECT_EQ(Send("LOS2? 0,32768"), "ANS20\r\n");

    // A falling trace reflects nothing.
    EXPECT_EQ(Send("REFLCT 200,2200"), "REFLCT 200.00,2200.00,0.000\r\n");
    EXPECT_EQ(Send("REFLCT 200,200"), "ANS20\r\n");
    TraceSamples[0][1101] = static_cast<uint16_t>(TraceSamples[0][1100] + 3000);
    const std::string reflect = Send("REFLCT 2200,2202");
    EXPECT_EQ(reflect.rfind("REFLCT 2200.00,2202.00,", 0), 0u) << reflect;

    // On a straight line both fits agree: no splice loss.
    EXPECT_EQ(Send("SPLICE? 3000,1000,2000,4000,5000"),
              "SPLICE 3000.00,1000.00,2000.00,4000.00,5000.00,0.00\r\n");
    EXPECT_EQ(Send("SPLICE? 3000,2000,1000,4000,5000"), "ANS20\r\n");
    EXPECT_EQ(Send("SPLICE? 3000,1000,2000,4000,50000"), "ANS20\r\n");
    EXPECT_EQ(Send("SMPINF?"), "SMPINF 16384,2.00\r\n");
}

TEST_F(TextTrace, SpliceLossOfAStep) {
    // A 0.5 dB step at sample 2000 between two flat sections.
    for (size_t i = 0; i < kTracePoints; ++i) {
        TraceSamples[0][i] = i < 2000 ? 20000 : 19500;
    }
    EXPECT_NEAR(SpliceLossBetween(TraceSamples[0], 2.0, 1000, 1900, 2100, 3000), 0.5, 1e-6);
}

} // namespace
