#include "KeyFixture.h"
#include "platform/ce/Registry.h"
#include "platform/net/Adapter.h"
#include "remote/NetworkSettingsStore.h"
#include "support/AdapterRegistry.h"

#include <string>

// The network settings across restarts: the file is the record, the start-up writes the
// registry from it, and the network-reset button restores the factory settings in both.
namespace {

constexpr uint32_t kResetButtonTimerId = 8;

class MainDialogNetwork : public KeyFixture {
protected:
    // What a watchdog restart does: the program ends and starts again on the same data.
    void Restart() {
        ui_.reset();
        dialog_.reset();
        dev::InstallBoard(nullptr);
        ce::ReloadRegistry();
        Start();
    }
};

const NetworkSettingsText kSite{"10.20.30.40", 6100, "255.255.0.0", "10.20.0.1"};

TEST_F(MainDialogNetwork, TheStartUpAppliesOnlyAWholeValidFile) {
    Start();
    EXPECT_EQ(AdapterRegistryText("IpAddress"),
              "192.168.111.249"); // no file: the registry as it was
    ASSERT_TRUE(dialog_->SaveNetworkSettings(kSite));
    EXPECT_EQ(dialog_->NetworkAddress.port, 6100);
    Restart();
    EXPECT_EQ(AdapterRegistryText("IpAddress"), "10.20.30.40");
    EXPECT_EQ(AdapterRegistryText("OTDRPort"), "6100");
    EXPECT_EQ(AdapterRegistryText("SubnetMask"), "255.255.0.000");
    EXPECT_EQ(dialog_->NetworkAddress.address, (std::array<int32_t, 4>{10, 20, 30, 40}));

    // A file cut short (a power loss of an older writer) changes nothing.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ce::ReadWholeFile(kNetworkSettingsFile, &bytes));
    const auto factory = EncodeNetworkSettingsFile(*ParseNetworkSettings(FactoryNetworkSettings()));
    ASSERT_TRUE(ce::WriteFileAtomic(kNetworkSettingsFile, std::span(factory).first(40)));
    Restart();
    EXPECT_EQ(AdapterRegistryText("IpAddress"), "10.20.30.40");
}

TEST_F(MainDialogNetwork, TheResetButtonRestoresTheFactorySettingsInBothStores) {
    Start();
    ASSERT_TRUE(dialog_->SaveNetworkSettings(kSite));
    ASSERT_EQ(dialog_->WriteTcpipRegistry(kSite), TcpipWriteResult::Written);
    ASSERT_EQ(AdapterRegistryText("OTDRPort"), "6100");

    dialog_->SetTimer(kResetButtonTimerId, 1000);
    dev::CurrentBoard().SetGpioInput(0, 0);
    ui_->Wait(6000);
    ASSERT_TRUE(dev::CurrentBoard().RestartRequested());
    dev::CurrentBoard().SetGpioInput(0, 1);

    Restart();
    const NetworkSettingsText factory = FactoryNetworkSettings();
    const std::optional<NetworkAddressRecord> stored = LoadNetworkSettingsFile();
    ASSERT_TRUE(stored);
    EXPECT_EQ(FormatNetworkSettings(*stored), factory);
    EXPECT_EQ(AdapterRegistryText("IpAddress"), factory.address);
    EXPECT_EQ(AdapterRegistryText("OTDRPort"), "5000"); // a changed port does not survive the reset
    EXPECT_EQ(AdapterRegistryText("DefaultGateway"), factory.gateway);
    NetworkSettingsText read;
    ASSERT_EQ(dialog_->ReadTcpipRegistry(&read), TcpipReadResult::Read);
    EXPECT_EQ(read.port, 5000);
}

} // namespace
