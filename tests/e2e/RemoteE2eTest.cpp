#include "remote/BinaryFrame.h"
#include "support/ProgramUnderTest.h"
#include "support/RemoteClient.h"
#include "support/TestDataFolder.h"

#include <gtest/gtest.h>

// The built program on the virtual clock, driven over real TCP on a free port.
namespace {

class RemoteProgram : public ::testing::Test {
protected:
    void Launch(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--virtual-time", "--listen", "127.0.0.1:0"};
        args.insert(args.end(), extra.begin(), extra.end());
        program = std::make_unique<ProgramUnderTest>(folder.path() + "/data", args);
        ASSERT_TRUE(program->WaitListening()) << program->ErrorOutput();
        ASSERT_EQ(program->Address(), "127.0.0.1");
    }

    TestDataFolder folder;
    std::unique_ptr<ProgramUnderTest> program;
};

TEST_F(RemoteProgram, NetworkVariantListensAndAnswersAnUnknownCommand) {
    Launch({"--variant", "1"});
    RemoteClient client(program->Port());
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(client.Send(BuildPacket(0x12345678, {})));
    auto reply = client.ReceiveFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyCode(*reply), kReplyUnknownCommand);
    EXPECT_TRUE(program->Running());
}

TEST_F(RemoteProgram, HandHeldVariantListensWhenAsked) {
    Launch({});
    RemoteClient client(program->Port());
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(program->Running());
}

TEST(RemoteProgramOptions, ABadListenAddressIsRefusedAtStart) {
    TestDataFolder folder;
    ProgramUnderTest program(folder.path() + "/data", {"--listen", "999.1.1.1:0"});
    EXPECT_FALSE(program.WaitListening(5000));
    EXPECT_EQ(program.WaitExit(5000), 2);
    EXPECT_NE(program.ErrorOutput().find("not an IPv4 address"), std::string::npos);
}

} // namespace
