#pragma once

#include "remote/TextCommandHost.h"
#include "remote/TextCommandTable.h"

#include <map>
#include <string>
#include <string_view>

// The text dialect on the UI thread: one received chunk is one command (clients send one
// command a write; nothing joins chunks or splits them at line ends). Every reply goes to the
// connection the command came from, and each connection has its own "ERR?".
class TextProtocol {
public:
    // The reply to send for one chunk (empty: nothing is sent).
    std::string Handle(TextConnectionId connection, std::string_view bytes, TextCommandHost& host);

    // A test `connection` started was refused or failed with a remote code (11..14); its next
    // "ERR?" reports it.
    void ReportTestFailure(TextConnectionId connection, int32_t code);
    // The connection closed: its state goes.
    void Forget(TextConnectionId connection);

    const TextSession* Session(TextConnectionId connection) const;

private:
    std::map<TextConnectionId, TextSession> sessions_;
};

// Recognises and runs one command against a session: the table's forms, busy and signal rules
// and argument rule, then the handler.
TextReply DispatchTextCommand(std::string_view bytes, TextCommandHost& host,
                              TextConnectionId connection, TextSession& session);
