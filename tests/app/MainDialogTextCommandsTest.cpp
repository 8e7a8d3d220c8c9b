#include "KeyFixture.h"
#include "acquisition/OtdrTestControl.h"
#include "analysis/EventTable.h"
#include "analysis/TraceAnalyzer.h"
#include "files/TraceStorage.h"
#include "platform/ce/Format.h"
#include "remote/TextProtocolSettings.h"

#include <string>

// The text commands against the main window: the test they start, the boxes they must not
// open, and the traces and events they report, measured or loaded.
namespace {

constexpr uint32_t kClient = 5;

class MainDialogTextCommands : public KeyFixture {
protected:
    std::string Ask(const std::string& command, uint32_t connection = kClient) {
        std::string reply;
        ui_->OnUi([&] { reply = dialog_->RunTextCommand(connection, command); });
        return reply;
    }

    // Runs the clock until no test runs (or a box asks), at most `seconds`.
    void RunUntilIdle(int seconds = 900) {
        for (int s = 0; s < seconds && dialog_->Prompt == nullptr && dialog_->TestIsRunning();
             ++s) {
            ui_->Wait(1000);
        }
    }

    static std::string EventLine(int n) {
        const int s = CurrentTrace;
        return ce::Format("EVN2 %d,%.2f,", n,
                          static_cast<double>(EventTable.EventDistance[s][n]) * 1000.0);
    }
};

TEST_F(MainDialogTextCommands, LdRunsATestWhoseTraceAndEventsTheQueriesReport) {
    StartOnOtdr();
    EXPECT_EQ(Ask("STP 0,32000,0,1000,0"), "ANS0\r\n");
    EXPECT_EQ(Ask("ALA 0,2"), "ANS0\r\n");
    EXPECT_EQ(Ask("LD 1"), "ANS0\r\n");
    RunUntilIdle();
    ASSERT_EQ(dialog_->Prompt, nullptr);
    EXPECT_EQ(Ask("LD?"), "LD 0\r\n");

    const int count = EventTable.EventCount[CurrentTrace];
    ASSERT_GT(count, 1) << "the default fibre has events";
    EXPECT_EQ(Ask("AUT?").rfind(ce::Format("AUT %d,", count), 0), 0u);
    for (int n = 0; n < count; ++n) {
        EXPECT_EQ(Ask(ce::Format("EVN2? %d", n)).rfind(EventLine(n), 0), 0u) << n;
    }
    const std::string block = Ask("DAT?");
    ASSERT_EQ(block.size(), 4u + 2u * 16384u);
    for (size_t k : {size_t{0}, size_t{4000}, size_t{16383}}) {
        const uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(block[4 + 2 * k]) << 8 |
                                                 static_cast<uint8_t>(block[5 + 2 * k]));
        EXPECT_EQ(v, TraceSamples[CurrentTrace][k]) << k;
    }
}

// After a file load the engine holds no events (or another trace's): the queries report the
// loaded trace's own events.
TEST_F(MainDialogTextCommands, QueriesReportALoadedFile) {
    StartOnOtdr();
    Ask("STP 0,32000,0,1000,0");
    Ask("ALA 0,2");
    Ask("LD 1");
    RunUntilIdle();
    ASSERT_GT(EventTable.EventCount[0], 1);
    ASSERT_TRUE(dialog_->SaveTraceFile("REMOTE", 0, 0));
    const auto measured = EventTable;
    const TraceSlot trace = TraceSamples[0];

    EXPECT_EQ(Ask("INI"), "ANS0\r\n");
    EXPECT_EQ(EventTable.EventCount[0], 0);
    EXPECT_EQ(Ask("DAT?"), "ANS2\r\n");
    dialog_->Analyzer->ClearEvents();
    ui_->OnUi([&] {
        ASSERT_EQ(dialog_->LoadTraceFile(TraceStorageRoot(kStorageInternal) + "REMOTE.sor"), 0);
        dialog_->ApplyLoadedTrace(dialog_->LoadedFiles.fileKind);
    });
    ASSERT_EQ(EventTable.EventCount[0], measured.EventCount[0]);
    EXPECT_EQ(TraceSamples[0], trace);
    const int last = EventTable.EventCount[0] - 1;
    EXPECT_EQ(Ask(ce::Format("EVN2? %d", last)).rfind(EventLine(last), 0), 0u);
    EXPECT_EQ(Ask("MKDR?"),
              ce::Format("MKDR 0.00,%.2f\r\n",
                         static_cast<double>(EventTable.EventDistance[0][last]) * 1000.0));
    const std::string block = Ask("DAT?");
    ASSERT_EQ(block.size(), 4u + 2u * 16384u);
    EXPECT_EQ(static_cast<uint8_t>(block[4 + 2 * 100]) << 8 |
                  static_cast<uint8_t>(block[5 + 2 * 100]),
              trace[100]);
}

// A refused start opens no box on the instrument: the client that asked learns it from ERR?.
TEST_F(MainDialogTextCommands, ARefusedStartIsReportedToItsClient) {
    dev::BoardOptions options;
    options.faults.openFails = true;
    Start({}, options);
    ui_->Key(ui::kKeySoft1);
    ASSERT_EQ(HardwareOpen, 0);
    EXPECT_EQ(Ask("LD 1"), "ANS0\r\n");
    EXPECT_EQ(dialog_->Prompt, nullptr);
    EXPECT_EQ(Ask("ERR?", kClient + 1), "ERR 0\r\n");
    EXPECT_EQ(Ask("ERR?"), ce::Format("ERR %d\r\n", kRemoteDeviceInitFailed));
    EXPECT_EQ(Ask("ERR?"), "ERR 0\r\n");

    // The Test key still shows its box.
    ui_->Key(ui::kKeyTest);
    EXPECT_NE(dialog_->Prompt, nullptr);
}

TEST_F(MainDialogTextCommands, LightInTheFibreFailsWithoutABox) {
    dev::BoardOptions options;
    options.liveLight = true;
    Start({}, options);
    ui_->Key(ui::kKeySoft1);
    Ask("STP 1,8000,0,100,0"); // an automatic test checks the fibre first
    EXPECT_EQ(Ask("LD 1"), "ANS0\r\n");
    RunUntilIdle(60);
    EXPECT_EQ(dialog_->Prompt, nullptr);
    EXPECT_FALSE(dialog_->TestIsRunning());
    EXPECT_EQ(Ask("ERR?"), ce::Format("ERR %d\r\n", kRemoteLiveFibre));
}

// While an automatic test prepares, TestRunning is still 0: the one busy test counts it, so a
// setting is refused and a second "LD 1" does not stop the test.
TEST_F(MainDialogTextCommands, AnAutomaticTestIsBusyFromItsStart) {
    StartOnOtdr();
    EXPECT_EQ(Ask("STP 1,8000,0,100,0"), "ANS0\r\n");
    EXPECT_EQ(TestParameters.MeasureMode, kModeAutomatic);
    EXPECT_EQ(Ask("LD 1"), "ANS0\r\n");
    ASSERT_TRUE(dialog_->TestIsRunning());
    EXPECT_EQ(Ask("WLS 1550"), "ANS40\r\n");
    EXPECT_EQ(Ask("LD 1"), "ANS0\r\n");
    EXPECT_TRUE(dialog_->TestIsRunning());
    EXPECT_EQ(Ask("STATUS?"), "STATUS 1\r\n");
    EXPECT_EQ(Ask("LD 0"), "ANS0\r\n");
    EXPECT_FALSE(dialog_->TestIsRunning());
}

} // namespace
