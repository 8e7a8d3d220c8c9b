#include "app/Globals.h"
#include "platform/ce/Format.h"
#include "platform/ce/LocalTime.h"
#include "remote/TextCommandTable.h"
#include "settings/CalibrationTables.h"
#include "settings/TestParameters.h"

// The test start and stop, the clock, the device information, the network settings, the last
// error and the restart.

namespace {

constexpr int64_t kFirstYear = 2000;
constexpr int64_t kLastYear = 2098;
constexpr size_t kDateFields = 6;
constexpr size_t kNetworkFields = 4;

bool Fits(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

} // namespace

bool IsValidDateTime(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                     int64_t second) {
    if (year < kFirstYear || year > kLastYear) {
        return false;
    }
    for (int64_t v : {month, day, hour, minute, second}) {
        if (!Fits(v)) {
            return false;
        }
    }
    return ce::IsValidCalendarTime(static_cast<int>(year), static_cast<int>(month),
                                   static_cast<int>(day), static_cast<int>(hour),
                                   static_cast<int>(minute), static_cast<int>(second));
}

namespace text_commands {

TextReply SetDate(TextCommandContext& c) {
    const std::vector<std::string_view> f = c.Arguments();
    std::array<int64_t, kDateFields> v{};
    for (size_t i = 0; i < kDateFields; ++i) {
        v[i] = ArgumentInteger(f[i]);
    }
    if (!IsValidDateTime(v[0], v[1], v[2], v[3], v[4], v[5])) {
        return CodeReply(kAnsRefused);
    }
    if (c.host.TestIsRunning()) {
        return CodeReply(kAnsBusy);
    }
    ce::SystemTime t;
    t.year = static_cast<int>(v[0]);
    t.month = static_cast<int>(v[1]);
    t.day = static_cast<int>(v[2]);
    t.hour = static_cast<int>(v[3]);
    t.minute = static_cast<int>(v[4]);
    t.second = static_cast<int>(v[5]);
    return CodeReply(ce::SetLocalTime(t) ? kAnsOk : kAnsRefused);
}

TextReply QueryDate(TextCommandContext&) {
    const ce::SystemTime t = ce::GetLocalTime();
    return LineReply(ce::Format("DATE2 %d,%d,%d,%d,%d,%d\r\n", t.year, t.month, t.day, t.hour,
                                t.minute, t.second));
}

TextReply QueryError(TextCommandContext& c) {
    TextSession& s = c.session;
    const int32_t code = s.pendingTestFailure != kAnsOk ? s.pendingTestFailure : s.lastError;
    s.pendingTestFailure = kAnsOk;
    return LineReply(ce::Format("ERR %d\r\n", code));
}

TextReply SetTestRunning(TextCommandContext& c) {
    const int64_t wanted = ArgumentInteger(c.Argument());
    if (wanted != 0 && wanted != 1) {
        return CodeReply(kAnsRefused);
    }
    // Asking for the state the test is already in does nothing.
    if (c.host.TestIsRunning() != (wanted == 1)) {
        c.host.ToggleTest(c.connection);
    }
    return CodeReply(kAnsOk);
}

TextReply QueryTestRunning(TextCommandContext& c) {
    return LineReply(ce::Format("LD %d\r\n", c.host.TestIsRunning() ? 1 : 0));
}

TextReply QueryStatus(TextCommandContext& c) {
    return LineReply(ce::Format("STATUS %d\r\n", c.host.TestIsRunning() ? 1 : 0));
}

TextReply QueryDeviceInfo(TextCommandContext&) {
    std::string calibration;
    for (uint16_t entry : BoardCalibrationTable) {
        calibration += ce::Format("%X", entry);
    }
    return LineReply(ce::Format("MINF TALMIR,OTDR-%d,V%s,20180520,V%s,20180520,20180520,%s\r\n",
                                ModelCode, SystemVersionText.c_str(), SoftwareVersionText.c_str(),
                                calibration.c_str()));
}

TextReply SetNetwork(TextCommandContext& c) {
    const std::vector<std::string_view> f = c.Arguments();
    if (f.size() != kNetworkFields) {
        return CodeReply(kAnsRefused);
    }
    const int64_t port = ArgumentInteger(f[1]);
    NetworkSettingsText settings;
    settings.address = std::string(f[0]);
    settings.port = IsValidRemotePort(port) ? static_cast<int32_t>(port) : 0;
    settings.mask = std::string(f[2]);
    settings.gateway = std::string(ArgumentText(f[3]));
    return CodeReply(c.host.SaveNetworkSettings(settings) ? kAnsOk : kAnsNetworkRejected);
}

TextReply QueryNetwork(TextCommandContext& c) {
    NetworkSettingsText s;
    if (c.host.ReadTcpipRegistry(&s) != TcpipReadResult::Read) {
        return CodeReply(kAnsNetworkUnread);
    }
    return LineReply(ce::Format("NET %s,%d,%s,%s\r\n", s.address.c_str(), s.port, s.mask.c_str(),
                                s.gateway.c_str()));
}

TextReply Restart(TextCommandContext& c) {
    c.host.Restart();
    TextReply none;
    none.silent = true;
    return none;
}

} // namespace text_commands
