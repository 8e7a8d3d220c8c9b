/*
 * Drives the network group of the system settings page by filling its four edits and calling the
 * Set and Listen handlers directly. The outcome is read from three places: the adapter's registry
 * texts, the stored settings file and the fake host, which records prompts and server starts.
 * Prompts pile up in the host, so a test that checks several messages clears them in between.
 */
#include "SystemSettingsPageFixture.h"
#include "platform/net/Adapter.h"
#include "support/AdapterRegistry.h"

#include <array>
#include <memory>
#include <string>

// The network group's "Set" and "Listen": the fields go to the adapter and the file together,
// a refusal shows its message and changes nothing, and the server starts only after a Set
// that went through.
namespace {

constexpr uint32_t kStopListeningFirst = 34;
constexpr uint32_t kNetworkFailed = 35;
constexpr uint32_t kAddressWrong = 36;
constexpr uint32_t kPortWrong = 37;

class SystemSettingsNetwork : public SystemSettingsPage {
protected:
    // Runs also after a failed ASSERT, so an adapter count of zero set by one test does not reach
    // the next.
    void TearDown() override {
        net::SetAdapterCount(1);
        SystemSettingsPage::TearDown();
    }

    void Type(const std::array<const char*, 4>& fields) {
        for (size_t i = 0; i < fields.size(); ++i) {
            page_->GetDlgItem(Page::kNetworkEditIds[i])->SetWindowText(fields[i]);
        }
    }

    std::string Listen() const { return page_->GetDlgItem(Page::kListenId)->GetWindowText(); }
};

TEST_F(SystemSettingsNetwork, SetWritesTheAdapterAndTheFileAtOnce) {
    Open();
    EXPECT_EQ(page_->NetworkFieldText(1), "5000");
    // Cleared after Open, so that only the rebinds made by Set are counted: four fields, one
    // rebind.
    net::ClearRebinds();
    Type({"192.168.1.20", "6000", "255.255.255.0", "192.168.1.1"});
    page_->OnNetworkSet();
    EXPECT_TRUE(host_.prompts.empty());
    EXPECT_EQ(AdapterRegistryText("IpAddress"), "192.168.1.20");
    EXPECT_EQ(AdapterRegistryText("OTDRPort"), "6000");
    EXPECT_EQ(net::Rebinds().size(), 1u);
    const std::optional<NetworkAddressRecord> stored = LoadNetworkSettingsFile();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->port, 6000);
    EXPECT_FALSE(host_.serverRunning);
}

TEST_F(SystemSettingsNetwork, ARefusedSetShowsItsMessageAndChangesNothing) {
    Open();
    struct Case {
        std::array<const char*, 4> fields;
        uint32_t message;
    };
    // Each row spoils one field and leaves the other three right, so the message can come only
    // from that field. 70000 is beyond the 65535 a port can hold, and 256 is beyond the 255 of an
    // address part.
    const Case cases[] = {
        {{"192.168.1", "6000", "255.255.255.0", "192.168.1.1"}, kAddressWrong},
        {{"192.168.1.20", "80", "255.255.255.0", "192.168.1.1"}, kPortWrong},
        {{"192.168.1.20", "70000", "255.255.255.0", "192.168.1.1"}, kPortWrong},
        {{"192.168.1.20", "6000", "255.255.256.0", "192.168.1.1"}, kAddressWrong},
        {{"192.168.1.20", "6000", "255.255.255.0", "0.0.0.0"}, kAddressWrong},
    };
    for (const Case& c : cases) {
        host_.prompts.clear();
        Type(c.fields);
        page_->OnNetworkSet();
        EXPECT_EQ(host_.prompts, std::vector<uint32_t>{c.message}) << c.fields[0];
    }
    EXPECT_EQ(AdapterRegistryText("IpAddress"), "192.168.111.249");
    EXPECT_EQ(AdapterRegistryText("OTDRPort"), "(none)");
    EXPECT_FALSE(LoadNetworkSettingsFile());
    // The adapter goes away only after Open, so the group has its settings and the failure comes
    // from Set itself. The file must stay absent then too.
    net::SetAdapterCount(0); // the settings are right, the adapter is gone
    host_.prompts.clear();
    Type({"192.168.1.20", "6000", "255.255.255.0", "192.168.1.1"});
    page_->OnNetworkSet();
    EXPECT_EQ(host_.prompts, std::vector<uint32_t>{kNetworkFailed});
    EXPECT_FALSE(LoadNetworkSettingsFile());
}

TEST_F(SystemSettingsNetwork, ListenStartsOnlyAfterASetThatWentThrough) {
    Open();
    EXPECT_EQ(Listen(), "Listen");
    Type({"192.168.1.999", "6000", "255.255.255.0", "192.168.1.1"});
    // Listen applies the fields itself before it starts the server, so a wrong address ends it
    // with the same message as Set.
    page_->OnListenToggle();
    EXPECT_EQ(host_.prompts, std::vector<uint32_t>{kAddressWrong});
    EXPECT_EQ(host_.serverStarts, 0);
    EXPECT_EQ(Listen(), "Listen");

    host_.prompts.clear();
    Type({"192.168.1.20", "6000", "255.255.255.0", "192.168.1.1"});
    page_->OnListenToggle();
    EXPECT_TRUE(host_.prompts.empty());
    EXPECT_EQ(host_.serverStarts, 1);
    EXPECT_TRUE(host_.serverRunning);
    EXPECT_EQ(AdapterRegistryText("OTDRPort"), "6000"); // the server reads its port from there
    EXPECT_EQ(Listen(), "Stop");

    // While it listens, Set is refused; Listen stops it.
    Type({"192.168.1.21", "6001", "255.255.255.0", "192.168.1.1"});
    page_->OnNetworkSet();
    EXPECT_EQ(host_.prompts, std::vector<uint32_t>{kStopListeningFirst});
    EXPECT_EQ(AdapterRegistryText("OTDRPort"), "6000");
    page_->OnListenToggle();
    EXPECT_FALSE(host_.serverRunning);
    EXPECT_EQ(Listen(), "Listen");

    // A server that cannot start says so.
    host_.prompts.clear();
    // The fields still hold the valid values with port 6001, so the message comes from the failed
    // start and not from the fields.
    host_.serverStartWorks = false;
    page_->OnListenToggle();
    EXPECT_EQ(host_.prompts, std::vector<uint32_t>{kNetworkFailed});
    EXPECT_EQ(Listen(), "Listen");
}

TEST_F(SystemSettingsNetwork, UnreadableSettingsHideTheGroup) {
    net::SetAdapterCount(0);
    Open();
    EXPECT_FALSE(page_->NetworkGroupShown());
    // Called directly, since the hidden group offers no button to tap.
    page_->OnListenToggle();
    EXPECT_EQ(host_.serverStarts, 0);
}

} // namespace
