/*
 * Checks the text commands that reach beyond the measurement settings: clock, test start and stop,
 * device information, network and restart. Effects on the main window are read from the fake
 * host's counters, the others from the stores or from a following query. The error code that ERR?
 * returns is kept per connection, so the connection number given to Send matters in some tests.
 */
#include "TextFixture.h"
#include "settings/CalibrationTables.h"

#include <fstream>
#include <iterator>

namespace {

using TextSystem = TextCommandTest;

TEST_F(TextSystem, DateIsCheckedThenSet) {
    struct Case {
        const char* command;
        const char* reply;
    };
    // The only accepted date comes last, because the query after the loop reads back the clock it
    // set. Its 58 seconds leave room for a tick to 59 without the minute or the day changing.
    const Case cases[] = {
        {"DATE2 2024,2,30,10,0,0", "ANS20\r\n"}, {"DATE2 2023,2,29,10,0,0", "ANS20\r\n"},
        {"DATE2 2024,9,31,10,0,0", "ANS20\r\n"}, {"DATE2 1999,1,1,0,0,0", "ANS20\r\n"},
        {"DATE2 2099,1,1,0,0,0", "ANS20\r\n"},   {"DATE2 2024,1,1,24,0,0", "ANS20\r\n"},
        {"DATE2 2024,1,1,0,0", "ANS20\r\n"},     {"DATE2 2024,2,29,23,59,58", "ANS0\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Send(c.command), c.reply) << c.command;
    }
    const std::string date = Send("DATE2?");
    EXPECT_TRUE(date == "DATE2 2024,2,29,23,59,58\r\n" || date == "DATE2 2024,2,29,23,59,59\r\n")
        << date;
}

// The host can only toggle, so the command has to compare the wanted state with the running one
// first. A repeated LD 1 that toggled blindly would stop the test.
TEST_F(TextSystem, LdStartsAndStopsOnlyWhenAsked) {
    EXPECT_EQ(Send("LD?"), "LD 0\r\n");
    EXPECT_EQ(Send("LD 0"), "ANS0\r\n");
    EXPECT_EQ(host_.toggles, 0);
    EXPECT_EQ(Send("LD 1", 7), "ANS0\r\n");
    EXPECT_EQ(host_.toggles, 1);
    EXPECT_EQ(host_.lastStarter, 7u);
    EXPECT_EQ(Send("STATUS?"), "STATUS 1\r\n");
    EXPECT_EQ(Send("LD 1"), "ANS0\r\n"); // a second start does not stop the test
    EXPECT_EQ(host_.toggles, 1);
    EXPECT_EQ(Send("LD 0"), "ANS0\r\n");
    EXPECT_EQ(host_.toggles, 2);
    EXPECT_EQ(Send("LD 2"), "ANS20\r\n");
    EXPECT_EQ(Send("ld 1"), "ANS20\r\n");
}

TEST_F(TextSystem, RefusedStartIsReportedByTheNextErr) {
    host_.refuseStartWith = 11;
    // The start is accepted with ANS0 even though the host refuses it during the call. The code 11
    // waits for connection 3 until its ERR? reads it, and that reading clears it.
    EXPECT_EQ(Send("LD 1", 3), "ANS0\r\n");
    EXPECT_EQ(Send("STATUS?", 3), "STATUS 0\r\n"); // replies between keep the failure
    EXPECT_EQ(Send("ERR?", 4), "ERR 0\r\n");       // for its own connection only
    EXPECT_EQ(Send("ERR?", 3), "ERR 11\r\n");
    EXPECT_EQ(Send("ERR?", 3), "ERR 0\r\n");
}

TEST_F(TextSystem, DeviceInformation) {
    ModelCode = 2208;
    BoardCalibrationTable.fill(0);
    BoardCalibrationTable[0] = 0xAB;
    BoardCalibrationTable[15] = 0x1F0;
    // The words are written in hex without padding: AB, fourteen single zeros, then 1F0.
    EXPECT_EQ(
        Send("MINF?"),
        "MINF TALMIR,OTDR-2208,V4.0,20180520,V4.00,20180520,20180520,AB000000000000001F0\r\n");
    BoardCalibrationTable.fill(0xFFFF);
    const std::string info = Send("MINF?");
    // 60 characters stand before the table, and sixteen words of four digits with the line end
    // make 126.
    EXPECT_EQ(info.size(), 60u + 16u * 4u + 2u);
    EXPECT_EQ(info.substr(info.size() - 6), "FFFF\r\n");
}

TEST_F(TextSystem, NetworkSavedToTheFileOnly) {
    // A value that is not allowed answers ANS43, a missing field ANS20. Neither may write the
    // file, which the load below confirms.
    EXPECT_EQ(Send("NET 192.168.1.20,80,255.255.255.0,192.168.1.1"), "ANS43\r\n");
    EXPECT_EQ(Send("NET 192.168.1.20,70000,255.255.255.0,192.168.1.1"), "ANS43\r\n");
    EXPECT_EQ(Send("NET 0.168.1.20,5000,255.255.255.0,192.168.1.1"), "ANS43\r\n");
    EXPECT_EQ(Send("NET 192.168.1.20,5000,255.255.255.0"), "ANS20\r\n");
    EXPECT_FALSE(LoadNetworkSettingsFile());

    EXPECT_EQ(Send("NET 192.168.1.20,6000,255.255.255.0,192.168.1.1\r\n"), "ANS0\r\n");
    const std::optional<NetworkAddressRecord> stored = LoadNetworkSettingsFile();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->port, 6000);
    EXPECT_EQ(stored->gateway, (std::array<int32_t, 4>{192, 168, 1, 1}));
    // The registry still holds the factory settings until the next start.
    EXPECT_EQ(Send("NET?"), "NET 192.168.111.249,5000,255.255.255.0,192.168.111.1\r\n");
    // NET? reads the registry through the adapter, so without one it has nothing to report.
    net::SetAdapterCount(0);
    EXPECT_EQ(Send("NET?"), "ANS42\r\n");
}

TEST_F(TextSystem, LongRepliesAreSentWhole) {
    // Whatever the registry holds is reported, however long: the reply is built to its length.
    ce::RegKey key;
    ASSERT_EQ(ce::RegKey::Open(ce::RegRoot::LocalMachine, "Comm\\ETH1\\Parms\\TCPIP", &key),
              ce::RegResult::Ok);
    const std::string longText(45, '7');
    const std::string values[] = {longText};
    ASSERT_EQ(key.SetMultiString("IpAddress", values), ce::RegResult::Ok);
    ASSERT_EQ(key.SetMultiString("SubnetMask", values), ce::RegResult::Ok);
    ASSERT_EQ(key.SetMultiString("DefaultGateway", values), ce::RegResult::Ok);
    const std::string reply = Send("NET?");
    EXPECT_EQ(reply, "NET " + longText + ",5000," + longText + "," + longText + "\r\n");
    // 4 + 45 + 6 + 45 + 1 + 45 + 2 = 148 characters, enough to overrun a reply buffer of 128.
    EXPECT_GT(reply.size(), 128u);
}

TEST_F(TextSystem, ResetSendsNothing) {
    EXPECT_EQ(Send("AXYZ"), "ANS20\r\n");
    EXPECT_EQ(Send("RST\r\n"), "");
    EXPECT_EQ(host_.restarts, 1);
    // No reply was sent for RST, so the code of the refusal before it still stands.
    EXPECT_EQ(Send("ERR?"), "ERR 20\r\n");
}

} // namespace
