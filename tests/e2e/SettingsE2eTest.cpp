#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "settings/InstrumentSettings.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsLayouts.h"
#include "support/ProgramRun.h"
#include "support/TestDataFolder.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The settings pages used as a user uses them: keys and taps on the built program, then a
// restart in the same data folder to see what was kept.
namespace {

class SettingsProgram : public testing::Test {
protected:
    std::string Data() const { return folder_.path() + "/data"; }
    std::string Settings(const char* file) const { return Data() + "/Userflash/APP/" + file; }

    // Runs the program over `script` (one command a line) and returns the dump it took at the
    // end, empty when it ended before it.
    std::string Run(const std::string& script) {
        const std::string dump = folder_.path() + "/dump" + std::to_string(runs_++) + ".txt";
        const std::string path = folder_.path() + "/script.txt";
        std::ofstream(path) << script << "dump " << dump << "\nquit\n";
        const ProgramRun run = RunProgramWith("--headless --virtual-time --data " + Quote(Data()) +
                                                  " --script " + Quote(path),
                                              folder_.path() + "/stderr.txt");
        EXPECT_EQ(run.status, 0) << run.stderrText;
        return ReadText(dump);
    }

    static bool Has(const std::string& dump, const std::string& line) {
        return dump.find(line) != std::string::npos;
    }

    OtdrConfigRecord StoredConfig() const {
        const std::string bytes = ReadText(Settings("otdr.cfg"));
        OtdrConfigRecord record;
        EXPECT_TRUE(ParseOtdrConfig(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), record));
        return record;
    }

    TestDataFolder folder_;
    int runs_ = 0;
};

// The main menu's second page and its system key; the soft keys then choose the page.
constexpr const char* kSystemScreen = "key F6\nkey F5\n";

} // namespace

TEST_F(SettingsProgram, AveragingCountTypedOnTheKeypadIsKept) {
    // The OTDR screen, its settings, row 4, into the field; Enter opens the keypad, whose
    // BackSpace, "2" and "0" are tapped before OK; the page's soft key confirms.
    const std::string dump = Run("key F1\nkey F2\nkey F10\nkey F10\nkey F10\nkey F10\nkey F12\n"
                                 "key F7\ntap 374 433\ntap 296 349\ntap 400 391\nkey F7\nkey F1\n");
    EXPECT_TRUE(Has(dump, "settings_row 4 \"  平均次数            20\"")) << dump.substr(0, 2000);
    EXPECT_EQ(StoredConfig().Params.AverageCount, 20) << "written when confirmed";
    const std::string again = Run("");
    EXPECT_TRUE(Has(again, " average 20 ")) << again.substr(0, 600);
}

TEST_F(SettingsProgram, PassThresholdsSetByTapsAreKeptAndCancelLeavesThem) {
    // The event map's panel: a tap on the seventh splice cell, then OK.
    Run("key F5\nkey F4\ntap 300 125\nkey F7\n");
    EXPECT_FLOAT_EQ(StoredConfig().Params.SpliceLossThreshold, 0.14f);
    // A tap, then Back: nothing changes.
    const std::string dump = Run("key F5\nkey F4\ntap 450 125\nkey F8\n");
    EXPECT_TRUE(Has(dump, " splice 0.14 ")) << dump.substr(0, 600);
    EXPECT_TRUE(Has(dump, "page pass_threshold visible 0 splice 0.340"));
    EXPECT_FLOAT_EQ(StoredConfig().Params.SpliceLossThreshold, 0.14f);
}

TEST_F(SettingsProgram, WholeLengthCalibrationIsWrittenForEveryRange) {
    // OK held on the file menu opens the entry; the marker key moves to the whole length;
    // Del over the selected value, "5", "0", OK.
    Run("key F1\nkey F4\nhold F7 45\nkey F16\ntap 378 246\ntap 378 142\ntap 378 194\nkey F7\n");
    const std::string bytes = ReadText(Settings("WholeLength.cfg"));
    ASSERT_EQ(bytes.size(), kWholeLengthFileSize);
    for (int range = 0; range < kRangeIndexCount; ++range) {
        double v = 0;
        std::memcpy(&v, bytes.data() + sizeof(double) * (kRangeIndexCount * 1 + range), sizeof v);
        EXPECT_EQ(v, 50.0) << "1310 nm, range " << range;
    }
    double other = 0;
    std::memcpy(&other, bytes.data(), sizeof other);
    EXPECT_EQ(other, kNewWholeLength) << "the other wavelengths keep theirs";
}

TEST_F(SettingsProgram, BacklightAndLanguageAreKept) {
    // The system settings page: a tap on the slider's left end focuses the backlight; left
    // goes to the language, whose next entry is English.
    const std::string dump =
        Run(std::string(kSystemScreen) + "key F2\ntap 152 255\nkey F11\nkey F10\n");
    EXPECT_TRUE(Has(dump, " backlight 1 ")) << dump.substr(0, 600);
    EXPECT_TRUE(Has(dump, "settings language 1 "));
    const std::string again = Run("");
    EXPECT_TRUE(Has(again, "settings language 1 ")) << again.substr(0, 600);
    EXPECT_TRUE(Has(again, " backlight 1 "));
}

TEST_F(SettingsProgram, PowerOffFollowsTheChosenIdleTime) {
    // A stored time that is no choice means the next longer one, here 15 minutes.
    ASSERT_TRUE(ce::SetDataRoot(Data()));
    ASSERT_TRUE(ce::CreateDirectory("\\Userflash\\APP\\"));
    AutoPowerOffTime = 5;
    ASSERT_TRUE(SaveOtdrConfig());
    AutoPowerOffTime = 0;
    const std::string idle = Run("wait 800000\n");
    EXPECT_TRUE(Has(idle, " power_off 900 ")) << idle.substr(0, 600);
    EXPECT_EQ(Run("wait 1000000\n"), "") << "switched off before the dump";
}

TEST_F(SettingsProgram, HelpTopicsAndDeviceInformation) {
    const std::string help =
        Run(std::string(kSystemScreen) + "key F3\nkey F10\nkey F10\nkey F12\n");
    EXPECT_TRUE(Has(help, "page help page 3 selected 3 marker 0")) << help.substr(0, 1500);
    EXPECT_TRUE(Has(help, "help_text \"1) 在主界面下点击【光功率计】"));
    const std::string next =
        Run(std::string(kSystemScreen) + "key F3\nkey F12\nkey F12\nkey F11\n");
    EXPECT_TRUE(Has(next, "page help page 1 selected 1"));

    // The instrument's own module file: two wavelengths.
    const std::string info = Run(kSystemScreen);
    EXPECT_TRUE(Has(info, "device_info wavelengths \"1310 nm\" \"1550 nm\"\n"))
        << info.substr(0, 1500);
    EXPECT_TRUE(Has(info, "device_info host \"A1000001\" module \"2208\""));
}
