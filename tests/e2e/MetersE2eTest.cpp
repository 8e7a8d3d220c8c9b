#include "support/ProgramRun.h"
#include "support/TestDataFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The meter modes of the built program, driven by a script over the simulated port.
namespace {

ProgramRun RunProgram(const TestDataFolder& folder, const std::string& arguments) {
    return RunProgramWith("--headless --virtual-time --data " + Quote(folder.path() + "/data") +
                              " " + arguments,
                          folder.path() + "/stderr.txt");
}

// The dump's lines by their first word and, for the page text lines, their id:
// "power_meter_text 1129" -> "-13.0".
std::map<std::string, std::string> DumpLines(const std::string& text) {
    std::map<std::string, std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key.size() > 5 && key.compare(key.size() - 5, 5, "_text") == 0) {
            std::string id;
            words >> id;
            key += " " + id;
        }
        std::string rest;
        std::getline(words, rest);
        lines[key] = rest.empty() ? rest : rest.substr(1);
    }
    return lines;
}

class MetersE2e : public testing::Test {
protected:
    // Runs the script; `%` in it stands for the folder.
    void Run(std::string script) {
        for (size_t at = script.find('%'); at != std::string::npos; at = script.find('%')) {
            script.replace(at, 1, folder_.path());
        }
        WriteText(folder_.path() + "/script.txt", script);
        const ProgramRun run =
            RunProgram(folder_, "--script " + Quote(folder_.path() + "/script.txt"));
        ASSERT_EQ(run.status, 0) << run.stderrText;
    }
    std::map<std::string, std::string> Dump(const std::string& name) {
        return DumpLines(ReadText(folder_.path() + "/" + name));
    }

    TestDataFolder folder_;
};

TEST_F(MetersE2e, PowerMeterZeroesReadsAndRanges) {
    // Power meter, Setup, zero with the port dark; then readings; then stray light on a zero.
    Run("optical dark\nkey F4\nkey F15\nkey F1\nwait 5000\ndump %/zero.txt\nkey F5\n"
        "optical inject -13.0 1310\nkey F1\nwait 1000\ndump %/read.txt\n"
        "optical inject -33.0 1310\nwait 2000\ndump %/weak.txt\nkey F1\n"
        "optical dark\noptical stray 2000\nkey F15\nkey F1\nwait 5000\ndump %/stray.txt\n"
        "key F7\nkey F5\nkey F5\nwait 500\ndump %/left.txt\nquit\n");
    const auto zero = Dump("zero.txt");
    EXPECT_EQ(zero.at("screen_code"), "0x4300");
    const std::string offsets = zero.at("meter_zero_offsets");
    EXPECT_NE(offsets, "0 0 0 0 0 0 0 0");

    const auto read = Dump("read.txt");
    EXPECT_EQ(read.at("power_meter_text 1129"), "-13.0");
    EXPECT_EQ(read.at("power_meter_text 1032"), "50.1");
    EXPECT_EQ(read.at("power_meter_text 1034"), "uW");
    EXPECT_NE(read.at("meter").find("gain_range 4 "), std::string::npos) << read.at("meter");

    const auto weak = Dump("weak.txt");
    EXPECT_EQ(weak.at("power_meter_text 1129"), "-33.0");
    EXPECT_NE(weak.at("meter").find("gain_range 6 "), std::string::npos) << weak.at("meter");

    // The stray light's zero failed with its message and kept the first zero's offsets.
    const auto stray = Dump("stray.txt");
    EXPECT_EQ(stray.at("message_box"), "18");
    EXPECT_EQ(stray.at("meter_zero_offsets"), offsets);

    // Leaving the meter parked the detector and switched its front end off.
    const auto left = Dump("left.txt");
    EXPECT_EQ(left.at("screen_code"), "0x0000");
    EXPECT_NE(left.at("board").find("receiver 0x0000 control 0x0000 opm_gain 0x007F"),
              std::string::npos)
        << left.at("board");
}

TEST_F(MetersE2e, LightSourceAndLossTestOverAPatchCord) {
    // Zero first; the light source lit and dark by its key; the loss test over a 3.5 dB patch
    // against a reference through the 0.5 dB cord.
    Run("optical dark\nkey F4\nkey F15\nkey F1\nwait 5000\nkey F5\nkey F5\n"
        "optical loopback 0.5\nkey F2\nkey F1\ndump %/lit.txt\nkey F1\ndump %/dark.txt\nkey F5\n"
        "key F6\nkey F3\nkey F1\nwait 1000\nkey F3\nwait 100\ndump %/ref.txt\n"
        "optical loopback 4.0\nwait 1000\ndump %/loss.txt\nkey F5\ndump %/left.txt\nquit\n");
    EXPECT_NE(Dump("lit.txt").at("board").find("laser 0x00D0"), std::string::npos);
    EXPECT_EQ(Dump("lit.txt").at("source"), "lit 1 0 0 0");
    EXPECT_NE(Dump("dark.txt").at("board").find("laser 0x0000"), std::string::npos);

    const auto ref = Dump("ref.txt");
    EXPECT_EQ(ref.at("loss_test_text 1272"), "-5.50 dBm");
    EXPECT_EQ(ref.at("loss_test_text 1271"), "0.00 dB");
    EXPECT_EQ(Dump("loss.txt").at("loss_test_text 1271"), "-3.50 dB");
    const auto left = Dump("left.txt");
    EXPECT_NE(left.at("board").find("laser 0x0000 receiver 0x0000"), std::string::npos)
        << left.at("board");
}

TEST_F(MetersE2e, FaultLocatorIsDarkAfterItsPage) {
    Run("key F3\nkey F3\nwait 100\ndump %/blink.txt\nkey F5\nwait 600\ndump %/left.txt\nquit\n");
    EXPECT_EQ(Dump("blink.txt").at("vfl"), "mode 2 blinking 1 indicator 1");
    EXPECT_EQ(Dump("left.txt").at("vfl"), "mode 0 blinking 0 indicator 0");
    EXPECT_NE(Dump("left.txt").at("board").find("vfl_line 0"), std::string::npos);
}

} // namespace
