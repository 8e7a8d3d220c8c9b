/*
 * Checks the text commands that change measurement settings, by sending a command and then looking
 * at its reply, the query that reads it back and the globals behind both. The pulse and
 * attenuation tables are tested by direct calls, as their rows depend on range, class, wavelength
 * and module together. Several tests send commands in sequence, and later expectations rest on
 * what earlier ones left behind.
 */
#include "TextFixture.h"
#include "settings/ModuleTypes.h"

namespace {

using TextSettings = TextCommandTest;

// The first number of ALA picks how the second is read: after 1 it is four times the count, so 400
// gives 100, and after 0 it is the count itself. AVE? shows the same setting with a separate place
// for each form.
TEST_F(TextSettings, AveragingByCountAndQuarter) {
    EXPECT_EQ(Send("ALA 1,400"), "ANS0\r\n");
    EXPECT_EQ(Send("ALA?"), "ALA 1,400\r\n");
    EXPECT_EQ(Send("AVE?"), "AVE 0,0,400\r\n");
    EXPECT_EQ(TestParameters.MeasureMode, kModeAverage);
    EXPECT_EQ(TestParameters.AverageCount, 100);
    // Only the ALA command told the host of a change; the two queries did not.
    EXPECT_EQ(host_.settingsChanges, 1);

    EXPECT_EQ(Send("ALA 0,25"), "ANS0\r\n");
    EXPECT_EQ(TestParameters.AverageCount, 25);
    EXPECT_EQ(Send("AVE?"), "AVE 0,25,0\r\n");
    // The reply is ANS0 although nothing changes, so a client learns the value in force only by
    // asking.
    EXPECT_EQ(Send("ALA 0,99999"), "ANS0\r\n"); // a value out of range keeps the old one
    EXPECT_EQ(Send("ALA?"), "ALA 0,25\r\n");
    EXPECT_EQ(Send("ALA 2,7"), "ANS0\r\n"); // the fixed mode takes no value
    EXPECT_EQ(Send("ALA?"), "ALA 2,0\r\n");
    EXPECT_EQ(Send("AVE?"), "AVE 1,0,0\r\n");
    // The fixed mode sets its own count of 10 and drops the 25 from before.
    EXPECT_EQ(TestParameters.AverageCount, 10);
    EXPECT_EQ(Send("ALA 1,"), "ANS20\r\n");   // too short for its value
    EXPECT_EQ(Send("ALA 12,4"), "ANS20\r\n"); // the comma must follow one digit
}

TEST_F(TextSettings, TestSetupGivesRangeAndPulse) {
    // 8 km is range 4; the midpoint (80 + 160) / 2 = 120 is the first at least 100 ns, so the
    // nearest pulse, 80 ns (index 5), is taken.
    EXPECT_EQ(Send("STP 0,8000,0,100,0"), "ANS0\r\n");
    EXPECT_EQ(TestParameters.MeasureMode, kModeAverage);
    EXPECT_EQ(TestParameters.RangeIndex, 4);
    EXPECT_EQ(TestParameters.PulseIndex, 5);
    EXPECT_EQ(Send("STP?"), "STP 0,8000,0,80,0\r\n");
    // 121 is just past the midpoint of 120, so the choice moves on to index 6, which is 160 ns.
    EXPECT_EQ(Send("STP 0,8000,0,121,0"), "ANS0\r\n");
    EXPECT_EQ(TestParameters.PulseIndex, 6);

    // A pulse beyond what the settings page allows at a range is brought within it.
    EXPECT_EQ(Send("STP 0,500,0,20000,1"), "ANS0\r\n");
    // 500 m is range 0, where 20000 ns comes down to index 6. The reply is still ANS0, and STP?
    // shows the 160 ns really used.
    EXPECT_EQ(TestParameters.RangeIndex, 0);
    EXPECT_EQ(TestParameters.PulseIndex, 6);
    EXPECT_EQ(Send("STP?"), "STP 0,500,0,160,1\r\n");

    // The automatic test keeps range and pulse and takes the averaging count.
    EXPECT_EQ(Send("ALA 0,20"), "ANS0\r\n");
    EXPECT_EQ(Send("STP 1,256000,0,3,0"), "ANS0\r\n");
    EXPECT_EQ(TestParameters.MeasureMode, kModeAutomatic);
    // The 256000 m and 3 ns in the command are ignored: the range stays at 0 from the 500 m setup,
    // and the count of 20 comes from the ALA command before.
    EXPECT_EQ(TestParameters.RangeIndex, 0);
    EXPECT_EQ(TestParameters.AutoAverageCount, 20);
    EXPECT_EQ(RemoteAutoPulse, 1);

    // Four values instead of five are refused.
    EXPECT_EQ(Send("STP 0,8000,0,100"), "ANS20\r\n");
}

TEST_F(TextSettings, AutomaticPulseByRangeAndClass) {
    struct Case {
        uint16_t range;
        uint16_t rangeClass;
        uint16_t wavelength;
        uint16_t model;
        uint16_t pulse;
    };
    // Some rows differ in one field to show what that field decides: at range 2, class 2 and
    // module 2201, 1310 nm gives pulse 3 and 1550 nm gives pulse 4.
    const Case cases[] = {
        {0, 0, kWavelengthCode1310, 2001, 1},
        {1, 0, kWavelengthCode1310, 2001, 4},
        {1, 2, kWavelengthCode1310, 2201, 3},
        {2, 0, kWavelengthCode850, 2001, 6},
        {2, 3, kWavelengthCode1310, 2301, 2},
        {2, 2, kWavelengthCode1310, 2201, 3},
        {2, 2, kWavelengthCode1550, 2201, 4},
        {4, 2, kWavelengthCode1550, 2201, 5},
        {5, 2, kWavelengthCode1310, ModuleCode(2, 2, 8), 4},
        {5, 0, kWavelengthCode850, 2001, 10},
        {6, 0, kWavelengthCode1550, 2001, 8},
        {7, 1, kWavelengthCode1550, ModuleCode(1, 3, 8), 7},
        {7, 4, kWavelengthCode1550, 2401, 8},
        {9, 0, kWavelengthCode1550, 2001, 15},
    };
    for (const Case& c : cases) {
        // The last two values are the slot mask and a pulse of 0, since the pulse is what this
        // call works out.
        EXPECT_EQ(RemoteAutomaticPulse({c.range, c.rangeClass, c.wavelength, c.model, 1, 0}),
                  c.pulse)
            << "range " << c.range << " class " << c.rangeClass;
    }
}

// The lines are tried in order and the first that fits decides, so moving a line can change
// results for settings that also fit a later one.
TEST_F(TextSettings, AttenuationFirstMatchingLine) {
    struct Case {
        uint16_t range;
        uint16_t rangeClass;
        uint16_t wavelength;
        uint16_t model;
        uint16_t mask;
        uint16_t pulse;
        uint16_t attenuation;
    };
    // Neighbouring rows pin the pulse where the result changes: at range 4, pulse 13 gives 2 and
    // pulse 14 gives 3. Others change only the module: at range 2 and pulse 4, ModuleCode(2, 2, 8)
    // gives 4 and 2001 gives 3.
    const Case cases[] = {
        {5, 2, kWavelengthCode1310, 3202, 1, 3, 3}, // the 3202 module's first slot wins
        {5, 2, kWavelengthCode1310, 3202, 1, 6, 4},
        {0, 3, kWavelengthCode1310, 2301, 1, 1, 4},
        {2, 0, kWavelengthCode1310, ModuleCode(2, 2, 8), 1, 4, 4},
        {2, 0, kWavelengthCode1310, 2001, 1, 4, 3},
        {4, 0, kWavelengthCode1310, 2001, 1, 13, 2},
        {4, 0, kWavelengthCode1310, 2001, 1, 14, 3},
        {6, 0, kWavelengthCode1300, 2001, 1, 12, 3},
        {6, 0, kWavelengthCode1300, 2001, 1, 11, 2}, // continues as range 5
        {6, 1, kWavelengthCode1310, ModuleCode(1, 3, 9), 1, 8, 4},
        {5, 2, kWavelengthCode1310, ModuleCode(4, 2, 8), 1, 8, 3},
        {7, 0, kWavelengthCode1310, 2001, 1, 10, 2},
        {8, 0, kWavelengthCode1310, 2001, 1, 11, 0},
        {9, 0, kWavelengthCode1310, 2001, 1, 12, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            RemoteAttenuation({c.range, c.rangeClass, c.wavelength, c.model, c.mask, c.pulse}),
            c.attenuation)
            << "range " << c.range << " model " << c.model << " pulse " << c.pulse;
    }
}

TEST_F(TextSettings, WavelengthPicksItsSlotOrSlotZero) {
    EXPECT_EQ(Send("WLS 1550"), "ANS0\r\n");
    // The mask has one bit per slot, so 2 is the second slot and 1 the first.
    EXPECT_EQ(TestParameters.WavelengthMask, 2);
    EXPECT_EQ(TestParameters.WavelengthCode, kWavelengthCode1550);
    EXPECT_FLOAT_EQ(TestParameters.GroupIndexTable[kWavelengthCode1550], 1.46f);
    EXPECT_EQ(Send("WLS?"), "WLS 1550\r\n");
    // 1555 is not a wavelength the command knows, so it is refused and 1550 stays. 1625 is known
    // but not fitted, so it is accepted and falls back to the first slot.
    EXPECT_EQ(Send("WLS 1555"), "ANS20\r\n");
    EXPECT_EQ(Send("WLS?"), "WLS 1550\r\n");

    // A module without 1625 nm measures at its first slot.
    EXPECT_EQ(Send("WLS 1625"), "ANS0\r\n");
    EXPECT_EQ(TestParameters.WavelengthMask, 1);
    EXPECT_EQ(TestParameters.WavelengthCode, kWavelengthCode1310);
}

TEST_F(TextSettings, ThresholdsWithinWhatTheInstrumentKeeps) {
    EXPECT_EQ(Send("THR2 -45"), "ANS0\r\n");
    // The threshold is negative in the command and the reply but stored as a positive number.
    EXPECT_FLOAT_EQ(RemoteReflectThreshold, 45.0f);
    EXPECT_EQ(Send("THR2?"), "THR2 -45.0\r\n");
    EXPECT_FLOAT_EQ(TestParameters.ReturnLossThreshold, 45.0f);
    EXPECT_EQ(Send("THF 12.7"), "ANS0\r\n");
    // The reply drops the fraction, while the stored threshold keeps the full 12.7.
    EXPECT_EQ(Send("THF?"), "THF 12\r\n");
    EXPECT_FLOAT_EQ(TestParameters.EndLossThreshold, 12.7f);
    EXPECT_EQ(Send("THS 0.35"), "ANS0\r\n");
    EXPECT_EQ(Send("THS?"), "THS 0.35\r\n");
    EXPECT_FLOAT_EQ(TestParameters.EventLossThreshold, 0.35f);

    // Values the apply or the next start would silently replace are refused instead.
    for (const char* refused : {"THR2 5", "THR2 62", "THF 50", "THF 0.5", "THS 10", "THS 0.001"}) {
        EXPECT_EQ(Send(refused), "ANS20\r\n") << refused;
    }
    // A refused value must leave the earlier one in place, not a default or a clamped number.
    EXPECT_FLOAT_EQ(TestParameters.ReturnLossThreshold, 45.0f);
    EXPECT_FLOAT_EQ(TestParameters.EndLossThreshold, 12.7f);
    EXPECT_FLOAT_EQ(TestParameters.EventLossThreshold, 0.35f);
}

TEST_F(TextSettings, StoredOnlySettings) {
    EXPECT_EQ(Send("BSL2 -60.5"), "ANS0\r\n");
    EXPECT_EQ(Send("BSL2?"), "BSL2 -60.50\r\n");
    // A BSL2 value out of range answers ANS60, while CONNTM and IOR answer ANS20 for theirs.
    EXPECT_EQ(Send("BSL2 -30"), "ANS60\r\n");
    EXPECT_EQ(Send("CONNTM 7200"), "ANS0\r\n");
    EXPECT_EQ(Send("CONNTM 7201"), "ANS20\r\n");
    EXPECT_EQ(Send("CONNTM?"), "CONNTM 7200\r\n");
    EXPECT_EQ(Send("IOR?"), "IOR 1.460000\r\n");
    EXPECT_EQ(Send("IOR 1.9"), "ANS20\r\n");
    // Neither BSL2 nor CONNTM reports a settings change to the host.
    EXPECT_EQ(host_.settingsChanges, 0);
}

TEST_F(TextSettings, DownloadModeAndUpload) {
    // The answer depends on the download mode: ANS22 before DLMODE 1 is sent, ANS81 after it. The
    // text behind DWNLD makes no difference here.
    EXPECT_EQ(Send("DWNLD x"), "ANS22\r\n");
    EXPECT_EQ(Send("DLMODE 1\r\n"), "ANS20\r\n"); // the digit must end the text
    EXPECT_EQ(Send("DLMODE 2"), "ANS20\r\n");
    EXPECT_EQ(Send("DLMODE 1"), "ANS0\r\n");
    EXPECT_EQ(Send("DLMODE?"), "DLMODE 1\r\n");
    EXPECT_EQ(Send("DWNLD anything"), "ANS81\r\n");
    EXPECT_EQ(Send("DWNLD?"), "DWNLD 3\r\n");
    EXPECT_EQ(Send("ERR?"), "ERR 0\r\n");

    // Eight hex digits give the size, then each pair of hex digits is one byte, in either case.
    // Fewer bytes than announced are accepted, so size and count have to be kept apart: 3
    // announced, 2 received.
    EXPECT_EQ(Send("SETFILE 00000003A1b2"), "ANS0\r\n");
    EXPECT_EQ(RemoteUploadSize, 3);
    EXPECT_EQ(RemoteUploadCount, 2); // two pairs arrived
    EXPECT_EQ(RemoteUploadBuffer[0], 0xA1);
    EXPECT_EQ(RemoteUploadBuffer[1], 0xB2);
    EXPECT_EQ(Send("SETFILE 0007A121"), "ANS20\r\n"); // 500001 bytes is too many
    // The refusal also clears the size of 3 left by the upload before.
    EXPECT_EQ(RemoteUploadSize, 0);
    // Read as a signed 32-bit number this would be -1 and slip under an upper limit.
    EXPECT_EQ(Send("SETFILE FFFFFFFF"), "ANS20\r\n");
    EXPECT_EQ(Send("SETFILE 0001"), "ANS20\r\n");
}

TEST_F(TextSettings, InitialiseClearsTheTraces) {
    FillSignal();
    // Set by hand, so that the 0 below shows the events were cleared together with the traces.
    EventTable.EventCount[0] = 3;
    EXPECT_EQ(Send("INI"), "ANS0\r\n");
    EXPECT_EQ(host_.clears, 1);
    EXPECT_EQ(EventTable.EventCount[0], 0);
    host_.running = true;
    EXPECT_EQ(Send("INI\r\n"), "ANS40\r\n");
    EXPECT_EQ(host_.clears, 1);
}

} // namespace
