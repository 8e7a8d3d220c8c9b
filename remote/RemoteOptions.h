#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the command line asks of the remote port for one run.
struct RemoteOptions {
    // The protocol has no authentication: the port stays on the loopback address unless the
    // user names another.
    std::string listenAddress = "127.0.0.1";
    std::optional<uint16_t> listenPort; // unset: the configured port; 0: a free port
    bool listenAtBoot = false;          // --listen given: the server starts with the program
    // A remote client may store a new program only when the user allows it here: the protocol
    // has no authentication, and the stored program is installed at the next start.
    bool allowUpdate = false; // --allow-update
};
