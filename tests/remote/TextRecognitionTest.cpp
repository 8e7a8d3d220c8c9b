#include "TextFixture.h"

namespace {

using TextRecognition = TextCommandTest;

TEST_F(TextRecognition, FormsPromptsAndCase) {
    struct Case {
        const char* command;
        const char* reply;
    };
    const Case cases[] = {
        {"ALA?", "ALA 0,10\r\n"},
        {">ALA?", "ALA 0,10\r\n"},
        {"ala?\r\n", "ALA 0,10\r\n"},
        {">ala?\r\n", "ALA 0,10\r\n"},
        {"ALA?\n", "ANS20\r\n"},   // a line feed alone is no line end
        {"ALA? ", "ANS20\r\n"},    // nor is a blank after the question mark
        {"Ala?", "ANS20\r\n"},     // upper or lower case, not mixed
        {"ALA?ALA?", "ANS20\r\n"}, // two queries in one chunk are one text
        {"Q?", "ANS19\r\n"},       // no keyword begins with Q
        {"", "ANS19\r\n"},
        {">", "ANS19\r\n"},
        {"\r\n", "ANS19\r\n"},
        {"SXYZ?", "ANS18\r\n"}, // an unknown S keyword has its own code
        {"AXYZ?", "ANS20\r\n"},
        {"IOR 1.47", "ANS0\r\n"}, // upper case only
        {"ior 1.47", "ANS20\r\n"},
        {"STATUS?garbage", "STATUS 0\r\n"},    // a prefix query takes anything after it
        {">BSL2?whatever", "BSL2 -45.00\r\n"}, // prefix only after the prompt
        {"BSL2?whatever", "ANS20\r\n"},
        {"ERR?", "ERR 20\r\n"}, // the last reply was a refusal
        {"ERR?", "ERR 0\r\n"},  // and the ERR reply itself succeeded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Send(c.command), c.reply) << c.command;
    }
}

TEST_F(TextRecognition, ArgumentsReadAsTheInstrumentReadsThem) {
    EXPECT_EQ(Send("AVG 0\r\n"), "ANS0\r\n"); // the line end after the digit is ignored
    EXPECT_EQ(RemoteAvgSwitch, 0);
    EXPECT_EQ(Send("AVG 1"), "ANS0\r\n");
    EXPECT_EQ(Send("AVG  1"), "ANS0\r\n"); // leading blanks count for nothing
    EXPECT_EQ(Send("AVG 2"), "ANS60\r\n");
    EXPECT_EQ(RemoteAvgSwitch, 1);
    // Numbers are read in the C locale and must be finite.
    EXPECT_EQ(Send("IOR 1,47"), "ANS20\r\n");
    EXPECT_EQ(Send("IOR 1.47"), "ANS0\r\n");
    EXPECT_DOUBLE_EQ(RemoteGroupIndex, 1.47);
    for (const char* bad : {"IOR inf", "IOR nan", "IOR 1e999", "BSL2 -inf"}) {
        EXPECT_NE(Send(bad), "ANS0\r\n") << bad;
    }
    EXPECT_DOUBLE_EQ(RemoteGroupIndex, 1.47);
    // Only the first nine characters count.
    EXPECT_EQ(Send("CONNTM 0000000005"), "ANS20\r\n");
    EXPECT_EQ(Send("CONNTM 000000005"), "ANS0\r\n");
    EXPECT_EQ(Send("CONNTM?"), "CONNTM 5\r\n");
}

TEST_F(TextRecognition, ErrorsBelongToTheirConnection) {
    EXPECT_EQ(Send("AXYZ", 1), "ANS20\r\n");
    EXPECT_EQ(Send("AVG 1", 2), "ANS0\r\n");
    EXPECT_EQ(Send("ERR?", 2), "ERR 0\r\n");
    EXPECT_EQ(Send("ERR?", 1), "ERR 20\r\n");
    protocol_.Forget(1);
    EXPECT_EQ(Send("ERR?", 1), "ERR 0\r\n");
}

TEST_F(TextRecognition, BusyAnswersAtTheirPlace) {
    host_.running = true;
    FillSignal();
    EXPECT_EQ(Send("AVG 1"), "ANS40\r\n");
    EXPECT_EQ(Send("AVG?"), "AVG 1\r\n");  // queries that are not busy still answer
    EXPECT_EQ(Send("ALA 1"), "ANS20\r\n"); // the comma check comes first
    EXPECT_EQ(Send("ALA 1,40"), "ANS40\r\n");
    EXPECT_EQ(Send("NET 1.2.3.4,5000"), "ANS20\r\n");
    EXPECT_EQ(Send("DATE2 2024,2,30,0,0,0"), "ANS20\r\n"); // the date is checked first
    EXPECT_EQ(Send("DATE2 2024,2,29,0,0,0"), "ANS40\r\n");
    EXPECT_EQ(Send("ALA?"), "ANS40\r\n");
    EXPECT_EQ(Send("GETFILE?"), "ANS40\r\n");
    TraceSamples[0].fill(0);
    EXPECT_EQ(Send("MKDR?"), "ANS2\r\n"); // the signal test comes first
    EXPECT_EQ(Send("AUT?"), "ANS40\r\n");
    EXPECT_EQ(RemoteAveragingValue, 10);
}

} // namespace
