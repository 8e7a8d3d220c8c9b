#include "platform/ui/VirtualKeys.h"
#include "remote/BinaryFrame.h"
#include "remote/RemoteShellFixture.h"
#include "settings/TestParameters.h"

namespace {

using MainDialogRemote = RemoteShellFixture;

// A command that arrives while a message box runs waits for the box to close.
TEST_F(MainDialogRemote, AModalBoxHoldsRemoteCommandsUntilItCloses) {
    StartNetworkVariant();
    RemoteClient client(Port());
    ASSERT_TRUE(client.IsConnected());
    ui_->OnUi([this] { dialog_->ShowMessage(7); });
    ASSERT_NE(dialog_->Prompt, nullptr);

    ASSERT_TRUE(client.Send(BuildPacket(0x7777, {})));
    EXPECT_FALSE(Await(client, 500)) << "answered under the box";

    ui_->Key(ui::VK_F7);
    ASSERT_EQ(dialog_->Prompt, nullptr);
    auto reply = Await(client);
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyCode(*reply), kReplyUnknownCommand);
}

} // namespace

namespace {

bool SameSettings(const TestParameterSet& a, const TestParameterSet& b) {
    return a.WavelengthMask == b.WavelengthMask && a.WavelengthCode == b.WavelengthCode &&
           a.TraceCount == b.TraceCount && a.MeasureMode == b.MeasureMode &&
           a.RangeIndex == b.RangeIndex && a.PulseIndex == b.PulseIndex &&
           a.AverageCount == b.AverageCount && a.AutoAverageCount == b.AutoAverageCount &&
           a.AttenuationIndex == b.AttenuationIndex && a.GroupIndexTable == b.GroupIndexTable &&
           a.EndLossThreshold == b.EndLossThreshold &&
           a.EventLossThreshold == b.EventLossThreshold &&
           a.LossMarkThreshold == b.LossMarkThreshold;
}

// Refusals found late (the loss threshold is the last word checked) change nothing either.
TEST_F(MainDialogRemote, ARefusedStartLeavesEverySettingAsItWas) {
    StartNetworkVariant();
    RemoteClient client(Port());
    const TestParameterSet before = TestParameters;
    StartRequest late;
    late.wavelengthNm = 1310; // another wavelength, range, pulse and averaging than now
    late.rangeMetres = 60000;
    late.pulseNs = 1000;
    late.averaging = 30000;
    late.groupIndex = 1.49f;
    late.endThreshold = 20.0f;
    late.lossThreshold = 5.0f;
    StartRequest badGroup = late;
    badGroup.lossThreshold = 0.0f;
    badGroup.groupIndex = 2.5f;
    for (const auto& [request, code] : {std::pair{late, 18}, std::pair{badGroup, 17}}) {
        ASSERT_TRUE(client.Send(BuildPacket(kCommandStartTest, StartPayload(request))));
        auto reply = Await(client);
        ASSERT_TRUE(reply);
        EXPECT_EQ(ReplyCode(*reply), code);
        EXPECT_TRUE(SameSettings(TestParameters, before));
        EXPECT_EQ(TestRunning, 0);
        EXPECT_EQ(RemoteReplyPending, 0);
    }
}

} // namespace
