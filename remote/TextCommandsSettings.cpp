#include "platform/ce/Format.h"
#include "remote/TextCommandTable.h"
#include "remote/TextProtocolSettings.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <array>
#include <cmath>

// The set and query commands of the protocol settings, and the upload.

namespace {

constexpr int32_t kFixedAveraging = 2;
constexpr int64_t kMaxAveragingValue = 9999;
constexpr size_t kAveragingDigit = 4; // "ALA m,n"
constexpr size_t kAveragingValue = 6;
constexpr double kBackscatterMin = -90.0;
constexpr double kBackscatterMax = -40.0;
constexpr int64_t kMaxConnectTimeout = 7200;
constexpr size_t kDownloadModeDigit = 7; // "DLMODE d"
constexpr int32_t kDownloading = 3;
constexpr std::array<int32_t, 5> kRemoteWavelengthsNm = {1310, 1490, 1550, 1625, 1650};
constexpr size_t kUploadSizeAt = 8; // "SETFILE ssssssss" then the data
constexpr size_t kUploadSizeDigits = 8;
constexpr size_t kUploadDataAt = kUploadSizeAt + kUploadSizeDigits;
constexpr uint32_t kMaxUploadSize = kRemoteUploadBufferBytes;

TextReply Applied(TextCommandContext& c) {
    ApplyRemoteTestSettings();
    c.host.TestSettingsChanged();
    return CodeReply(kAnsOk);
}

bool IsZeroOrOne(int64_t v) {
    return v == 0 || v == 1;
}

int32_t ZeroOrOne(int64_t v) {
    return v == 1 ? 1 : 0;
}

int32_t Narrow(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

// A threshold command: the decimal argument, refused unless `accept` holds for it.
template <typename Accept>
std::optional<double> Decimal(const TextCommandContext& c, Accept accept) {
    const std::optional<double> v = ArgumentNumber(c.Argument());
    if (!v || !accept(*v)) {
        return std::nullopt;
    }
    return v;
}

} // namespace

namespace text_commands {

TextReply SetAveraging(TextCommandContext& c) {
    const char digit = c.At(kAveragingDigit);
    if (digit >= '0' && digit <= '2') {
        RemoteAveragingMode = digit - '0';
    }
    const int64_t value = ArgumentInteger(c.From(kAveragingValue));
    if (RemoteAveragingMode != kFixedAveraging && value >= 1 && value <= kMaxAveragingValue) {
        RemoteAveragingValue = static_cast<int32_t>(value);
    } else if (RemoteAveragingMode == kFixedAveraging) {
        RemoteAveragingValue = 0;
    }
    return Applied(c);
}

TextReply QueryAveraging(TextCommandContext&) {
    return LineReply(ce::Format("ALA %d,%d\r\n", RemoteAveragingMode, RemoteAveragingValue));
}

TextReply QueryAveragingKind(TextCommandContext&) {
    const int32_t v = RemoteAveragingValue;
    switch (RemoteAveragingMode) {
    case 0:
        return LineReply(ce::Format("AVE 0,%d,0\r\n", v));
    case 1:
        return LineReply(ce::Format("AVE 0,0,%d\r\n", v));
    default:
        return LineReply("AVE 1,0,0\r\n");
    }
}

TextReply SetAvgSwitch(TextCommandContext& c) {
    const int64_t v = ArgumentInteger(c.Argument());
    if (!IsZeroOrOne(v)) {
        return CodeReply(kAnsValueOutOfRange);
    }
    RemoteAvgSwitch = static_cast<int32_t>(v);
    return Applied(c);
}

TextReply QueryAvgSwitch(TextCommandContext&) {
    return LineReply(ce::Format("AVG %d\r\n", RemoteAvgSwitch));
}

TextReply SetBackscatter(TextCommandContext& c) {
    const auto v =
        Decimal(c, [](double dB) { return dB >= kBackscatterMin && dB <= kBackscatterMax; });
    if (!v) {
        return CodeReply(kAnsValueOutOfRange);
    }
    RemoteBackscatter = static_cast<float>(*v);
    return CodeReply(kAnsOk);
}

TextReply QueryBackscatter(TextCommandContext&) {
    return LineReply(ce::Format("BSL2 %.2f\r\n", static_cast<double>(RemoteBackscatter)));
}

TextReply SetConnectTimeout(TextCommandContext& c) {
    const int64_t v = ArgumentInteger(c.Argument());
    if (v < 1 || v > kMaxConnectTimeout) {
        return CodeReply(kAnsRefused);
    }
    RemoteConnectTimeout = static_cast<int32_t>(v);
    return CodeReply(kAnsOk);
}

TextReply QueryConnectTimeout(TextCommandContext&) {
    return LineReply(ce::Format("CONNTM %d\r\n", RemoteConnectTimeout));
}

TextReply SetDownloadMode(TextCommandContext& c) {
    const char digit = c.At(kDownloadModeDigit);
    if (digit != '0' && digit != '1') {
        return CodeReply(kAnsRefused);
    }
    RemoteDownloadMode = digit - '0';
    return CodeReply(kAnsOk);
}

TextReply QueryDownloadMode(TextCommandContext&) {
    return LineReply(ce::Format("DLMODE %d\r\n", RemoteDownloadMode));
}

TextReply Download(TextCommandContext&) {
    if (RemoteDownloadMode != 1) {
        return CodeReply(kAnsNotDownloading);
    }
    RemoteDownloadState = kDownloading;
    return CodeReply(kAnsDownloading);
}

TextReply QueryDownloadState(TextCommandContext&) {
    return LineReply(ce::Format("DWNLD %d\r\n", RemoteDownloadState));
}

TextReply Initialise(TextCommandContext& c) {
    ApplyRemoteTestSettings();
    c.host.TestSettingsChanged();
    c.host.ClearTraces(); // the slot's events with every other

    return CodeReply(kAnsOk);
}

TextReply SetGroupIndex(TextCommandContext& c) {
    const auto v =
        Decimal(c, [](double n) { return n >= kRemoteGroupIndexMin && n <= kRemoteGroupIndexMax; });
    if (!v) {
        return CodeReply(kAnsRefused);
    }
    RemoteGroupIndex = *v;
    return Applied(c);
}

TextReply QueryGroupIndex(TextCommandContext&) {
    return LineReply(ce::Format("IOR %.6f\r\n", RemoteGroupIndex));
}

TextReply SetTestSetup(TextCommandContext& c) {
    const std::vector<std::string_view> f = c.Arguments();
    RemoteAutoMode = ZeroOrOne(ArgumentInteger(f[0]));
    RemoteRangeMetres = Narrow(ArgumentInteger(f[1]));
    RemoteAutoPulse = ZeroOrOne(ArgumentInteger(f[2]));
    RemotePulseNs = Narrow(ArgumentInteger(f[3]));
    RemoteTestOption = ZeroOrOne(ArgumentInteger(f[4]));
    return Applied(c);
}

TextReply QueryTestSetup(TextCommandContext&) {
    const TestParameterSet& p = TestParameters;
    const int32_t range =
        RemoteRangeMetresTable[std::min<size_t>(p.RangeIndex, kRangeIndexCount - 1)];
    const int pulse = PulseWidthNs[std::min<size_t>(p.PulseIndex, kPulseIndexCount - 1)];
    return LineReply(ce::Format("STP %d,%d,%d,%d,%d\r\n", RemoteAutoMode, range, RemoteAutoPulse,
                                pulse, SavedTestOption));
}

TextReply SetEndThreshold(TextCommandContext& c) {
    const auto v = Decimal(c, IsAcceptedRemoteEndThreshold);
    if (!v) {
        return CodeReply(kAnsRefused);
    }
    RemoteEndThreshold = static_cast<float>(*v);
    return Applied(c);
}

TextReply QueryEndThreshold(TextCommandContext&) {
    return LineReply(ce::Format("THF %d\r\n", static_cast<int>(RemoteEndThreshold)));
}

TextReply SetReflectThreshold(TextCommandContext& c) {
    const auto v =
        Decimal(c, [](double dB) { return IsAcceptedRemoteReflectThreshold(std::fabs(dB)); });
    if (!v) {
        return CodeReply(kAnsRefused);
    }
    RemoteReflectThreshold = static_cast<float>(std::fabs(*v));
    return Applied(c);
}

TextReply QueryReflectThreshold(TextCommandContext&) {
    return LineReply(ce::Format("THR2 %.1f\r\n", -static_cast<double>(RemoteReflectThreshold)));
}

TextReply SetSpliceThreshold(TextCommandContext& c) {
    const auto v = Decimal(c, IsAcceptedRemoteSpliceThreshold);
    if (!v) {
        return CodeReply(kAnsRefused);
    }
    RemoteSpliceThreshold = static_cast<float>(*v);
    return Applied(c);
}

TextReply QuerySpliceThreshold(TextCommandContext&) {
    return LineReply(ce::Format("THS %.2f\r\n", static_cast<double>(RemoteSpliceThreshold)));
}

TextReply SetWavelength(TextCommandContext& c) {
    const int64_t nm = ArgumentInteger(c.Argument());
    if (std::find(kRemoteWavelengthsNm.begin(), kRemoteWavelengthsNm.end(), nm) ==
        kRemoteWavelengthsNm.end()) {
        return CodeReply(kAnsRefused);
    }
    RemoteWavelengthNm = static_cast<int32_t>(nm);
    return Applied(c);
}

TextReply QueryWavelength(TextCommandContext&) {
    return LineReply(ce::Format("WLS %d\r\n", RemoteWavelengthNm));
}

TextReply Upload(TextCommandContext& c) {
    uint32_t declared = 0;
    for (size_t i = 0; i < kUploadSizeDigits; ++i) {
        declared = declared * 16 + static_cast<uint32_t>(HexDigit(c.At(kUploadSizeAt + i)));
    }
    if (declared < 1 || declared > kMaxUploadSize) {
        RemoteUploadSize = 0;
        RemoteUploadCount = 0;
        return CodeReply(kAnsRefused);
    }
    const auto size = static_cast<int32_t>(declared);
    RemoteUploadSize = size;
    const std::string_view data = c.From(kUploadDataAt);
    const int32_t count = std::min<int32_t>(size, static_cast<int32_t>(data.size() / 2));
    for (int32_t k = 0; k < count; ++k) {
        const size_t at = 2 * static_cast<size_t>(k);
        RemoteUploadBuffer[static_cast<size_t>(k)] =
            static_cast<uint8_t>(HexDigit(data[at]) * 16 + HexDigit(data[at + 1]));
    }
    RemoteUploadCount = count;
    return CodeReply(kAnsOk);
}

} // namespace text_commands
