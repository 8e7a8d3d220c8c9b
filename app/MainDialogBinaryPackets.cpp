#include "app/Globals.h"
#include "app/MainDialog.h"
#include "platform/ce/Clock.h"
#include "remote/BinaryFrame.h"
#include "remote/NetworkSettingsStore.h"
#include "remote/ProgramUpdate.h"
#include "remote/RemoteStartRules.h"
#include "remote/RemoteState.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

// The commands of the binary dialect. Every refusal is one reply packet; nothing is shown on
// the instrument's screen.

namespace {

constexpr int32_t kStopOnly = 1;
constexpr int32_t kStopWithResult = 2;
constexpr size_t kAddressFields = 3; // address, mask, gateway
constexpr size_t kAddressFieldBytes = 16;
constexpr size_t kShortestAddress = 5; // visible characters of a field
constexpr size_t kLongestAddress = 15;

// One text of the set-address payload: terminated inside its field, never read past it.
std::optional<std::string> AddressField(std::span<const uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    const auto length = static_cast<size_t>(end - field.begin());
    if (end == field.end() || length < kShortestAddress || length > kLongestAddress) {
        return std::nullopt;
    }
    return std::string(field.begin(), end);
}

} // namespace

void MainDialog::OnBinaryPacket(std::span<const uint8_t> frame) {
    const FrameView view = ReadFrame(frame);
    // A payload length beyond the frame reads as a payload of the wrong length.
    const std::span<const uint8_t> payload =
        view.payloadFits ? view.payload : std::span<const uint8_t>();
    const bool busy = TestIsRunning();
    switch (view.command) {
    case kCommandStartTest:
        if (!busy) {
            RemoteStartTest(payload);
            return;
        }
        SendReply(kReplyBusyOrBadMode);
        if (TestParameters.MeasureMode == kModeRealTime) {
            RemoteStopKind = kStopOnly;
            ToggleOtdrTest();
            RemoteReplyPending = 0;
        }
        return;
    case kCommandStopTest:
        if (busy) {
            RemoteStopTest(payload);
        }
        return;
    case kCommandSetAddress:
        busy ? SendReply(kReplyBusyOrBadMode) : RemoteSetAddress(payload);
        return;
    case kCommandIgnored1:
    case kCommandIgnored2:
        return;
    case kCommandUpdate:
        busy ? SendReply(kReplyBusyOrBadMode) : RemoteUpdate(payload);
        return;
    default:
        SendReply(kReplyUnknownCommand);
        return;
    }
}

// The settings are worked out on a copy: a refused start changes nothing.
void MainDialog::RemoteStartTest(std::span<const uint8_t> payload) {
    const std::optional<RemoteStartWords> words = ReadStartWords(payload);
    if (!words) {
        SendReply(kReplyWrongLength);
        return;
    }
    const RemoteStartContext context{
        CurrentModule(),
        BuildPulseRangeTable(TestParameters.PonMode != 0, TestParameters.EngineeringMode != 0),
        PulseWidthNs};
    const RemoteStartPlan plan = PlanRemoteStart(*words, TestParameters, context);
    if (plan.refusal != 0) {
        RemoteResultCode = plan.refusal;
        SendReply(plan.refusal);
        return;
    }
    TestParameters = plan.params;
    RemoteStartParameters = plan.words;
    RemoteResultTiming = {plan.timedAveraging, ce::GetTickCount()};
    RemoteTestConnection = ReplyConnection;
    RemoteStopKind = 0;
    RemoteSendHold = 0;
    RemoteFrameTaken = false;
    RemoteReplyPending = 1;
    ToggleOtdrTest();
}

void MainDialog::RemoteStopTest(std::span<const uint8_t> payload) {
    if (payload.size() != kStopPayloadBytes) {
        SendReply(kReplyWrongLength);
        return;
    }
    int32_t kind = 0;
    std::memcpy(&kind, payload.data(), sizeof kind);
    if ((kind != kStopOnly && kind != kStopWithResult) || !TestIsRunning()) {
        return;
    }
    RemoteStopKind = kind;
    ToggleOtdrTest();
    // Whatever the kind, no packet is owed any more (a stop with the result has sent it).
    RemoteReplyPending = 0;
    RemoteResultTiming.active = false;
}

// The new addresses are stored for the next start, which applies them.
void MainDialog::RemoteSetAddress(std::span<const uint8_t> payload) {
    std::array<std::string, kAddressFields> texts;
    bool valid = payload.size() == kAddressFields * kAddressFieldBytes;
    for (size_t i = 0; valid && i < kAddressFields; ++i) {
        const std::optional<std::string> text =
            AddressField(payload.subspan(i * kAddressFieldBytes, kAddressFieldBytes));
        valid = text.has_value();
        texts[i] = text.value_or("");
    }
    if (!valid || !SaveNetworkSettings({texts[0], kFactoryRemotePort, texts[1], texts[2]})) {
        SendReply(kReplyBadAddress);
        return;
    }
    SendReply(kReplyAddressAccepted);
    RestartFromRemote();
}

void MainDialog::RemoteUpdate(std::span<const uint8_t> payload) {
    if (!RemoteSetup.allowUpdate) {
        SendReply(kReplyUpdateRefused);
        return;
    }
    const int32_t code = StoreProgramUpdate(payload);
    SendReply(code);
    if (code == kReplyUpdateStored) {
        RestartFromRemote();
    }
}

void MainDialog::ReportBinaryFailure(int32_t code) {
    if (RemoteReplyPending == 1) {
        RemoteReplyPending = 0;
        RemoteResultTiming.active = false;
        Server.Send(RemoteTestConnection, BuildReply(code));
    }
}
