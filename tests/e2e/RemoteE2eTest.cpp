/*
 * Starts the built program as a separate process, talks to it over TCP and checks its replies, its
 * final state dump and the files it leaves in its data folder. The fixture writes a script that
 * blocks on a cue file, so the program keeps serving clients until Finish() creates that file,
 * waits for the exit and reads the dump. Finish() therefore comes after the last command a test
 * sends, and a test calls it at most once. Ask() takes the next frame as the answer, which also
 * makes it a probe that nothing else was waiting on that connection. The tests that make the
 * instrument restart skip Finish() and wait for the program's own exit status.
 */
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "remote/BinaryFrame.h"
#include "settings/ModuleTypes.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsLayouts.h"
#include "support/ProgramUnderTest.h"
#include "support/RemoteClient.h"
#include "support/StateDumpReader.h"
#include "support/TestDataFolder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <thread>

// The built program of the network-controlled variant on the virtual clock, driven over real
// TCP on a free port. Its script waits for the test's cue, then dumps its state and ends.
namespace {

// Opened in binary mode so that contents compare byte for byte. A file that cannot be opened gives
// an empty string and no error, so a caller for whom that matters must check for it.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class RemoteProgram : public ::testing::Test {
public:
    // beforeDump is put into the script as it stands, between the cue and the dump, so it must end
    // with a newline or the dump command would join its last line. The extra arguments go after
    // the fixed ones.
    void Launch(std::vector<std::string> extra = {}, const std::string& beforeDump = "") {
        // The stream is a temporary, closed at the end of this statement, so the whole script is
        // on disk before the program starts.
        std::ofstream(Script()) << "waitfile " << Cue() << "\n"
                                << beforeDump << "dump " << DumpPath() << "\nquit\n";
        // Port 0 lets the system pick a free port, so runs side by side do not collide. The number
        // is known only once the program listens, which is why WaitListening() comes before any
        // Connect().
        std::vector<std::string> args = {
            "--virtual-time", "--listen", "127.0.0.1:0", "--variant", "1", "--script", Script()};
        args.insert(args.end(), extra.begin(), extra.end());
        program = std::make_unique<ProgramUnderTest>(Data(), args);
        // A failed ASSERT here returns from Launch() only; the calling test goes on to its next
        // line.
        ASSERT_TRUE(program->WaitListening()) << program->ErrorOutput();
        ASSERT_EQ(program->Address(), "127.0.0.1");
    }

    // Lets the script go on; the program dumps its state and ends.
    StateDumpView Finish() {
        std::ofstream(Cue()) << "go";
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The dump is read only after the exit, when it is complete.
        EXPECT_EQ(program->WaitExit(30000), 0) << program->ErrorOutput();
        return ReadStateDump(ReadText(DumpPath()));
    }

    std::string Data() const { return folder.path() + "/data"; }
    std::string Script() const { return folder.path() + "/script.txt"; }
    std::string Cue() const { return folder.path() + "/cue"; }
    std::string DumpPath() const { return folder.path() + "/dump.txt"; }

    // Each call opens a connection of its own, so one test can hold several clients. A failed
    // connection is recorded, and the client is returned all the same.
    RemoteClient Connect() {
        RemoteClient client(program->Port());
        EXPECT_TRUE(client.IsConnected());
        return client;
    }

    // Declared before program, so that program is destroyed first and the folder object outlives
    // the process that uses it.
    TestDataFolder folder;
    std::unique_ptr<ProgramUnderTest> program;
};

// No value means that the send failed, that no frame came or that the frame held no reply code.
// The very next frame counts as the answer, so this does not suit a client whose test is
// streaming; AskPastFrames() is for that.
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
        // The limit holds for each frame anew, not for the whole wait, so a long test passes as
        // long as its frames keep coming.
        auto frame = client.ReceiveFrame(60000);
        if (!frame) {
            return std::nullopt;
        }
        const uint32_t command = FrameCommand(*frame);
        if (command == kCommandResult) {
            return ReadResultPayload(FramePayload(*frame));
        }
        // Only trace frames may come before the result. A reply code in between is a failure, so
        // callers also learn that no stray answer reached this client.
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
        // Overwritten by each readable frame, so the caller ends up with the size of the last one.
        if (framePoints != nullptr && points) {
            *framePoints = static_cast<uint32_t>(points->size());
        }
    }
}

// An averaged start with frames: frames come while it runs, then the result, whose points are
// the dumped trace (plus 5000, doubled: point 2k sample k, point 2k + 1 the mean of k and k + 1)
// and whose records are the dumped events within the nominal range.
void ExpectFramesAndTheResultOfTheTrace(RemoteProgram& test, RemoteClient& client,
                                        const StartRequest& start, uint32_t points,
                                        uint32_t nominalMetres, uint32_t pulseNs) {
    ASSERT_TRUE(client.Send(BuildPacket(kCommandStartTest, StartPayload(start))));
    int frames = 0;
    uint32_t framePoints = 0;
    auto result = AwaitResult(client, &frames, &framePoints);
    ASSERT_TRUE(result.has_value());
    EXPECT_GT(frames, 0);
    EXPECT_EQ(framePoints, points);

    // Only now, with the result in hand, is the cue given: the script quits right after its dump,
    // which would cut a running test short.
    const StateDumpView dump = test.Finish();
    EXPECT_EQ(dump.values.at("test_running"), "0");
    EXPECT_EQ(dump.values.at("message_box"), "0");
    ASSERT_TRUE(dump.traces.count(0));
    const DumpTrace& trace = dump.traces.at(0);
    ASSERT_EQ(trace.samples.size(), 16384u);
    EXPECT_EQ(trace.wavelengthNm, 1550);

    EXPECT_EQ(result->wavelengthNm, 1550u);
    EXPECT_EQ(result->pulseNs, pulseNs);
    EXPECT_EQ(result->nominalRange, nominalMetres);
    EXPECT_EQ(result->realTime, 1u);
    EXPECT_EQ(result->automatic, 2u);
    EXPECT_FLOAT_EQ(result->groupIndex, start.groupIndex);
    ASSERT_EQ(result->points.size(), points);
    // The sum is capped at what 16 bits hold: a sample of 20000 gives 25000, while 61000 would
    // give 66000 and becomes 65535.
    auto sent = [&](size_t k) { return std::min<uint32_t>(trace.samples[k] + 5000u, 65535u); };
    // Walks the points in pairs. Samples 1000 and 1003 become 6000 and 6003, so the pair is 6000
    // and 6001, the mean being rounded down. The last pair also reads the sample after it: with
    // 31000 points that is sample 15500, within the 16384 checked above.
    for (size_t k = 0; k < result->points.size() / 2; ++k) {
        ASSERT_EQ(result->points[2 * k], sent(k)) << k;
        ASSERT_EQ(result->points[2 * k + 1], (sent(k) + sent(k + 1)) / 2) << k;
    }

    // Record 0 empty, the last of kind 3.
    const auto& events = trace.events;
    // Needed before events.back() is used below.
    ASSERT_FALSE(events.empty());
    // Counts the leading events nearer than the nominal range. One exactly at the range is already
    // outside, and the count stops at the first such event, so it relies on the events being in
    // order of distance.
    size_t within = 0;
    while (within < events.size() && events[within].km * 1000.0 < nominalMetres) {
        ++within;
    }
    ASSERT_EQ(result->records.size(), within + 1);
    EXPECT_EQ(result->records[0].position, 0u);
    for (size_t i = 0; i < within; ++i) {
        // Shifted by one because record 0 belongs to no event.
        const ResultRecord& r = result->records[i + 1];
        const DumpEvent& e = events[i];
        // Positions count in the doubled points: an event at sample 100 is at point 200.
        EXPECT_EQ(r.position, static_cast<uint32_t>(e.pos * 2)) << i;
        // The last event within the range gets 3 whatever its type. Before it, types up to 1 give
        // 2 and higher types give 1: with four events of type 0, 2, 0 and 2 the kinds are 2, 1, 2
        // and 3.
        const uint8_t kind = i + 1 == within ? 3 : (e.type <= 1 ? 2 : 1);
        EXPECT_EQ(r.kind, kind) << i;
        EXPECT_NEAR(r.loss, e.loss, 0.001) << i;
        // The sign is forced to negative before comparing, so a reflectance sent as 45 or as -45
        // both match a dumped -45.
        EXPECT_NEAR(-std::fabs(r.reflectance), e.refl, 0.01) << i;
        EXPECT_NEAR(r.attenuation, e.atten, 0.001) << i;
        EXPECT_NEAR(r.cumulativeLoss, e.cum, 0.001) << i;
    }
    // Length and total loss are those of the last event of the whole trace, even when it lies
    // beyond the nominal range and has no record.
    EXPECT_NEAR(result->lengthM, events.back().km * 1000.0, 0.1);
    EXPECT_NEAR(result->totalLoss, events.back().cum, 0.001);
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
    // The result names what the instrument chose, not what was asked: 20000 m comes back as a
    // nominal 30000 and a 100 ns pulse as 80.
    ExpectFramesAndTheResultOfTheTrace(*this, client, start, 29392, 30000, 80);
}

// At the longest ranges with wide pulses the averaged test runs its long-range pass in stages
// around the frames.
TEST_F(RemoteProgram, ALongRangeAveragedTestStreamsToo) {
    Launch();
    RemoteClient client = Connect();
    StartRequest start;
    start.intermediate = 1;
    start.intervalMs = 200;
    start.rangeMetres = 120000; // range 8
    start.pulseNs = 3000;       // pulse 11
    start.averaging = 4000;
    // The nominal range is 100000 although 120000 was asked, so events from 100 km on are expected
    // to have no record.
    ExpectFramesAndTheResultOfTheTrace(*this, client, start, 31000, 100000, 3000);
}

TEST_F(RemoteProgram, AnUnknownCommandIsAnsweredAndTheHandHeldVariantListensWhenAsked) {
    Launch();
    RemoteClient client = Connect();
    EXPECT_EQ(Ask(client, 0x12345678, {}), kReplyUnknownCommand);
    Finish();

    // A second program with a data folder of its own, started without the variant option and with
    // no host before the port. Only the connection is checked here.
    TestDataFolder other;
    ProgramUnderTest handHeld(other.path() + "/data", {"--virtual-time", "--listen", ":0"});
    ASSERT_TRUE(handHeld.WaitListening()) << handHeld.ErrorOutput();
    EXPECT_TRUE(RemoteClient(handHeld.Port()).IsConnected());
}

// ---- The refusals: each answered with its code; nothing starts and no setting is written. ----

void WriteModule(const std::string& data, uint16_t modelCode) {
    // Sets the data root of the test's own process, so that the ce calls below write into the
    // folder the program will be given. Called before Launch(), so the program finds the module
    // file at its start.
    ASSERT_TRUE(ce::SetDataRoot(data));
    ASSERT_TRUE(ce::CreateDirectory("\\Userflash\\APP\\"));
    ModuleFileRecord record = DefaultModuleFileRecord();
    record.ModelCode = modelCode;
    ASSERT_TRUE(ce::WriteFileAtomic(kModuleFilePath, SerializeModuleFile(record)));
}

// Rewrites only the four length bytes, lowest first, so the declared length no longer fits the
// bytes that follow: 4800 is 0x12C0 and is written as C0 12 00 00. The frame is taken by value, so
// the caller's copy stays as it was.
std::vector<uint8_t> WithPayloadLength(std::vector<uint8_t> frame, uint32_t length) {
    for (int i = 0; i < 4; ++i) {
        frame[kFramePayloadLengthOffset + i] = static_cast<uint8_t>(length >> (8 * i));
    }
    return frame;
}

TEST_F(RemoteProgram, EveryRefusedStartIsAnsweredAndChangesNothing) {
    WriteModule(Data(), ModuleCode(2, 1, 11)); // 850 and 1300 nm
    Launch();
    RemoteClient client = Connect();
    // Taken before the first command, to be compared after the refusals. The check for emptiness
    // matters because a missing file would also read as empty both times and compare equal.
    const std::string config = ReadText(Data() + "/Userflash/APP/otdr.cfg");
    ASSERT_FALSE(config.empty());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Builds a start that fits the module, 1300 nm being one of its two wavelengths, and then lets
    // the case change it. A refusal is then due to that change alone.
    auto with = [](auto change) {
        StartRequest r;
        r.wavelengthNm = 1300;
        change(r);
        return StartPayload(r);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> frame;
        // A negative code marks a frame that must get no answer.
        int32_t code;
    };
    const std::vector<uint8_t> good = with([](auto&) {});
    const std::vector<Case> cases = {
        {"47 bytes", BuildPacket(kCommandStartTest, std::vector<uint8_t>(47)), 5},
        {"52 bytes", BuildPacket(kCommandStartTest, std::vector<uint8_t>(52)), 5},
        {"payload past the frame", WithPayloadLength(BuildPacket(kCommandStartTest, good), 4800),
         5},
        {"mode 3", BuildPacket(kCommandStartTest, with([](auto& r) { r.mode = 3; })), 19},
        {"group index 2", BuildPacket(kCommandStartTest, with([](auto& r) { r.groupIndex = 2; })),
         17},
        {"group index NaN",
         BuildPacket(kCommandStartTest, with([&](auto& r) { r.groupIndex = nan; })), 17},
        {"loss 5 dB", BuildPacket(kCommandStartTest, with([](auto& r) { r.lossThreshold = 5; })),
         18},
        {"loss NaN", BuildPacket(kCommandStartTest, with([&](auto& r) { r.lossThreshold = nan; })),
         18},
        {"850 nm at 100 km", BuildPacket(kCommandStartTest, with([](auto& r) {
                                             // The module has 850 nm, so it is the wavelength
                                             // together with the range that is refused.
                                             r.wavelengthNm = 850;
                                             r.rangeMetres = 100000;
                                         })),
         16},
        {"stop of 8 bytes while idle", BuildPacket(kCommandStopTest, std::vector<uint8_t>(8)), -1},
    };
    // All cases use one connection, so each also shows that the refusal before it left the
    // connection usable.
    for (const Case& c : cases) {
        ASSERT_TRUE(client.Send(c.frame)) << c.name;
        if (c.code >= 0) {
            auto reply = client.ReceiveFrame();
            ASSERT_TRUE(reply) << c.name;
            EXPECT_EQ(ReplyCode(*reply), c.code) << c.name;
        }
    }
    // Idle: the stop above was not answered; this is the next reply.
    EXPECT_EQ(Ask(client, 0x1234, {}), kReplyUnknownCommand);
    EXPECT_EQ(ReadText(Data() + "/Userflash/APP/otdr.cfg"), config) << "a setting was written";
    const StateDumpView dump = Finish();
    EXPECT_EQ(dump.values.at("test_running"), "0");
    EXPECT_EQ(dump.values.at("message_box"), "0");
    EXPECT_TRUE(dump.traces.empty()) << "a test ran";
}

// A start while a test runs is busy; a real-time test is stopped by it, without a result.
TEST_F(RemoteProgram, AStartWhileATestRunsIsBusy) {
    Launch();
    RemoteClient client = Connect();
    StartRequest automatic;
    // A range of 0 asks for the automatic test, which its result reports as 1; the starts with a
    // range of their own report 2.
    automatic.rangeMetres = 0;
    std::vector<uint8_t> both = BuildPacket(kCommandStartTest, StartPayload(automatic));
    const auto again = BuildPacket(kCommandStartTest, StartPayload(StartRequest{}));
    both.insert(both.end(), again.begin(), again.end());
    // Both starts go out in a single send, so the second follows the first at once and the test
    // does not depend on timing.
    ASSERT_TRUE(client.Send(both));
    auto busy = client.ReceiveFrame();
    ASSERT_TRUE(busy);
    EXPECT_EQ(ReplyCode(*busy), kReplyBusyOrBadMode);
    auto result = AwaitResult(client);
    ASSERT_TRUE(result) << "the automatic test went on";
    EXPECT_EQ(result->automatic, 1u);

    StartRequest realTime;
    realTime.mode = 2;
    realTime.rangeMetres = 5000;
    realTime.intervalMs = 100;
    both = BuildPacket(kCommandStartTest, StartPayload(realTime));
    both.insert(both.end(), again.begin(), again.end());
    ASSERT_TRUE(client.Send(both));
    bool answered = false;
    // Trace frames may arrive ahead of the busy reply and are passed over. A result among them
    // fails the test, since this stop must not send one.
    while (!answered) {
        auto frame = client.ReceiveFrame();
        ASSERT_TRUE(frame);
        ASSERT_NE(FrameCommand(*frame), kCommandResult);
        answered = ReplyCode(*frame) == kReplyBusyOrBadMode;
    }
    EXPECT_EQ(Ask(client, 0x1234, {}), kReplyUnknownCommand) << "stopped: no more frames";
    EXPECT_EQ(Finish().values.at("test_running"), "0");
}

// Frames stream while a real-time test runs; stop kind 1 ends it without a result, kind 2 with.
TEST_F(RemoteProgram, RealTimeTestAndBothStopKinds) {
    Launch();
    RemoteClient client = Connect();
    StartRequest realTime;
    realTime.mode = 2;
    realTime.rangeMetres = 5000;
    realTime.intervalMs = 50;
    // Both kinds run on the same connection, so the second round also shows that a test can be
    // started again after a stop without a result.
    for (int32_t kind : {1, 2}) {
        ASSERT_TRUE(client.Send(BuildPacket(kCommandStartTest, StartPayload(realTime))));
        // Three frames are taken before the stop is sent, so the test is known to be running.
        for (int frames = 0; frames < 3;) {
            auto frame = client.ReceiveFrame();
            ASSERT_TRUE(frame);
            ASSERT_EQ(FrameCommand(*frame), kCommandTraceFrame);
            auto points = ReadTraceFramePayload(FramePayload(*frame));
            ASSERT_TRUE(points);
            EXPECT_EQ(points->size(), 19594u) << "range 3";
            ++frames;
        }
        // A stop of the wrong length is refused and the test goes on.
        ASSERT_TRUE(client.Send(BuildPacket(kCommandStopTest, std::vector<uint8_t>(8))));
        ASSERT_TRUE(client.Send(BuildPacket(kCommandStopTest, WordPayload(kind))));
        bool refused = false;
        std::optional<ResultView> result;
        // Frames already under way are skipped. After kind 1 no result comes, so the loop ends
        // when the shorter wait runs out; after kind 2 it ends at the result, which gets the
        // longer wait.
        for (;;) {
            auto frame = client.ReceiveFrame(kind == 1 ? 1000 : 10000);
            if (!frame) {
                break;
            }
            if (ReplyCode(*frame) == kReplyWrongLength) {
                refused = true;
            } else if (FrameCommand(*frame) == kCommandResult) {
                result = ReadResultPayload(FramePayload(*frame));
                break;
            }
        }
        EXPECT_TRUE(refused) << kind;
        EXPECT_EQ(result.has_value(), kind == 2);
        if (result) {
            EXPECT_EQ(result->realTime, 2u);
            EXPECT_EQ(result->points.size(), 19594u);
        }
        EXPECT_EQ(Ask(client, 0x1234, {}), kReplyUnknownCommand) << "no frames after the stop";
    }
    Finish();
}

// Failures of the board go to the client as codes; the instrument shows no box.
TEST(RemoteProgramBoard, BoardFaultsAreAnsweredWithTheirCodes) {
    struct Case {
        const char* fault;
        int32_t code;
    };
    for (Case c : {Case{"open-fails", 11}, Case{"all-ffff", 12}, Case{"live-light", 14}}) {
        // The fault is an option given at the start, so each one needs a fresh program and data
        // folder.
        TestDataFolder folder;
        const std::string cue = folder.path() + "/cue";
        const std::string dump = folder.path() + "/dump.txt";
        std::ofstream(folder.path() + "/script.txt")
            << "waitfile " << cue << "\ndump " << dump << "\nquit\n";
        ProgramUnderTest program(folder.path() + "/data",
                                 {"--virtual-time", "--listen", "127.0.0.1:0", "--variant", "1",
                                  "--board-fault", c.fault, "--script",
                                  folder.path() + "/script.txt"});
        ASSERT_TRUE(program.WaitListening()) << program.ErrorOutput();
        RemoteClient client(program.Port());
        EXPECT_EQ(Ask(client, kCommandStartTest, StartPayload(StartRequest{})), c.code) << c.fault;
        std::ofstream(cue) << "go";
        ASSERT_EQ(program.WaitExit(30000), 0) << program.ErrorOutput();
        const StateDumpView state = ReadStateDump(ReadText(dump));
        EXPECT_EQ(state.values.at("message_box"), "0") << c.fault;
        EXPECT_EQ(state.values.at("test_running"), "0") << c.fault;
    }
}

// Frames in any cutting; a client that declares an impossible frame or resets mid-frame loses
// only its own connection.
TEST_F(RemoteProgram, FramingAndBadClientsEndOnlyTheirOwnConnection) {
    Launch();
    RemoteClient client = Connect();
    const auto unknown = BuildPacket(0x55555555, {});
    // The frame goes out in segments of 1, so the program has to put it together from many reads.
    ASSERT_TRUE(client.SendInSegments(unknown, 1));
    auto reply = client.ReceiveFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyCode(*reply), kReplyUnknownCommand);

    std::vector<uint8_t> stream = unknown;
    stream.insert(stream.end(), unknown.begin(), unknown.end());
    // The bytes from 16 to 19 are the declared length, lowest byte first. Here it says 40 while 56
    // bytes are sent; the rest is filler.
    std::vector<uint8_t> bogus(56, 0xAB);
    bogus[16] = 40;
    bogus[17] = bogus[18] = bogus[19] = 0;
    stream.insert(stream.end(), bogus.begin(), bogus.end());
    stream.insert(stream.end(), unknown.begin(), unknown.end());
    const auto update =
        WithPayloadLength(BuildPacket(kCommandUpdate, std::vector<uint8_t>(100)), 1000);
    stream.insert(stream.end(), update.begin(), update.end());
    ASSERT_TRUE(client.Send(stream));
    // Five frames went out and four replies come back: a 4 for each of the three unknown commands
    // and 100 for the update whose payload length is overstated. The frame of filler gets no
    // reply, and the command after it is still understood.
    for (int32_t code : {4, 4, 4, 100}) {
        reply = client.ReceiveFrame();
        ASSERT_TRUE(reply);
        EXPECT_EQ(ReplyCode(*reply), code);
    }

    RemoteClient huge = Connect();
    std::vector<uint8_t> header(56, 0);
    // This is the highest byte of the declared length. The program must close the connection at
    // once instead of waiting for so many bytes.
    header[19] = 0x80; // 2^31
    ASSERT_TRUE(huge.Send(header));
    EXPECT_TRUE(huge.ClosedByPeer(5000));

    RemoteClient reset = Connect();
    ASSERT_TRUE(reset.Send(std::span(unknown).first(30)));
    // Lingering switched on with a time of zero makes the close send a reset instead of an orderly
    // end, here with only 30 bytes of a frame delivered.
    linger abort{1, 0};
    ::setsockopt(reset.Socket().Fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    reset.Close();

    RemoteClient noise = Connect();
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<uint8_t> junk(200000);
    for (uint8_t& b : junk) {
        b = static_cast<uint8_t>(random());
    }
    noise.Send(junk); // it may be closed before all of it is taken

    // The first client, connected all along, must still be served after the other three have come
    // to grief.
    EXPECT_EQ(Ask(client, 0x1234, {}), kReplyUnknownCommand);
    EXPECT_TRUE(program->Running());
    Finish();
}

// Two clients: each gets the answers to its own commands; the test's packets go to the one
// that started it.
TEST_F(RemoteProgram, InterleavedClientsAreEachAnsweredAlone) {
    Launch();
    RemoteClient a = Connect();
    RemoteClient b = Connect();
    StartRequest start;
    start.intermediate = 1;
    start.intervalMs = 300;
    start.averaging = 8000;
    ASSERT_TRUE(a.Send(BuildPacket(kCommandStartTest, StartPayload(start))));
    // Waiting for a's first frame makes sure that the test runs before b sends anything; otherwise
    // b's start might be accepted.
    auto first = a.ReceiveFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(FrameCommand(*first), kCommandTraceFrame);
    EXPECT_EQ(Ask(b, 0x4321, {}), kReplyUnknownCommand);
    const auto busyStart = BuildPacket(kCommandStartTest, StartPayload(StartRequest{}));
    ASSERT_TRUE(b.Send(busyStart));
    auto reply = b.ReceiveFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyCode(*reply), kReplyBusyOrBadMode);

    auto result = AwaitResult(a); // fails on any reply meant for b
    ASSERT_TRUE(result);
    // Checked after a has its result, so a packet of the test wrongly sent to b would have had
    // time to arrive.
    EXPECT_FALSE(b.ReceiveFrame(500)) << "b got a's packets";
    Finish();
}

// A client that does not read its frames holds up neither the keys nor another client.
TEST_F(RemoteProgram, ASlowReaderFreezesNothing) {
    // The added lines press the Test key once the cue is given, while the slow client is still
    // connected and has read nothing.
    Launch({}, "key F14\nwait 200\n");
    RemoteClient slow = Connect();
    RemoteClient other = Connect();
    StartRequest realTime;
    realTime.mode = 2;
    realTime.rangeMetres = 120000; // range 8: 31000 points a frame
    realTime.intervalMs = 0;       // a frame every step
    ASSERT_TRUE(slow.Send(BuildPacket(kCommandStartTest, StartPayload(realTime))));
    // Measured on the host's clock, not the program's virtual one, so it shows real delays in the
    // answers.
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Ask(other, 0x1234, {}), kReplyUnknownCommand) << i;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    const StateDumpView dump = Finish(); // the Test key stopped the test
    EXPECT_EQ(dump.values.at("test_running"), "0");
}

// The cap on clients, and the stop: with every place taken the program ends promptly.
TEST_F(RemoteProgram, MoreClientsThanTheCapAndAStopWithClientsConnected) {
    Launch();
    std::vector<RemoteClient> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(Connect());
        // An answer proves that the program has taken this client in, so all eight places are
        // truly filled before the ninth connects.
        EXPECT_EQ(Ask(clients.back(), 0x1234, {}), kReplyUnknownCommand) << i;
    }
    // The connection itself succeeds; the refusal shows only as the program closing it.
    RemoteClient extra = Connect();
    EXPECT_TRUE(extra.ClosedByPeer(5000));
    const auto cued = std::chrono::steady_clock::now();
    const StateDumpView dump = Finish();
    EXPECT_LT(std::chrono::steady_clock::now() - cued, std::chrono::seconds(3));
    // The eight are still counted at the dump, so the ninth took no place and none of them was
    // dropped.
    EXPECT_EQ(dump.values.at("remote_clients"), "8");
    for (RemoteClient& c : clients) {
        EXPECT_TRUE(c.ClosedByPeer(2000));
    }
}

// ---- The program update ----

// The reply to a command sent while a test streams frames.
std::optional<int32_t> AskPastFrames(RemoteClient& client, uint32_t command,
                                     std::span<const uint8_t> payload) {
    if (!client.Send(BuildPacket(command, payload))) {
        return std::nullopt;
    }
    // Only trace frames are skipped; whatever else comes first is taken as the reply. The number
    // of frames is not limited, so the test must be one that answers while it streams.
    for (;;) {
        auto frame = client.ReceiveFrame();
        if (!frame) {
            return std::nullopt;
        }
        if (FrameCommand(*frame) != kCommandTraceFrame) {
            return ReplyCode(*frame);
        }
    }
}

// The name stands in the first 30 bytes, padded with zeros, and must be shorter than that or the
// image would overwrite its end. The image bytes run 1, 14, 27 and so on, wrapping at 256, so a
// shifted or cut copy does not compare equal.
std::vector<uint8_t> UpdatePayload(const char* name, size_t imageBytes) {
    std::vector<uint8_t> payload(30 + imageBytes, 0);
    std::memcpy(payload.data(), name, std::strlen(name));
    for (size_t i = 0; i < imageBytes; ++i) {
        payload[30 + i] = static_cast<uint8_t>(i * 13 + 1);
    }
    return payload;
}

TEST_F(RemoteProgram, AnUpdateIsRefusedUnlessAllowed) {
    Launch();
    RemoteClient client = Connect();
    // With the option given, the same payload gets past this refusal in the next test, so here it
    // is the missing option that counts.
    EXPECT_EQ(Ask(client, kCommandUpdate, UpdatePayload("OTDR", 70)), kReplyUpdateRefused);
    EXPECT_FALSE(std::filesystem::exists(Data() + "/Userflash/APP/ZOREV.exe"));
    Finish();
}

TEST_F(RemoteProgram, AnAllowedUpdateIsStoredAndRestartsTheInstrument) {
    Launch({"--allow-update"});
    RemoteClient client = Connect();
    const std::string image = Data() + "/Userflash/APP/ZOREV.exe";
    const std::string mark = Data() + "/Userflash/APP/Update.cfg";
    // Each of these two differs in one thing from the payload that gets further below: the first
    // has a shorter image, the second a name in lower case.
    EXPECT_EQ(Ask(client, kCommandUpdate, UpdatePayload("OTDR", 56)), kReplyUpdateRefused);
    EXPECT_EQ(Ask(client, kCommandUpdate, UpdatePayload("otdr", 70)), kReplyUpdateRefused);

    StartRequest realTime;
    realTime.mode = 2;
    realTime.rangeMetres = 5000;
    realTime.intervalMs = 100;
    ASSERT_TRUE(client.Send(BuildPacket(kCommandStartTest, StartPayload(realTime))));
    ASSERT_TRUE(client.ReceiveFrame()); // its first frame: it runs
    EXPECT_EQ(AskPastFrames(client, kCommandUpdate, UpdatePayload("OTDR", 70)),
              kReplyBusyOrBadMode);
    ASSERT_TRUE(client.Send(BuildPacket(kCommandStopTest, WordPayload(1))));
    // Commands are answered in order, so this reply shows that the stop has been dealt with and
    // the next update will not be called busy.
    EXPECT_EQ(AskPastFrames(client, 0x1234, {}), kReplyUnknownCommand);

    // A folder in the image's place makes the write fail. No mark may be left then, as there would
    // be no new image to go with it.
    std::filesystem::create_directories(image); // the image cannot be written
    EXPECT_EQ(Ask(client, kCommandUpdate, UpdatePayload("OTDR", 70)), kReplyUpdateNotWritten);
    EXPECT_FALSE(std::filesystem::exists(mark));
    // Removes only an empty folder, so it would throw if the failed update had put something
    // inside.
    std::filesystem::remove(image);

    const auto payload = UpdatePayload("OTDR-4.01", 70);
    EXPECT_EQ(Ask(client, kCommandUpdate, payload), kReplyUpdateStored);
    // The program ends by itself here, so the cue is never given and no dump is read.
    EXPECT_EQ(program->WaitExit(10000), 75) << "the watchdog restart";
    EXPECT_EQ(ReadText(image), std::string(payload.begin() + 30, payload.end()));
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first byte.
    EXPECT_EQ(ReadText(mark), std::string("\x01\x00\x00\x00", 4));
}

// A client that floods the port with commands and reads none of the answers: another client is
// still answered, and the program lives on.
TEST_F(RemoteProgram, AFloodOfCommandsStarvesNoOtherClient) {
    Launch();
    RemoteClient flood = Connect();
    RemoteClient other = Connect();
    const auto one = BuildPacket(0x1234, {});
    std::vector<uint8_t> burst;
    for (int i = 0; i < 40000; ++i) {
        burst.insert(burst.end(), one.begin(), one.end());
    }
    // Sent from a thread of its own, since a send whose answers nobody reads may block. Until the
    // join below only EXPECT is used: an ASSERT would return with the thread still joinable, and
    // its destructor would end the whole test process.
    std::thread sender([&] { flood.Send(burst); });
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Ask(other, 0x4321, {}), kReplyUnknownCommand) << i;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    sender.join();
    EXPECT_TRUE(program->Running());
    Finish();
}

// ---- Set address ----

std::vector<uint8_t> AddressPayload(std::initializer_list<std::string> fields) {
    std::vector<uint8_t> payload;
    for (const std::string& field : fields) {
        // Each field takes 16 bytes, padded with zeros. A text of 16 characters fills it and
        // leaves no terminator, and a longer one is cut. Three fields make 48 bytes, two only 32.
        std::vector<uint8_t> bytes(16, 0);
        std::copy(field.begin(), field.begin() + std::min<size_t>(field.size(), 16), bytes.begin());
        payload.insert(payload.end(), bytes.begin(), bytes.end());
    }
    return payload;
}

// Every field is bounded by its 16 bytes: one without its terminator is refused, so is any text
// that is no address; a good one is stored for the next start, which the instrument restarts to.
TEST_F(RemoteProgram, SetAddressStoresTheAddressesAndRestarts) {
    Launch();
    RemoteClient client = Connect();
    const std::string mask = "255.255.255.0";
    const std::string gateway = "192.168.1.1";
    for (const auto& payload :
         {AddressPayload({"192.168.1.20", mask}), std::vector<uint8_t>(48, '1'),
          AddressPayload({"1921.168.100.200", mask, gateway}), // 16 characters, no terminator
          AddressPayload({"1.23", mask, gateway}), AddressPayload({"1.2.3", mask, gateway}),
          AddressPayload({"0.168.1.20", mask, gateway}),
          AddressPayload({"192.168.1.20", "255.255.255.x", gateway})}) {
        // The payloads are a missing field, fields without terminators, too few numbers, a leading
        // 0 and a letter in the mask. All get the same code, and the check below shows that none
        // wrote the file.
        EXPECT_EQ(Ask(client, kCommandSetAddress, payload), kReplyBadAddress) << payload.size();
    }
    const std::string file = Data() + "/Userflash/APP/IpChange_Set.cfg";
    EXPECT_FALSE(std::filesystem::exists(file));

    EXPECT_EQ(Ask(client, kCommandSetAddress, AddressPayload({"192.168.1.20", mask, gateway})),
              kReplyAddressAccepted);
    EXPECT_EQ(program->WaitExit(10000), 75) << "the watchdog restart";
    const std::string bytes = ReadText(file);
    // Thirteen values of four bytes: four for the address, one more, four for the mask and four
    // for the gateway. The 5000 is added by the program, as the payload has no field for it.
    ASSERT_EQ(bytes.size(), 52u);
    std::vector<int32_t> values(13);
    std::memcpy(values.data(), bytes.data(), 52);
    EXPECT_EQ(values,
              (std::vector<int32_t>{192, 168, 1, 20, 5000, 255, 255, 255, 0, 192, 168, 1, 1}));
}

TEST(RemoteProgramOptions, ABadListenAddressIsRefusedAtStart) {
    TestDataFolder folder;
    ProgramUnderTest program(folder.path() + "/data", {"--listen", "999.1.1.1:0"});
    // The program must end by itself without ever listening; there is no script or cue to stop it.
    EXPECT_FALSE(program.WaitListening(5000));
    EXPECT_EQ(program.WaitExit(5000), 2);
    EXPECT_NE(program.ErrorOutput().find("not an IPv4 address"), std::string::npos);
}

} // namespace
