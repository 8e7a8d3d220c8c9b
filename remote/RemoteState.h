#pragma once

#include "acquisition/TraceData.h"

#include <atomic>
#include <cstdint>

// What the rest of the instrument reads of the remote link. The server's threads set the
// running flag; everything else changes on the UI thread.
extern std::atomic<int32_t> RemoteServerRunning; // nonzero while the TCP server runs
extern int32_t RemoteReplyPending;               // a remote start waits for its answer
extern int32_t RemoteStopKind;                   // 1 stop only, 2 stop and send the trace result
extern int32_t RemoteSendHold;                   // nonzero holds results and real-time frames
extern int32_t RemoteResultCode;                 // the last result code for the remote client
// The text connection whose "LD 1" started the test (0: a key or a binary client did): its
// refusals and failures are answered to it, never in a box.
extern uint32_t TextTestStarter;

// The current trace slot as the last test step left it, in the binary dialect each sample plus
// 5000; the result and trace-frame packets are built from it.
extern TraceSlot RemoteTraceBuffer;
