#include "remote/RemoteServer.h"

RemoteServer::RemoteServer() : quitEvent_(ce::Event::Create(kQuitEventName, false, false)) {}

RemoteServer::~RemoteServer() {
    Stop();
}

void RemoteServer::Stop() {
    if (quitEvent_) {
        quitEvent_->Set();
    }
}
