#include "platform/ui/VirtualKeys.h"
#include "remote/BinaryFrame.h"
#include "remote/RemoteShellFixture.h"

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
