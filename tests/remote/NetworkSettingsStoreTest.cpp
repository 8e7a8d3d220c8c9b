#include "TextFixture.h"
#include "remote/NetworkSettings.h"
#include "support/AdapterRegistry.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

using NetworkStore = TextCommandTest;

std::vector<uint8_t> HostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(NetworkStore, SavesFiftyTwoLittleEndianBytes) {
    const NetworkSettingsText settings{"192.168.1.20", 5000, "255.255.255.0", "192.168.1.1"};
    ASSERT_TRUE(SaveNetworkSettingsFile(settings));
    const std::vector<uint8_t> bytes = HostFile(data_.path() + "/Userflash/APP/IpChange_Set.cfg");
    ASSERT_EQ(bytes.size(), 52u);
    const int32_t expected[] = {192, 168, 1, 20, 5000, 255, 255, 255, 0, 192, 168, 1, 1};
    for (size_t i = 0; i < 13; ++i) {
        const int32_t v =
            bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | bytes[4 * i + 3] << 24;
        EXPECT_EQ(v, expected[i]) << i;
    }
    const std::optional<NetworkAddressRecord> back = LoadNetworkSettingsFile();
    ASSERT_TRUE(back);
    EXPECT_EQ(FormatNetworkSettings(*back), settings);
    // The start-up writes the mask's last octet in three digits.
    EXPECT_EQ(StoredSettingsTexts(*back).mask, "255.255.255.000");
}

TEST_F(NetworkStore, OneValidatorForEveryText) {
    EXPECT_TRUE(IsValidIpv4("192.168.111.249")); // the factory address is not refused
    for (const char* bad :
         {"192.168.1", "192.168.1.2.3", "192.168.1.256", "192.168..1", "", "192.168.1.1 ",
          " 192.168.1.1", "192.168.1.1\r\n", "+1.2.3.4", "1.2.3.-4", "1.2.3.1000", "a.b.c.d"}) {
        EXPECT_FALSE(IsValidIpv4(bad)) << bad;
    }
    const NetworkSettingsText good = FactoryNetworkSettings();
    EXPECT_TRUE(ParseNetworkSettings(good));
    struct Case {
        NetworkSettingsText settings;
        const char* why;
    };
    const Case refused[] = {
        {{"0.168.1.20", 5000, "255.255.255.0", "192.168.1.1"}, "address first octet 0"},
        {{"192.168.1.20", 5000, "255.255.255.0", "0.0.0.0"}, "no gateway"},
        {{"192.168.1.20", 1023, "255.255.255.0", "192.168.1.1"}, "port below 1024"},
        {{"192.168.1.20", 65536, "255.255.255.0", "192.168.1.1"}, "port above 65535"},
        {{"192.168.1.2.0", 5000, "255.255.255.0", "192.168.1.1"}, "four dots"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(ParseNetworkSettings(c.settings)) << c.why;
        EXPECT_FALSE(SaveNetworkSettingsFile(c.settings)) << c.why;
    }
    EXPECT_FALSE(LoadNetworkSettingsFile());
    NetworkSettingsText highPort = good;
    highPort.port = 65535;
    EXPECT_TRUE(SaveNetworkSettingsFile(highPort));
}

TEST_F(NetworkStore, ReadsOnlyAWholeValidFile) {
    const auto good = EncodeNetworkSettingsFile(*ParseNetworkSettings(FactoryNetworkSettings()));
    EXPECT_TRUE(DecodeNetworkSettingsFile(good));
    EXPECT_FALSE(DecodeNetworkSettingsFile(std::span(good).first(51)));
    std::vector<uint8_t> longer(good.begin(), good.end());
    longer.push_back(0);
    EXPECT_FALSE(DecodeNetworkSettingsFile(longer));
    for (size_t field : {size_t{0}, size_t{4}, size_t{8}, size_t{12}}) {
        auto bad = good;
        bad[4 * field + 3] = 0x80; // a negative octet or port
        EXPECT_FALSE(DecodeNetworkSettingsFile(bad)) << field;
    }
}

TEST_F(NetworkStore, RegistryWriteResults) {
    struct Case {
        NetworkSettingsText settings;
        TcpipWriteResult result;
    };
    const Case cases[] = {
        {{"192.168.1", 5000, "255.255.255.0", "192.168.1.1"}, TcpipWriteResult::AddressInvalid},
        {{"192.168.1.20", 80, "255.255.255.0", "192.168.1.1"}, TcpipWriteResult::PortInvalid},
        {{"192.168.1.20", 5000, "255.255.255", "192.168.1.1"}, TcpipWriteResult::MaskInvalid},
        {{"192.168.1.20", 5000, "255.255.255.0", "x"}, TcpipWriteResult::GatewayInvalid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WriteTcpipRegistry(c.settings), c.result);
    }
    EXPECT_EQ(AdapterRegistryText("IpAddress"), "192.168.111.249");
    EXPECT_EQ(AdapterRegistryText("OTDRPort"), "(none)");

    net::ClearRebinds();
    const NetworkSettingsText settings{"10.0.0.7", 6001, "255.0.0.000", "10.0.0.1"};
    EXPECT_EQ(WriteTcpipRegistry(settings), TcpipWriteResult::Written);
    EXPECT_EQ(AdapterRegistryText("IpAddress"), "10.0.0.7");
    EXPECT_EQ(AdapterRegistryText("OTDRPort"), "6001");
    EXPECT_EQ(AdapterRegistryText("SubnetMask"), "255.0.0.000");
    EXPECT_EQ(net::Rebinds().size(), 1u);
    NetworkSettingsText read;
    EXPECT_EQ(ReadTcpipRegistry(&read), TcpipReadResult::Read);
    EXPECT_EQ(read, settings);

    // The values were flushed: they are there after a restart.
    ce::ReloadRegistry();
    EXPECT_EQ(AdapterRegistryText("OTDRPort"), "6001");

    net::SetAdapterCount(0);
    EXPECT_EQ(WriteTcpipRegistry(settings), TcpipWriteResult::AdapterNamesUnreadable);
    EXPECT_EQ(ReadTcpipRegistry(&read), TcpipReadResult::NoAdapter);
    net::SetAdapterCount(2); // more adapters than one record holds
    EXPECT_EQ(ReadTcpipRegistry(&read), TcpipReadResult::NoAdapter);
}

TEST_F(NetworkStore, RegistryReadPortAndDefaults) {
    ce::RegKey key;
    ASSERT_EQ(ce::RegKey::Open(ce::RegRoot::LocalMachine, "Comm\\ETH1\\Parms\\TCPIP", &key),
              ce::RegResult::Ok);
    NetworkSettingsText read;
    ASSERT_EQ(ReadTcpipRegistry(&read), TcpipReadResult::Read);
    EXPECT_EQ(read.port, 5000); // no port value
    struct Case {
        const char* text;
        TcpipReadResult result;
        int32_t port;
    };
    const Case ports[] = {
        {"6000", TcpipReadResult::Read, 6000},      {" 80 ", TcpipReadResult::Read, 80},
        {"70000", TcpipReadResult::PortInvalid, 0}, {"-1", TcpipReadResult::PortInvalid, 0},
        {"50x", TcpipReadResult::PortInvalid, 0},   {"", TcpipReadResult::PortInvalid, 0},
    };
    for (const Case& c : ports) {
        const std::string value[] = {c.text};
        ASSERT_EQ(key.SetMultiString("OTDRPort", value), ce::RegResult::Ok);
        read = {};
        EXPECT_EQ(ReadTcpipRegistry(&read), c.result) << c.text;
        if (c.result == TcpipReadResult::Read) {
            EXPECT_EQ(read.port, c.port);
        }
    }
    ASSERT_EQ(key.DeleteValue("OTDRPort"), ce::RegResult::Ok);
    ASSERT_EQ(key.DeleteValue("DefaultGateway"), ce::RegResult::Ok);
    ASSERT_EQ(ReadTcpipRegistry(&read), TcpipReadResult::Read);
    EXPECT_EQ(read.gateway, "0.0.0.0");
    ASSERT_EQ(key.DeleteValue("SubnetMask"), ce::RegResult::Ok);
    EXPECT_EQ(ReadTcpipRegistry(&read), TcpipReadResult::MaskMissing);
    ASSERT_EQ(key.DeleteValue("IpAddress"), ce::RegResult::Ok);
    EXPECT_EQ(ReadTcpipRegistry(&read), TcpipReadResult::AddressMissing);
}

} // namespace
