/*
 * Defines the remote link's shared globals once, with each starting at zero.
 */
#include "remote/RemoteState.h"

std::atomic<int32_t> RemoteServerRunning{0};
int32_t RemoteReplyPending = 0;
int32_t RemoteStopKind = 0;
int32_t RemoteSendHold = 0;
int32_t RemoteResultCode = 0;
uint32_t TextTestStarter = 0;
TraceSlot RemoteTraceBuffer{};
