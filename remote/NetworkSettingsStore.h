#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The instrument's IPv4 address, mask, gateway and remote-control port, kept in two places:
// the file "\Userflash\APP\IpChange_Set.cfg" (the instrument's own record, which survives a
// restart) and the adapter's TCP/IP registry key (what the network stack and the server read).
// The start-up rewrites the registry from the file; the system settings page writes both.

inline constexpr const char* kNetworkSettingsFile = "\\Userflash\\APP\\IpChange_Set.cfg";
inline constexpr size_t kNetworkSettingsFileBytes = 52;
inline constexpr int32_t kMinRemotePort = 1024;
inline constexpr int32_t kMaxRemotePort = 65535;
inline constexpr int32_t kFactoryRemotePort = 5000;

// The four texts and the port, as the page's fields and the "NET" command carry them.
struct NetworkSettingsText {
    std::string address;
    int32_t port = kFactoryRemotePort;
    std::string mask;
    std::string gateway;
    friend bool operator==(const NetworkSettingsText&, const NetworkSettingsText&) = default;
};

// The factory settings the network-reset button restores.
NetworkSettingsText FactoryNetworkSettings();

// The thirteen values of the file, in its order: address octets, port, mask octets, gateway
// octets.
struct NetworkAddressRecord {
    std::array<int32_t, 4> address{};
    int32_t port = 0;
    std::array<int32_t, 4> mask{};
    std::array<int32_t, 4> gateway{};
    friend bool operator==(const NetworkAddressRecord&, const NetworkAddressRecord&) = default;
};

bool IsValidRemotePort(int64_t port);

// The texts checked and turned into a record: every text a valid dotted quad whose first octet
// is not 0, the port 1024..65535. Nothing when any check fails.
std::optional<NetworkAddressRecord> ParseNetworkSettings(const NetworkSettingsText& settings);
// The record as texts ("%d.%d.%d.%d").
NetworkSettingsText FormatNetworkSettings(const NetworkAddressRecord& record);
// The record as the start-up writes it to the registry: the mask's last octet in three digits
// ("255.255.255.000").
NetworkSettingsText StoredSettingsTexts(const NetworkAddressRecord& record);

std::array<uint8_t, kNetworkSettingsFileBytes>
EncodeNetworkSettingsFile(const NetworkAddressRecord& record);
// Only a whole file (exactly 52 bytes) whose values pass the same checks as a save.
std::optional<NetworkAddressRecord> DecodeNetworkSettingsFile(std::span<const uint8_t> bytes);

// Checks the settings and writes the file atomically; false (and nothing written) when a check
// fails or the file cannot be written. *stored receives the record written.
bool SaveNetworkSettingsFile(const NetworkSettingsText& settings,
                             NetworkAddressRecord* stored = nullptr);
// The stored record, or nothing when the file is missing, short, long or invalid.
std::optional<NetworkAddressRecord> LoadNetworkSettingsFile();

// Results of WriteTcpipRegistry.
enum class TcpipWriteResult : int {
    Written = 0,
    AddressInvalid = 1,
    PortInvalid = 2,
    MaskInvalid = 3,
    GatewayInvalid = 4,
    DriverUnavailable = 5,
    AdapterNamesUnreadable = 6,
    KeyUnavailable = 7,
    DhcpNotWritten = 8,
    AddressNotWritten = 9,
    PortOrMaskNotWritten = 10,
    GatewayNotWritten = 11,
    RebindDriverUnavailable = 12,
    RebindRefused = 13,
    FileNotWritten = 14, // SetNetworkSettings only
};

// The one check of every path that stores or applies settings, in the order address, port,
// mask, gateway: Written when all pass, else the first that fails.
TcpipWriteResult CheckNetworkSettings(const NetworkSettingsText& settings);

// Checks the settings, writes them into the first adapter's TCP/IP key (DHCP off) and asks the
// driver to rebind the adapter.
TcpipWriteResult WriteTcpipRegistry(const NetworkSettingsText& settings);

// The system page's "Set": checked, applied to the adapter and stored in the file at once, so
// the next start (which applies the file) keeps them. *stored receives the record saved.
TcpipWriteResult SetNetworkSettings(const NetworkSettingsText& settings,
                                    NetworkAddressRecord* stored = nullptr);

enum class TcpipReadResult : int {
    Read = 0,
    NoAdapter = 1,
    KeyUnavailable = 2,
    AddressMissing = 3,
    PortInvalid = 5,
    MaskMissing = 6,
};

// The first adapter's settings from its key. A missing port reads 5000, a missing gateway
// "0.0.0.0"; a port text that is not a number 0..65535 is PortInvalid. What the registry holds
// is reported even when a save would refuse it, so the page can show it and the user mend it.
TcpipReadResult ReadTcpipRegistry(NetworkSettingsText* settings);

// The registry's port text as a number 0..65535: digits only, blanks around them allowed.
std::optional<int32_t> ParsePortText(std::string_view text);

// The network lines of the state dump, the file's record and the registry's texts (a store
// that cannot be read gives "none"):
//   network_file 192.168.1.20 5000 255.255.255.0 192.168.1.1
//   network_registry 192.168.111.249 5000 255.255.255.0 192.168.111.1
void WriteNetworkDump(std::ostream& out);
