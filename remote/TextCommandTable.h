#pragma once

#include "remote/TextCommandHost.h"
#include "remote/TextCommandParser.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The keywords of the text protocol: one table of keyword, form, case, busy and signal rules,
// argument rule and handler, in the order of recognition within each first letter.

// Reply codes ("ANS%d\r\n"), also what "ERR?" reports after them.
inline constexpr int32_t kAnsOk = 0;
inline constexpr int32_t kAnsNoSuchEvent = 1;
inline constexpr int32_t kAnsNoSignal = 2;
inline constexpr int32_t kAnsUnknownS = 18;
inline constexpr int32_t kAnsUnknownLetter = 19;
inline constexpr int32_t kAnsRefused = 20; // unknown keyword, wrong arguments, out of range
inline constexpr int32_t kAnsNotDownloading = 22;
inline constexpr int32_t kAnsBusy = 40;
inline constexpr int32_t kAnsNetworkUnread = 42;
inline constexpr int32_t kAnsNetworkRejected = 43;
inline constexpr int32_t kAnsValueOutOfRange = 60;
inline constexpr int32_t kAnsDownloading = 81;

// What goes back: exactly `bytes` (a code line, a text line or a trace block) and the error
// it leaves for "ERR?" (0 for every reply that is not a code line). `silent`: nothing is sent
// and the error is left as it was.
struct TextReply {
    std::string bytes;
    int32_t code = kAnsOk;
    bool silent = false;
};

TextReply CodeReply(int32_t code);
TextReply LineReply(std::string line);

// The per-connection state of the protocol.
struct TextSession {
    int32_t lastError = kAnsOk;
    // A failure of a test this connection started, kept until "ERR?" reports it.
    int32_t pendingTestFailure = kAnsOk;
};

struct TextCommandContext {
    TextCommandText command;
    size_t keywordLength = 0; // of the matched keyword
    TextCommandHost& host;
    TextConnectionId connection = 0;
    TextSession& session;

    size_t P() const { return command.prompt; }
    size_t Length() const { return command.text.size(); }
    // The character at a position counted from P, or 0 past the end.
    char At(size_t fromP) const;
    // Everything after the keyword's blank (set forms and prefixes ending in a blank).
    std::string_view Argument() const;
    // The text from a position counted from P.
    std::string_view From(size_t fromP) const;
    std::vector<std::string_view> Arguments() const;
};

using TextHandler = TextReply (*)(TextCommandContext&);

// When a command answers "ANS40" while a test runs.
enum class BusyRule : uint8_t {
    No,
    First,          // before anything else is checked
    AfterArguments, // after the argument rule (and a first signal test)
    InHandler,      // after checks only the handler makes
};

// When a command answers "ANS2" while the current trace holds no signal.
enum class SignalRule : uint8_t { None, First, AfterArguments };

// Checks on the text the table itself makes ("ANS20" when one fails); -1 leaves one out.
// Positions and lengths count from P.
struct TextArgumentRule {
    int16_t commas = -1;      // exactly this many commas in the text
    int16_t commaAt = -1;     // the first comma exactly here
    int16_t commaFrom = -1;   // the first comma here or later
    int16_t minLength = -1;   // the text at least this long
    int16_t exactLength = -1; // the text exactly this long
};

struct TextCommandEntry {
    std::string_view keyword; // upper case
    TextForm form;
    KeywordCase keywordCase;
    BusyRule busy;
    SignalRule signal;
    TextArgumentRule arguments;
    TextHandler handler;
};

std::span<const TextCommandEntry> TextCommandTable();

bool PassesArgumentRule(const TextArgumentRule& rule, const TextCommandText& command);

// A date and time the protocol may set: a real date of the years 2000..2098, hour 0..23,
// minute and second 0..59.
bool IsValidDateTime(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                     int64_t second);

// Handlers, by the group of keywords they serve.
namespace text_commands {
// Averaging, thresholds, wavelength, index, test setup, download, upload.
TextReply SetAveraging(TextCommandContext& c);
TextReply QueryAveraging(TextCommandContext& c);
TextReply QueryAveragingKind(TextCommandContext& c);
TextReply SetAvgSwitch(TextCommandContext& c);
TextReply QueryAvgSwitch(TextCommandContext& c);
TextReply SetBackscatter(TextCommandContext& c);
TextReply QueryBackscatter(TextCommandContext& c);
TextReply SetConnectTimeout(TextCommandContext& c);
TextReply QueryConnectTimeout(TextCommandContext& c);
TextReply SetDownloadMode(TextCommandContext& c);
TextReply QueryDownloadMode(TextCommandContext& c);
TextReply Download(TextCommandContext& c);
TextReply QueryDownloadState(TextCommandContext& c);
TextReply Initialise(TextCommandContext& c);
TextReply SetGroupIndex(TextCommandContext& c);
TextReply QueryGroupIndex(TextCommandContext& c);
TextReply SetTestSetup(TextCommandContext& c);
TextReply QueryTestSetup(TextCommandContext& c);
TextReply SetEndThreshold(TextCommandContext& c);
TextReply QueryEndThreshold(TextCommandContext& c);
TextReply SetReflectThreshold(TextCommandContext& c);
TextReply QueryReflectThreshold(TextCommandContext& c);
TextReply SetSpliceThreshold(TextCommandContext& c);
TextReply QuerySpliceThreshold(TextCommandContext& c);
TextReply SetWavelength(TextCommandContext& c);
TextReply QueryWavelength(TextCommandContext& c);
TextReply Upload(TextCommandContext& c);
// The trace and its events.
TextReply QueryLastEvent(TextCommandContext& c);
TextReply QueryTrace(TextCommandContext& c);
TextReply QueryTracePart(TextCommandContext& c);
TextReply QueryEvent(TextCommandContext& c);
TextReply QueryTraceFile(TextCommandContext& c);
TextReply QueryLoss(TextCommandContext& c);
TextReply QueryMarker(TextCommandContext& c);
TextReply QueryReflectance(TextCommandContext& c);
TextReply QuerySampling(TextCommandContext& c);
TextReply QuerySpliceLoss(TextCommandContext& c);
TextReply QuerySignal(TextCommandContext& c);
// Test, clock, device, network, errors, restart.
TextReply SetDate(TextCommandContext& c);
TextReply QueryDate(TextCommandContext& c);
TextReply QueryError(TextCommandContext& c);
TextReply SetTestRunning(TextCommandContext& c);
TextReply QueryTestRunning(TextCommandContext& c);
TextReply QueryStatus(TextCommandContext& c);
TextReply QueryDeviceInfo(TextCommandContext& c);
TextReply SetNetwork(TextCommandContext& c);
TextReply QueryNetwork(TextCommandContext& c);
TextReply Restart(TextCommandContext& c);
} // namespace text_commands
