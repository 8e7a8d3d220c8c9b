#pragma once

#include "platform/ce/Event.h"

#include <cstdint>
#include <memory>

// The remote-control TCP server, a member of the main window for the whole run: it listens
// on one port and hands every received command and every connect or disconnect to the UI
// thread as a posted message.
class RemoteServer {
public:
    static constexpr const char* kQuitEventName = "EVENT_SERVER_THREAD_QUIT";
    static constexpr uint16_t kDefaultPort = 5000;

    RemoteServer();
    ~RemoteServer();
    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;

    // Ends the accept thread and every client; safe when the server never started.
    void Stop();

    uint16_t Port = kDefaultPort;

private:
    std::shared_ptr<ce::Event> quitEvent_;
};
