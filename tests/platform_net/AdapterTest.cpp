/*
 * Exercises the simulated network adapter: the queries and their buffer sizes, the record of
 * rebinds, and the factory registry key. Adapter name, count, rebind records and registry are
 * shared by the process, so the fixture points the data root at its own folder and puts name and
 * count back afterwards.
 */
#include "platform/net/Adapter.h"

#include "platform/ce/Paths.h"
#include "platform/ce/Registry.h"
#include "support/TestDataFolder.h"

#include <gtest/gtest.h>

namespace {

class Adapter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(data_.path()));
        // Has to follow SetDataRoot, so that the registry is read from this test's folder and not
        // from the previous one.
        ce::ReloadRegistry();
        net::ClearRebinds();
    }
    void TearDown() override {
        net::SetAdapterName(net::kDefaultAdapterName);
        net::SetAdapterCount(1);
        ce::ReloadRegistry();
    }
    TestDataFolder data_;
};

TEST_F(Adapter, QueryReportsTheConfiguredAdapter) {
    struct Case {
        int count;
        size_t buffer;
        net::AdapterQuery result;
    };
    // One adapter needs 640 bytes, so 639 is too small, and so is 640 for two.
    const Case cases[] = {
        {1, 640, net::AdapterQuery::Ok},
        {1, 639, net::AdapterQuery::BufferTooSmall},
        {2, 640, net::AdapterQuery::BufferTooSmall},
        {0, 640, net::AdapterQuery::NoAdapter},
    };
    net::SetAdapterName("DM9CE1");
    for (const Case& c : cases) {
        net::SetAdapterCount(c.count);
        std::string name = "unset";
        EXPECT_EQ(net::GetAdaptersInfo(c.buffer, &name), c.result) << c.count << " " << c.buffer;
        // A failed query must leave the caller's string untouched.
        EXPECT_EQ(name, c.result == net::AdapterQuery::Ok ? "DM9CE1" : "unset");
    }
    net::SetAdapterCount(1);
    std::vector<std::string> names;
    ASSERT_TRUE(net::GetAdapterNames(260, &names));
    EXPECT_EQ(names, std::vector<std::string>{"DM9CE1"});
    // The sizes count two-byte characters: (6 + 1 + 1) * 2 = 16, so 15 is one byte short.
    EXPECT_FALSE(net::GetAdapterNames(15, &names)); // "DM9CE1", terminator, end: 16 bytes
}

TEST_F(Adapter, RebindIsOnlyRecorded) {
    EXPECT_TRUE(net::RebindAdapter("eth1"));
    EXPECT_FALSE(net::RebindAdapter("WLAN0"));
    std::vector<net::RebindRecord> rebinds = net::Rebinds();
    // The accepted name is recorded in upper case; the refused one leaves no record.
    ASSERT_EQ(rebinds.size(), 1u);
    EXPECT_EQ(rebinds[0].adapter, "ETH1");
}

TEST_F(Adapter, FactoryRegistryKeyIsInstalledOnceAndSurvivesChanges) {
    ASSERT_TRUE(net::InstallAdapterRegistryDefaults());
    ce::ReloadRegistry(); // it was flushed
    ce::RegKey key;
    ASSERT_EQ(ce::RegKey::Open(ce::RegRoot::LocalMachine, "comm\\ETH1\\parms\\tcpip", &key),
              ce::RegResult::Ok);
    std::string text;
    EXPECT_EQ(key.QueryString("IpAddress", &text, 100), ce::RegResult::Ok);
    EXPECT_EQ(text, "192.168.111.249");
    EXPECT_EQ(key.QueryString("Subnetmask", &text, 100), ce::RegResult::Ok);
    EXPECT_EQ(text, "255.255.255.0");
    EXPECT_EQ(key.QueryString("OTDRPort", &text, 40), ce::RegResult::NotFound);

    // A value changed by the user must win: installing the defaults again may not overwrite it.
    const std::vector<std::string> address = {"10.1.2.3"};
    ASSERT_EQ(key.SetMultiString("IpAddress", address), ce::RegResult::Ok);
    ASSERT_TRUE(net::InstallAdapterRegistryDefaults());
    EXPECT_EQ(key.QueryString("IpAddress", &text, 100), ce::RegResult::Ok);
    EXPECT_EQ(text, "10.1.2.3");
}

} // namespace
