#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "platform/ce/Registry.h"
#include "platform/net/Adapter.h"
#include "platform/net/Tcp.h"
#include "settings/InstrumentSettings.h"
#include "settings/SettingsFiles.h"
#include "support/ProgramRun.h"
#include "support/ProgramUnderTest.h"
#include "support/RemoteClient.h"
#include "support/TestDataFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The built program driven by the text dialect over real TCP on a free port. A script that
// waits for the test's cue takes the state dump once the client is done.
namespace {

constexpr int kRestartStatus = 75;

// The dump line that begins with `key` (and a blank), without its line end; "" when none.
std::string DumpLine(const std::string& dump, const std::string& key) {
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + " ", 0) == 0) {
            return line;
        }
    }
    return "";
}

// The `name value` pairs of a dump line after its key words ("events 0" has two).
std::map<std::string, std::string> Fields(const std::string& line, int keyWords = 1) {
    std::istringstream in(line);
    std::string word;
    for (int k = 0; k < keyWords; ++k) {
        in >> word;
    }
    std::map<std::string, std::string> fields;
    for (std::string name, value; in >> name >> value;) {
        fields[name] = value;
    }
    return fields;
}

class TextRemote : public ::testing::Test {
protected:
    // Starts the program on the virtual clock; with `dumpAtCue` its script (after `before`)
    // waits for Cue() and then writes DumpPath().
    void Launch(bool dumpAtCue, std::vector<std::string> extra = {},
                const std::string& before = "") {
        std::vector<std::string> args = {"--virtual-time", "--listen", "127.0.0.1:0"};
        if (dumpAtCue) {
            const std::string script = folder_.path() + "/script.txt";
            std::ofstream(script) << before << "waitfile " << Cue() << "\ndump " << DumpPath()
                                  << "\nquit\n";
            args.insert(args.end(), {"--script", script});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        std::filesystem::remove(Cue());
        program_ = std::make_unique<ProgramUnderTest>(folder_.path() + "/data", args);
        ASSERT_TRUE(program_->WaitListening()) << program_->ErrorOutput();
        client_ = std::make_unique<RemoteClient>(program_->Port());
        ASSERT_TRUE(client_->IsConnected());
    }

    std::string Ask(const std::string& command) { return Ask(*client_, command); }
    static std::string Ask(RemoteClient& client, const std::string& command) {
        if (!client.Send(command)) {
            return "(not sent)";
        }
        return client.ReceiveLine().value_or("(no reply)");
    }
    std::vector<uint16_t> AskTrace(const std::string& command) {
        EXPECT_TRUE(client_->Send(command));
        return client_->ReceiveTraceBlock().value_or(std::vector<uint16_t>{});
    }

    // Polls "STATUS?" until the test has ended (real time, bounded).
    bool WaitTestEnd(int seconds = 120) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Ask("STATUS?") == "STATUS 0\r\n") {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The replies of a session against the dump taken after it: the whole trace (every sample
    // at 32 km), a part of it from 1000 m, the last event and every event.
    static void ExpectQueriesMatchTheDump(const std::string& dump,
                                          const std::vector<uint16_t>& trace,
                                          const std::vector<uint16_t>& part,
                                          const std::string& last,
                                          const std::vector<std::string>& events) {
        std::istringstream in(dump);
        std::string line;
        while (std::getline(in, line) && line.rfind("trace 0 ", 0) != 0) {
        }
        ASSERT_FALSE(line.empty()) << "a trace in the dump";
        const double spacing = std::stod(Fields(line, 2).at("metres_per_sample"));
        std::getline(in, line);
        std::istringstream samples(line);
        std::vector<uint16_t> dumped;
        for (unsigned v = 0; samples >> v;) {
            dumped.push_back(static_cast<uint16_t>(v));
        }
        ASSERT_EQ(trace.size(), 16384u);
        EXPECT_EQ(trace, dumped);
        // The part is a run of the trace from about 1000 m (the dump's spacing is rounded).
        ASSERT_FALSE(part.empty());
        const auto near = static_cast<ptrdiff_t>(1000 / spacing + 0.5);
        bool found = false;
        for (ptrdiff_t at = near - 5; at <= near + 5 && !found; ++at) {
            found = std::equal(part.begin(), part.end(), dumped.begin() + at);
        }
        EXPECT_TRUE(found) << "the part from about sample " << near;

        const std::string countLine = DumpLine(dump, "events 0");
        ASSERT_FALSE(countLine.empty()) << "events in the dump";
        const std::string count = Fields(countLine, 2).at("count");
        ASSERT_EQ(std::to_string(events.size()), count);
        ASSERT_FALSE(events.empty()) << "the default fibre has events";
        EXPECT_EQ(last.rfind("AUT " + count + ",", 0), 0u) << last;
        for (size_t n = 0; n < events.size(); ++n) {
            const auto e = Fields(DumpLine(dump, "event 0 index " + std::to_string(n)), 4);
            // The dump keeps four decimals of a km, so the metres agree within a decimetre.
            const std::string& reply = events[n];
            const double replied = std::stod(reply.substr(reply.find(',') + 1));
            EXPECT_NEAR(replied, std::stod(e.at("km")) * 1000.0, 0.1) << reply;
            EXPECT_EQ(reply[reply.size() - 3] == 'E', n + 1 == events.size()) << reply;
        }
    }

    // The trace and event queries of a session: DAT?, a part, AUT? and every EVN2?.
    void AskTraceAndEvents(std::vector<uint16_t>* trace, std::vector<uint16_t>* part,
                           std::string* last, std::vector<std::string>* events) {
        *trace = AskTrace("DAT?");
        *part = AskTrace("DAT? 1000,1100");
        *last = Ask("AUT?");
        for (int n = 0; n < 200; ++n) {
            const std::string reply = Ask("EVN2? " + std::to_string(n));
            if (reply == "ANS1\r\n") {
                break;
            }
            events->push_back(reply);
        }
    }

    // Cues the script, which dumps and ends the program.
    std::string DumpNow() {
        std::ofstream(Cue()) << "go";
        EXPECT_EQ(program_->WaitExit(60000), 0) << program_->ErrorOutput();
        return ReadText(DumpPath());
    }

    std::string Cue() const { return folder_.path() + "/cue"; }
    std::string DumpPath() const { return folder_.path() + "/dump.txt"; }
    std::string Data() const { return folder_.path() + "/data"; }

    TestDataFolder folder_;
    std::unique_ptr<ProgramUnderTest> program_;
    std::unique_ptr<RemoteClient> client_;
};

TEST_F(TextRemote, FormsUnknownWordsArgumentsAndErrorsPerConnection) {
    Launch(false);
    struct Case {
        const char* command;
        const char* reply;
    };
    const Case cases[] = {
        {"ALA?", "ALA 0,10\r\n"},     {">ALA?\r\n", "ALA 0,10\r\n"},
        {"ala?", "ALA 0,10\r\n"},     {"ALA?\n", "ANS20\r\n"},
        {"QQ?", "ANS19\r\n"},         {"SWAP?", "ANS18\r\n"},
        {"AVG 7", "ANS60\r\n"},       {"ERR?", "ERR 60\r\n"},
        {"ERR?", "ERR 0\r\n"},        {"STP 0,8000", "ANS20\r\n"},
        {"WLS 1551", "ANS20\r\n"},    {"ior 1.47", "ANS20\r\n"},
        {"IOR 1.47", "ANS0\r\n"},     {"ERR?", "ERR 0\r\n"},
        {"IOR?", "IOR 1.470000\r\n"}, {"MINF?", ""},
    };
    for (const Case& c : cases) {
        const std::string reply = Ask(c.command);
        if (std::string(c.reply).empty()) {
            EXPECT_EQ(reply.rfind("MINF TALMIR,OTDR-", 0), 0u) << reply;
            EXPECT_TRUE(reply.ends_with("\r\n"));
        } else {
            EXPECT_EQ(reply, c.reply) << c.command;
        }
    }
    // Each connection has its own last error.
    RemoteClient second(program_->Port());
    EXPECT_EQ(Ask("AXYZ"), "ANS20\r\n");
    EXPECT_EQ(Ask(second, "ERR?"), "ERR 0\r\n");
    EXPECT_EQ(Ask("ERR?"), "ERR 20\r\n");
    EXPECT_TRUE(program_->Running());
}

TEST_F(TextRemote, EverySettingReadsBackAndReachesTheDump) {
    Launch(true);
    struct Case {
        const char* set;
        const char* query;
        const char* reply;
    };
    const Case cases[] = {
        {"ALA 1,400", "ALA?", "ALA 1,400\r\n"},
        {"AVG 0", "AVG?", "AVG 0\r\n"},
        {"BSL2 -62.25", "BSL2?", "BSL2 -62.25\r\n"},
        {"CONNTM 120", "CONNTM?", "CONNTM 120\r\n"},
        {"DLMODE 1", "DLMODE?", "DLMODE 1\r\n"},
        {"IOR 1.4712", "IOR?", "IOR 1.471200\r\n"},
        {"WLS 1550", "WLS?", "WLS 1550\r\n"},
        {"STP 0,16000,0,300,1", "STP?", "STP 0,16000,0,320,1\r\n"},
        {"THF 12.5", "THF?", "THF 12\r\n"},
        {"THR2 -45", "THR2?", "THR2 -45.0\r\n"},
        {"THS 0.35", "THS?", "THS 0.35\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ask(c.set), "ANS0\r\n") << c.set;
        EXPECT_EQ(Ask(c.query), c.reply) << c.query;
    }
    EXPECT_EQ(Ask("AVE?"), "AVE 0,0,400\r\n");
    const std::string dump = DumpNow();

    const auto remote = Fields(DumpLine(dump, "remote_text"));
    const std::map<std::string, std::string> want = {
        {"averaging_mode", "1"},      {"averaging_value", "400"}, {"avg_switch", "0"},
        {"backscatter", "-62.25"},    {"connect_timeout", "120"}, {"download_mode", "1"},
        {"group_index", "1.471200"},  {"range_m", "16000"},       {"pulse_ns", "300"},
        {"test_option", "1"},         {"end_threshold", "12.50"}, {"reflect_threshold", "45.00"},
        {"splice_threshold", "0.35"}, {"wavelength_nm", "1550"},
    };
    for (const auto& [name, value] : want) {
        EXPECT_EQ(remote.count(name) ? remote.at(name) : "(missing)", value) << name;
    }
    // What the instrument measures with: 1550 nm is slot 1, 16 km range 5, 320 ns pulse 7,
    // the averaging count 400 / 4.
    const auto parameters = Fields(DumpLine(dump, "test_parameters"));
    const std::map<std::string, std::string> applied = {
        {"mask", "2"},
        {"mode", "2"},
        {"range", "5"},
        {"pulse", "7"},
        {"average", "100"},
        {"group_index", "1.4712"},
        {"end_threshold", "12.500"},
        {"return_threshold", "45.000"},
        {"event_threshold", "0.350"},
    };
    for (const auto& [name, value] : applied) {
        EXPECT_EQ(parameters.count(name) ? parameters.at(name) : "(missing)", value) << name;
    }
}

TEST_F(TextRemote, LdRunsATestWhoseTraceAndEventsMatchTheDump) {
    Launch(true);
    // A long test first: while it runs the settings are refused, and "LD 0" stops it.
    ASSERT_EQ(Ask("STP 0,32000,0,1000,0"), "ANS0\r\n");
    ASSERT_EQ(Ask("ALA 0,3000"), "ANS0\r\n");
    ASSERT_EQ(Ask("LD 1"), "ANS0\r\n");
    EXPECT_EQ(Ask("STATUS?"), "STATUS 1\r\n");
    EXPECT_EQ(Ask("LD?"), "LD 1\r\n");
    EXPECT_EQ(Ask("THF 12"), "ANS40\r\n");
    EXPECT_EQ(Ask("ERR?"), "ERR 40\r\n");
    EXPECT_EQ(Ask("LD 1"), "ANS0\r\n"); // asking again does not stop it
    EXPECT_EQ(Ask("STATUS?"), "STATUS 1\r\n");
    EXPECT_EQ(Ask("LD 0"), "ANS0\r\n");
    EXPECT_EQ(Ask("STATUS?"), "STATUS 0\r\n");

    ASSERT_EQ(Ask("ALA 0,2"), "ANS0\r\n");
    ASSERT_EQ(Ask("LD 1"), "ANS0\r\n");
    ASSERT_TRUE(WaitTestEnd());
    EXPECT_EQ(Ask("ERR?"), "ERR 0\r\n");
    std::vector<uint16_t> trace;
    std::vector<uint16_t> part;
    std::string last;
    std::vector<std::string> events;
    AskTraceAndEvents(&trace, &part, &last, &events);
    ExpectQueriesMatchTheDump(DumpNow(), trace, part, last, events);
}

// A file saved in one run and read back by the read page in the next: the queries report the
// loaded trace and its events, which the engine has not analysed in this run.
TEST_F(TextRemote, QueriesReportALoadedFile) {
    ASSERT_TRUE(ce::SetDataRoot(Data()));
    ASSERT_TRUE(ce::CreateDirectory("\\Userflash\\APP\\"));
    FastSaveMode = 2; // the fast-save button saves by name
    ASSERT_TRUE(SaveOtdrConfig());
    FastSaveMode = 0;
    const std::string first = folder_.path() + "/first.txt";
    std::ofstream(first) << "key F1\nkey F14\nwait 120000\ntap 20 306\nwait 500\nquit\n";
    const ProgramRun run = RunProgramWith("--headless --virtual-time --data " + Quote(Data()) +
                                              " --script " + Quote(first),
                                          folder_.path() + "/stderr.txt");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    ASSERT_TRUE(std::filesystem::exists(Data() + "/Userflash2/TSOR/OTDR-2.sor"));

    // F1 the OTDR screen, F4 the file menu, F1 the read page, F1 reads the newest file.
    const std::string loaded = folder_.path() + "/loaded.txt";
    Launch(true, {},
           "key F1\nkey F4\nkey F1\nwait 100\nkey F1\nwait 100\ndump-now " + loaded + "\n");
    for (int i = 0; i < 600 && !std::filesystem::exists(loaded); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(std::filesystem::exists(loaded));
    ASSERT_NE(ReadText(loaded).find("trace 0 "), std::string::npos) << "the file was read";
    EXPECT_EQ(Ask("WAV?"), "WAV 1\r\n");
    std::vector<uint16_t> trace;
    std::vector<uint16_t> part;
    std::string last;
    std::vector<std::string> events;
    AskTraceAndEvents(&trace, &part, &last, &events);
    ExpectQueriesMatchTheDump(DumpNow(), trace, part, last, events);
}

TEST_F(TextRemote, DateIsCheckedBeforeTheClockIsSet) {
    Launch(false);
    EXPECT_EQ(Ask("DATE2 2024,2,30,8,30,0"), "ANS20\r\n");
    EXPECT_EQ(Ask("DATE2 2023,2,29,8,30,0"), "ANS20\r\n");
    EXPECT_EQ(Ask("DATE2 2024,2,29,8,30,0"), "ANS0\r\n");
    const std::string date = Ask("DATE2?");
    EXPECT_EQ(date.rfind("DATE2 2024,2,29,8,", 0), 0u) << date;
}

// "NET" only stores the file; "RST" restarts, and the start applies the file to the registry.
TEST_F(TextRemote, NetworkSettingsStoredAndAppliedAfterTheRestart) {
    Launch(false);
    EXPECT_EQ(Ask("NET 192.168.1.20,80,255.255.255.0,192.168.1.1"), "ANS43\r\n");
    EXPECT_EQ(Ask("NET 192.168.1.20,70000,255.255.255.0,192.168.1.1"), "ANS43\r\n");
    const std::string file = Data() + "/Userflash/APP/IpChange_Set.cfg";
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Ask("NET 192.168.1.20,6000,255.255.255.0,192.168.1.1\r\n"), "ANS0\r\n");
    EXPECT_EQ(std::filesystem::file_size(file), 52u);
    EXPECT_EQ(Ask("NET?"), "NET 192.168.111.249,5000,255.255.255.0,192.168.111.1\r\n");

    ASSERT_TRUE(client_->Send("RST\r\n"));
    EXPECT_EQ(program_->WaitExit(20000), kRestartStatus);
    client_.reset();

    Launch(false);
    EXPECT_EQ(Ask("NET?"), "NET 192.168.1.20,6000,255.255.255.000,192.168.1.1\r\n");
}

// The system page's "Set" stores what its fields show in both places, and "Listen" starts the
// server on that port: a client reaches it there.
TEST(TextRemoteSystemPage, SetAndListenFromThePage) {
    TestDataFolder folder;
    const std::string data = folder.path() + "/data";
    uint16_t port = 0;
    {
        // A port nobody uses, taken as the adapter's stored port.
        net::Socket probe = net::Listen("127.0.0.1", 0, 1, &port);
        ASSERT_TRUE(probe.IsValid());
    }
    ASSERT_TRUE(ce::SetDataRoot(data));
    ce::ReloadRegistry();
    ASSERT_TRUE(net::InstallAdapterRegistryDefaults());
    {
        ce::RegKey key;
        ASSERT_EQ(ce::RegKey::Open(ce::RegRoot::LocalMachine, "Comm\\ETH1\\Parms\\TCPIP", &key),
                  ce::RegResult::Ok);
        const std::string value[] = {std::to_string(port)};
        ASSERT_EQ(key.SetMultiString("OTDRPort", value), ce::RegResult::Ok);
        ASSERT_EQ(key.Flush(), ce::RegResult::Ok);
    }
    ce::ReloadRegistry();

    const std::string cue = folder.path() + "/cue";
    const std::string dump = folder.path() + "/dump.txt";
    const std::string script = folder.path() + "/script.txt";
    // 9 the system mode, F2 its settings page; then Set and Listen below the network fields.
    std::ofstream(script) << "key 9\nkey F2\nwait 300\ntap 350 447\nwait 300\ntap 452 447\n"
                          << "waitfile " << cue << "\ndump " << dump << "\nquit\n";
    ProgramUnderTest program(data, {"--virtual-time", "--script", script});
    ASSERT_TRUE(program.WaitListening()) << program.ErrorOutput();
    EXPECT_EQ(program.Port(), port);
    RemoteClient client(port);
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(client.Send("STATUS?"));
    EXPECT_EQ(client.ReceiveLine().value_or(""), "STATUS 0\r\n");
    std::ofstream(cue) << "go";
    ASSERT_EQ(program.WaitExit(60000), 0) << program.ErrorOutput();

    const std::string state = ReadText(dump);
    const std::string stored =
        "192.168.111.249 " + std::to_string(port) + " 255.255.255.0 192.168.111.1";
    EXPECT_EQ(DumpLine(state, "network_file"), "network_file " + stored);
    EXPECT_EQ(DumpLine(state, "network_registry"), "network_registry " + stored);
    EXPECT_NE(state.find("screen_code 0x9000"), std::string::npos);
}

} // namespace
