#include "remote/BinaryFrame.h"
#include "support/ProgramUnderTest.h"
#include "support/RemoteClient.h"
#include "support/StateDumpReader.h"
#include "support/TestDataFolder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

// The built program of the network-controlled variant on the virtual clock, driven over real
// TCP on a free port. Its script waits for the test's cue, then dumps its state and ends.
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class RemoteProgram : public ::testing::Test {
protected:
    void Launch(std::vector<std::string> extra = {}, const std::string& beforeDump = "") {
        std::ofstream(Script()) << "waitfile " << Cue() << "\n"
                                << beforeDump << "dump " << DumpPath() << "\nquit\n";
        std::vector<std::string> args = {
            "--virtual-time", "--listen", "127.0.0.1:0", "--variant", "1", "--script", Script()};
        args.insert(args.end(), extra.begin(), extra.end());
        program = std::make_unique<ProgramUnderTest>(Data(), args);
        ASSERT_TRUE(program->WaitListening()) << program->ErrorOutput();
        ASSERT_EQ(program->Address(), "127.0.0.1");
    }

    // Lets the script go on; the program dumps its state and ends.
    StateDumpView Finish() {
        std::ofstream(Cue()) << "go";
        EXPECT_EQ(program->WaitExit(30000), 0) << program->ErrorOutput();
        return ReadStateDump(ReadText(DumpPath()));
    }

    std::string Data() const { return folder.path() + "/data"; }
    std::string Script() const { return folder.path() + "/script.txt"; }
    std::string Cue() const { return folder.path() + "/cue"; }
    std::string DumpPath() const { return folder.path() + "/dump.txt"; }

    RemoteClient Connect() {
        RemoteClient client(program->Port());
        EXPECT_TRUE(client.IsConnected());
        return client;
    }

    TestDataFolder folder;
    std::unique_ptr<ProgramUnderTest> program;
};

std::optional<int32_t> Ask(RemoteClient& client, uint32_t command,
                           std::span<const uint8_t> payload) {
    if (!client.Send(BuildPacket(command, payload))) {
        return std::nullopt;
    }
    auto frame = client.ReceiveFrame();
    return frame ? ReplyCode(*frame) : std::nullopt;
}

// Frames until the result; the frames seen are counted.
std::optional<ResultView> AwaitResult(RemoteClient& client, int* frames = nullptr,
                                      uint32_t* framePoints = nullptr) {
    for (;;) {
        auto frame = client.ReceiveFrame(60000);
        if (!frame) {
            return std::nullopt;
        }
        const uint32_t command = FrameCommand(*frame);
        if (command == kCommandResult) {
            return ReadResultPayload(FramePayload(*frame));
        }
        if (command != kCommandTraceFrame) {
            ADD_FAILURE() << "unexpected packet " << std::hex << command << " code "
                          << ReplyCode(*frame).value_or(-1);
            return std::nullopt;
        }
        auto points = ReadTraceFramePayload(FramePayload(*frame));
        EXPECT_TRUE(points.has_value());
        if (frames != nullptr) {
            ++*frames;
        }
        if (framePoints != nullptr && points) {
            *framePoints = static_cast<uint32_t>(points->size());
        }
    }
}

TEST_F(RemoteProgram, AnAveragedTestStreamsFramesAndEndsWithTheResultOfItsTrace) {
    Launch();
    RemoteClient client = Connect();
    StartRequest start;
    start.intermediate = 1;
    start.intervalMs = 500;
    start.rangeMetres = 20000; // range 6, 32 km
    start.pulseNs = 100;       // 80 ns
    start.averaging = 8000;
    ASSERT_TRUE(client.Send(BuildPacket(kCommandStartTest, StartPayload(start))));
    int frames = 0;
    uint32_t framePoints = 0;
    auto result = AwaitResult(client, &frames, &framePoints);
    ASSERT_TRUE(result.has_value());
    EXPECT_GT(frames, 0);
    EXPECT_EQ(framePoints, 29392u);

    const StateDumpView dump = Finish();
    EXPECT_EQ(dump.values.at("test_running"), "0");
    EXPECT_EQ(dump.values.at("message_box"), "0");
    ASSERT_TRUE(dump.traces.count(0));
    const DumpTrace& trace = dump.traces.at(0);
    ASSERT_EQ(trace.samples.size(), 16384u);
    EXPECT_EQ(trace.wavelengthNm, 1550);

    EXPECT_EQ(result->wavelengthNm, 1550u);
    EXPECT_EQ(result->pulseNs, 80u);
    EXPECT_EQ(result->nominalRange, 30000u);
    EXPECT_EQ(result->realTime, 1u);
    EXPECT_EQ(result->automatic, 2u);
    EXPECT_FLOAT_EQ(result->groupIndex, 1.4675f);
    ASSERT_EQ(result->points.size(), 29392u);
    // Range 6 doubles the samples: point 2k is sample k, point 2k + 1 the mean of k and k + 1,
    // each sample plus 5000.
    auto sent = [&](size_t k) { return std::min<uint32_t>(trace.samples[k] + 5000u, 65535u); };
    for (size_t k = 0; k < result->points.size() / 2; ++k) {
        ASSERT_EQ(result->points[2 * k], sent(k)) << k;
        ASSERT_EQ(result->points[2 * k + 1], (sent(k) + sent(k + 1)) / 2) << k;
    }

    // The events within the nominal range, record 0 empty and the last of kind 3.
    const auto& events = trace.events;
    ASSERT_FALSE(events.empty());
    size_t within = 0;
    while (within < events.size() && events[within].km < 30.0) {
        ++within;
    }
    ASSERT_EQ(result->records.size(), within + 1);
    EXPECT_EQ(result->records[0].position, 0u);
    for (size_t i = 0; i < within; ++i) {
        const ResultRecord& r = result->records[i + 1];
        const DumpEvent& e = events[i];
        EXPECT_EQ(r.position, static_cast<uint32_t>(e.pos * 2)) << i;
        const uint8_t kind = i + 1 == within ? 3 : (e.type <= 1 ? 2 : 1);
        EXPECT_EQ(r.kind, kind) << i;
        EXPECT_NEAR(r.loss, e.loss, 0.001) << i;
        EXPECT_NEAR(-std::fabs(r.reflectance), e.refl, 0.01) << i;
        EXPECT_NEAR(r.attenuation, e.atten, 0.001) << i;
        EXPECT_NEAR(r.cumulativeLoss, e.cum, 0.001) << i;
    }
    EXPECT_NEAR(result->lengthM, events.back().km * 1000.0, 0.1);
    EXPECT_NEAR(result->totalLoss, events.back().cum, 0.001);
}

TEST_F(RemoteProgram, AnUnknownCommandIsAnsweredAndTheHandHeldVariantListensWhenAsked) {
    Launch();
    RemoteClient client = Connect();
    EXPECT_EQ(Ask(client, 0x12345678, {}), kReplyUnknownCommand);
    Finish();

    TestDataFolder other;
    ProgramUnderTest handHeld(other.path() + "/data", {"--virtual-time", "--listen", ":0"});
    ASSERT_TRUE(handHeld.WaitListening()) << handHeld.ErrorOutput();
    EXPECT_TRUE(RemoteClient(handHeld.Port()).IsConnected());
}

TEST(RemoteProgramOptions, ABadListenAddressIsRefusedAtStart) {
    TestDataFolder folder;
    ProgramUnderTest program(folder.path() + "/data", {"--listen", "999.1.1.1:0"});
    EXPECT_FALSE(program.WaitListening(5000));
    EXPECT_EQ(program.WaitExit(5000), 2);
    EXPECT_NE(program.ErrorOutput().find("not an IPv4 address"), std::string::npos);
}

} // namespace
