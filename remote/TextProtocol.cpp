#include "remote/TextProtocol.h"

#include "remote/TextTraceReplies.h"

namespace {

constexpr char kLetterS = 'S';

bool HasSignal() {
    return HasTraceSignal(CurrentTraceSlot());
}

TextReply RunEntry(const TextCommandEntry& entry, TextCommandContext& c) {
    if (entry.busy == BusyRule::First && c.host.TestIsRunning()) {
        return CodeReply(kAnsBusy);
    }
    if (entry.signal == SignalRule::First && !HasSignal()) {
        return CodeReply(kAnsNoSignal);
    }
    if (!PassesArgumentRule(entry.arguments, c.command)) {
        return CodeReply(kAnsRefused);
    }
    if (entry.busy == BusyRule::AfterArguments && c.host.TestIsRunning()) {
        return CodeReply(kAnsBusy);
    }
    if (entry.signal == SignalRule::AfterArguments && !HasSignal()) {
        return CodeReply(kAnsNoSignal);
    }
    return entry.handler(c);
}

} // namespace

TextReply DispatchTextCommand(std::string_view bytes, TextCommandHost& host,
                              TextConnectionId connection, TextSession& session) {
    const TextCommandText command = ReadCommandText(bytes);
    const std::string_view body = command.Body();
    if (body.empty() || !IsKeywordLetter(body.front())) {
        return CodeReply(kAnsUnknownLetter);
    }
    const char letter = UpperLetter(body.front());
    for (const TextCommandEntry& entry : TextCommandTable()) {
        if (entry.keyword.front() != letter ||
            !MatchesForm(command, entry.keyword, entry.form, entry.keywordCase)) {
            continue;
        }
        TextCommandContext context{command, entry.keyword.size(), host, connection, session};
        return RunEntry(entry, context);
    }
    return CodeReply(letter == kLetterS ? kAnsUnknownS : kAnsRefused);
}

std::string TextProtocol::Handle(TextConnectionId connection, std::string_view bytes,
                                 TextCommandHost& host) {
    TextSession& session = sessions_[connection];
    TextReply reply = DispatchTextCommand(bytes, host, connection, session);
    if (reply.silent) {
        return {};
    }
    session.lastError = reply.code;
    return std::move(reply.bytes);
}

void TextProtocol::ReportTestFailure(TextConnectionId connection, int32_t code) {
    const auto it = sessions_.find(connection);
    if (it != sessions_.end()) {
        it->second.pendingTestFailure = code;
    }
}

void TextProtocol::Forget(TextConnectionId connection) {
    sessions_.erase(connection);
}

const TextSession* TextProtocol::Session(TextConnectionId connection) const {
    const auto it = sessions_.find(connection);
    return it == sessions_.end() ? nullptr : &it->second;
}
