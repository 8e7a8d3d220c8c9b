/*
 * Sends the remote client live trace frames while a test runs and one full result when it ends. A
 * step's trace is copied into RemoteTraceBuffer, either early by TakeRemoteFrame or by
 * OnRemoteTestStep itself, and the packets are built from that copy. Nothing goes out from the
 * step and end hooks unless a reply is pending and sending is not on hold.
 */
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "platform/ce/Clock.h"
#include "remote/BinaryFrame.h"
#include "remote/RemoteState.h"
#include "remote/ResultPacket.h"
#include "settings/TestParameters.h"

// The packets of a test started over the binary dialect, hooked into the test steps.

namespace {

constexpr uint32_t kBinaryDialect = 2;

void CopyCurrentTrace() {
    if (IsTraceSlot(CurrentTrace)) {
        CopyRemoteTrace(TraceSamples[CurrentTrace], RemoteDialect == kBinaryDialect,
                        RemoteTraceBuffer);
    }
}

// Real-time tests stream in any case, averaging tests only when the start command asked for
// intermediate frames; in other modes the client gets just the final result.
bool StreamsFrames(const RemoteStartWords& words) {
    const uint16_t mode = TestParameters.MeasureMode;
    return mode == kModeRealTime || (mode == kModeAverage && words.intermediate != 0);
}

} // namespace

void MainDialog::SendTraceResult(uint32_t command) {
    if (RemoteServerRunning == 0 || !IsTraceSlot(CurrentTrace)) {
        return;
    }
    const TestParameterSet& p = TestParameters;
    const ResultTraceLayoutRow row =
        ResultTraceLayout(p.RangeIndex, p.MeasureMode == kModeAutomatic);
    if (command == kCommandTraceFrame) {
        Server.Send(RemoteTestConnection,
                    BuildTraceFramePacket(row, RemoteTraceBuffer, RemoteNoise),
                    RemoteSendKind::TraceFrame);
        return;
    }
    // The result describes the trace as the test left it, after its last step.
    CopyCurrentTrace();
    ResultSummary summary;
    summary.metresPerSample = MetresPerSample;
    // The remainder keeps the index inside the table whatever code is set; the pulse index below
    // is treated the same way.
    summary.groupIndex = p.GroupIndexTable[p.WavelengthCode % kWavelengthCodeCount];
    summary.pulseNs = PulseWidthNs[p.PulseIndex % kPulseIndexCount];
    summary.wavelengthNm = static_cast<uint32_t>(RemoteStartParameters.wavelengthNm);
    summary.elapsedMs = ce::GetTickCount() - TestStartTick;
    summary.eventLossThreshold = p.EventLossThreshold;
    summary.endLossThreshold = p.EndLossThreshold;
    summary.measureMode = p.MeasureMode;
    Server.Send(RemoteTestConnection, BuildResultPacket(summary, row, RemoteTraceBuffer,
                                                        RemoteNoise, EventTable, CurrentTrace));
    // With the reply marked as done, a further OnRemoteTestEnd sends no second result.
    RemoteReplyPending = 0;
    RemoteResultTiming.active = false;
}

void MainDialog::TakeRemoteFrame() {
    if (RemoteServerRunning != 0) {
        CopyCurrentTrace();
        RemoteFrameTaken = true;
    }
}

void MainDialog::OnRemoteTestStep() {
    if (RemoteServerRunning == 0) {
        return;
    }
    if (!RemoteFrameTaken) {
        CopyCurrentTrace();
    }
    // Reset before the early returns below, so a step that sends nothing still lets the next one
    // copy its own trace.
    RemoteFrameTaken = false;
    if (RemoteReplyPending != 1 || RemoteSendHold != 0) {
        return;
    }
    const uint32_t now = ce::GetTickCount();
    // Tried at each step until an estimate comes back, then switched off, so the average count is
    // replaced at most once per activation.
    if (RemoteResultTiming.active && TestParameters.MeasureMode == kModeAverage) {
        if (auto count = ReestimateAverageCount(AccumulationCount, TestParameters.AverageCount,
                                                RemoteStartParameters.averaging,
                                                now - RemoteResultTiming.startTick)) {
            TestParameters.AverageCount = *count;
            RemoteResultTiming.active = false;
        }
    }
    if (!StreamsFrames(RemoteStartParameters)) {
        return;
    }
    const int32_t interval = FrameIntervalMs(RemoteStartParameters);
    // Limits the frame rate: with an interval of 200 and the last frame at tick 1000, a step at
    // 1150 is skipped and one at 1200 sends. An interval of 0 or less sends at each step.
    if (interval > 0 && now - LastFrameTick < static_cast<uint32_t>(interval)) {
        return;
    }
    LastFrameTick = now;
    SendTraceResult(kCommandTraceFrame);
}

void MainDialog::OnRemoteTestEnd() {
    RemoteFrameTaken = false;
    if (RemoteServerRunning != 0 && RemoteReplyPending == 1 && RemoteSendHold == 0) {
        SendTraceResult(kCommandResult);
    }
}
