/*
 * Holds the text commands as data: each entry ties a keyword and its form to its case, busy,
 * signal and argument rules and to its handler. A keyword alone does not identify an entry, since
 * "DAT?" stands twice, once exact and once with arguments. PassesArgumentRule checks the shape of
 * a command by its commas and length, and the context methods then give a handler its arguments,
 * with positions counted from the prompt.
 */
#include "remote/TextCommandTable.h"

#include "platform/ce/Format.h"

#include <array>

namespace {

using F = TextForm;
using B = BusyRule;
using S = SignalRule;
using A = TextArgumentRule;
constexpr KeywordCase kBoth = KeywordCase::UpperOrLower;
// Used by the set forms of EVN2?, IOR and LD: "ld 1" does not match, while the query "ld?" does.
constexpr KeywordCase kUpper = KeywordCase::UpperOnly;
namespace h = text_commands;

constexpr A kNone{};
// A rule that checks the number of commas alone; -1 switches off each of the other checks in
// PassesArgumentRule.
constexpr A Commas(int16_t n) {
    return {n, -1, -1, -1, -1};
}

// clang-format off
constexpr std::array<TextCommandEntry, 48> kTable = {{
    {"ALA",      F::Set,   kBoth,  B::AfterArguments, S::None, {1, 5, -1, 7, -1}, h::SetAveraging},
    {"ALA?",     F::Exact, kBoth,  B::First, S::None,  kNone, h::QueryAveraging},
    {"AUT?",     F::Exact, kBoth,  B::First, S::First, kNone, h::QueryLastEvent},
    {"AVE?",     F::Exact, kBoth,  B::No,    S::None,  kNone, h::QueryAveragingKind},
    {"AVG",      F::Set,   kBoth,  B::First, S::None,  kNone, h::SetAvgSwitch},
    {"AVG?",     F::Exact, kBoth,  B::No,    S::None,  kNone, h::QueryAvgSwitch},
    {"BSL2",     F::Set,   kBoth,  B::First, S::None,  kNone, h::SetBackscatter},
    {"BSL2?",    F::ExactOrPromptedPrefix, kBoth, B::No, S::None, kNone, h::QueryBackscatter},
    {"CONNTM",   F::Set,   kBoth,  B::First, S::None,  kNone, h::SetConnectTimeout},
    {"CONNTM?",  F::Prefix, kBoth, B::No,    S::None,  kNone, h::QueryConnectTimeout},
    {"DAT?",     F::Exact, kBoth,  B::No,    S::First, kNone, h::QueryTrace},
    {"DAT?",     F::Set,   kBoth,  B::No,    S::First, {1, -1, 6, -1, -1}, h::QueryTracePart},
    {"DATE2",    F::Set,   kBoth,  B::InHandler, S::None, Commas(5), h::SetDate},
    {"DATE2?",   F::Prefix, kBoth, B::No,    S::None,  kNone, h::QueryDate},
    {"DLMODE",   F::Set,   kBoth,  B::First, S::None,  {-1, -1, -1, -1, 8}, h::SetDownloadMode},
    {"DLMODE?",  F::Prefix, kBoth, B::No,    S::None,  kNone, h::QueryDownloadMode},
    {"DWNLD",    F::Set,   kBoth,  B::No,    S::None,  kNone, h::Download},
    {"DWNLD?",   F::Prefix, kBoth, B::No,    S::None,  kNone, h::QueryDownloadState},
    {"ERR?",     F::Exact, kBoth,  B::No,    S::None,  kNone, h::QueryError},
    {"EVN2?",    F::Set,   kUpper, B::First, S::First, kNone, h::QueryEvent},
    {"GETFILE?", F::Prefix, kBoth, B::First, S::None,  kNone, h::QueryTraceFile},
    {"INI",      F::Exact, kBoth,  B::First, S::None,  kNone, h::Initialise},
    {"IOR",      F::Set,   kUpper, B::First, S::None,  kNone, h::SetGroupIndex},
    {"IOR?",     F::Exact, kBoth,  B::No,    S::None,  kNone, h::QueryGroupIndex},
    {"LD",       F::Set,   kUpper, B::No,    S::None,  kNone, h::SetTestRunning},
    {"LD?",      F::Exact, kBoth,  B::No,    S::None,  kNone, h::QueryTestRunning},
    {"LOS2?",    F::Set,   kBoth,  B::No,    S::AfterArguments, Commas(1), h::QueryLoss},
    {"MINF?",    F::Prefix, kBoth, B::No,    S::None,  kNone, h::QueryDeviceInfo},
    {"MKDR?",    F::ExactOrPromptedPrefix, kBoth, B::AfterArguments, S::First, kNone, h::QueryMarker},
    {"NET",      F::Set,   kBoth,  B::AfterArguments, S::None, Commas(3), h::SetNetwork},
    {"NET?",     F::Exact, kBoth,  B::No,    S::None,  kNone, h::QueryNetwork},
    {"REFLCT",   F::Set,   kBoth,  B::No,    S::AfterArguments, Commas(1), h::QueryReflectance},
    {"RST",      F::Exact, kBoth,  B::No,    S::None,  kNone, h::Restart},
    {"SETFILE",  F::Set,   kBoth,  B::No,    S::None,  {-1, -1, -1, 16, -1}, h::Upload},
    {"SMPINF?",  F::Prefix, kBoth, B::No,    S::None,  kNone, h::QuerySampling},
    {"SPLICE?",  F::Set,   kBoth,  B::No,    S::None,  Commas(4), h::QuerySpliceLoss},
    {"STATUS?",  F::Prefix, kBoth, B::No,    S::None,  kNone, h::QueryStatus},
    {"STP",      F::Set,   kBoth,  B::AfterArguments, S::None, Commas(4), h::SetTestSetup},
    {"STP?",     F::Exact, kBoth,  B::No,    S::None,  kNone, h::QueryTestSetup},
    {"THF",      F::Set,   kBoth,  B::First, S::None,  kNone, h::SetEndThreshold},
    {"THF?",     F::Exact, kBoth,  B::No,    S::None,  kNone, h::QueryEndThreshold},
    {"THR2",     F::Set,   kBoth,  B::First, S::None,  kNone, h::SetReflectThreshold},
    {"THR2?",    F::ExactOrPromptedPrefix, kBoth, B::No, S::None, kNone, h::QueryReflectThreshold},
    {"THS",      F::Set,   kBoth,  B::First, S::None,  kNone, h::SetSpliceThreshold},
    {"THS?",     F::Exact, kBoth,  B::No,    S::None,  kNone, h::QuerySpliceThreshold},
    {"WAV?",     F::Exact, kBoth,  B::No,    S::None,  kNone, h::QuerySignal},
    {"WLS",      F::Set,   kBoth,  B::First, S::None,  kNone, h::SetWavelength},
    {"WLS?",     F::Exact, kBoth,  B::No,    S::None,  kNone, h::QueryWavelength},
}};
// clang-format on

} // namespace

// The span refers to a constant that lives as long as the program. The array size is written out:
// an entry too many does not compile, and one removed without lowering the size leaves an empty
// entry at the end.
std::span<const TextCommandEntry> TextCommandTable() {
    return kTable;
}

// The code goes into the text and is also kept beside it, so 5 gives "ANS5\r\n" and 5.
TextReply CodeReply(int32_t code) {
    return {ce::Format("ANS%d\r\n", code), code, false};
}

// The line is taken as given, so it must bring its own line end; the code is recorded as kAnsOk.
TextReply LineReply(std::string line) {
    return {std::move(line), kAnsOk, false};
}

// Past the end this gives '\0', so a position can be tested without checking the length first.
char TextCommandContext::At(size_t fromP) const {
    const size_t i = P() + fromP;
    return i < command.text.size() ? command.text[i] : '\0';
}

std::string_view TextCommandContext::From(size_t fromP) const {
    const size_t i = P() + fromP;
    return i < command.text.size() ? command.text.substr(i) : std::string_view();
}

// The 1 skips the blank after the keyword: in ">ALA 1,2" the keyword length is 3, so the argument
// starts 4 after the prompt and is "1,2". This holds for the set form, where that byte is known to
// be a blank.
std::string_view TextCommandContext::Argument() const {
    return From(keywordLength + 1);
}

// The last piece keeps a final line end: "ALA 1,2\r\n" gives "1" and "2\r\n". ArgumentText removes
// it.
std::vector<std::string_view> TextCommandContext::Arguments() const {
    return SplitArguments(Argument(), 0);
}

bool PassesArgumentRule(const TextArgumentRule& rule, const TextCommandText& command) {
    const std::string_view text = command.text;
    const size_t p = command.prompt;
    const CommaPositions commas = FindCommaPositions(text);
    // Commas are counted over the whole command, so one inside a text argument counts as well.
    if (rule.commas >= 0 && commas.count != static_cast<size_t>(rule.commas)) {
        return false;
    }
    // Fixes the width of the first argument. The rule of "ALA" puts the comma at 5, so "ALA 1,2"
    // passes and "ALA 10,2" does not; with a prompt both the comma and the expected place move by
    // one.
    if (rule.commaAt >= 0 &&
        (commas.count == 0 || commas.at[0] != p + static_cast<size_t>(rule.commaAt))) {
        return false;
    }
    // Asks only that something precedes the comma: with 6 for "DAT?", "DAT? 1,5" passes and "DAT?
    // ,5" is refused.
    if (rule.commaFrom >= 0 &&
        (commas.count == 0 || commas.at[0] < p + static_cast<size_t>(rule.commaFrom))) {
        return false;
    }
    if (rule.minLength >= 0 && text.size() < p + static_cast<size_t>(rule.minLength)) {
        return false;
    }
    // Lengths are counted after the prompt and include a line end, if the command has one.
    return rule.exactLength < 0 || text.size() == p + static_cast<size_t>(rule.exactLength);
}
