#include "remote/NetworkSettingsStore.h"

#include "platform/ce/File.h"
#include "platform/ce/Format.h"
#include "platform/ce/Registry.h"
#include "platform/net/Adapter.h"
#include "remote/NetworkSettings.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <vector>

namespace {

constexpr size_t kAdapterNameBytes = 260;
constexpr size_t kAddressTextBytes = 100;
constexpr size_t kPortTextBytes = 40;
constexpr size_t kPortTextChars = 10;
constexpr const char* kNoGateway = "0.0.0.0";
constexpr int kMaxOctet = 255;
constexpr int32_t kMaxPortValue = 65535;

using Octets = std::array<int32_t, 4>;

std::string TcpipKeyPath(const std::string& adapter) {
    return "Comm\\" + adapter + "\\Parms\\TCPIP";
}

// The octets of a text IsValidIpv4 accepted.
Octets OctetsOf(std::string_view text) {
    Octets octets{};
    size_t start = 0;
    for (int32_t& octet : octets) {
        const size_t dot = std::min(text.find('.', start), text.size());
        std::from_chars(text.data() + start, text.data() + dot, octet);
        start = dot + 1;
    }
    return octets;
}

// Address, mask and gateway alike: a dotted quad whose first octet names a network.
std::optional<Octets> StorableOctets(std::string_view text) {
    if (!IsValidIpv4(text)) {
        return std::nullopt;
    }
    const Octets octets = OctetsOf(text);
    if (octets[0] == 0) {
        return std::nullopt;
    }
    return octets;
}

bool AreStorableOctets(const Octets& octets) {
    if (octets[0] < 1 || octets[0] > kMaxOctet) {
        return false;
    }
    for (int32_t octet : octets) {
        if (octet < 0 || octet > kMaxOctet) {
            return false;
        }
    }
    return true;
}

std::string DottedText(const Octets& o, const char* format) {
    return ce::Format(format, o[0], o[1], o[2], o[3]);
}

void PutI32(uint8_t* at, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(u >> (8 * i));
    }
}

int32_t GetI32(const uint8_t* at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        u |= static_cast<uint32_t>(at[i]) << (8 * i);
    }
    return static_cast<int32_t>(u);
}

// The record's thirteen values in file order.
template <typename Record, typename Visit>
void ForEachValue(Record& record, Visit visit) {
    for (auto& v : record.address) {
        visit(v);
    }
    visit(record.port);
    for (auto& v : record.mask) {
        visit(v);
    }
    for (auto& v : record.gateway) {
        visit(v);
    }
}

ce::RegResult SetText(ce::RegKey& key, std::string_view name, const std::string& text) {
    const std::string values[] = {text};
    return key.SetMultiString(name, values);
}

} // namespace

NetworkSettingsText FactoryNetworkSettings() {
    return {"192.168.111.249", kFactoryRemotePort, "255.255.255.0", "192.168.111.1"};
}

bool IsValidRemotePort(int64_t port) {
    return port >= kMinRemotePort && port <= kMaxRemotePort;
}

TcpipWriteResult CheckNetworkSettings(const NetworkSettingsText& settings) {
    if (!StorableOctets(settings.address)) {
        return TcpipWriteResult::AddressInvalid;
    }
    if (!IsValidRemotePort(settings.port)) {
        return TcpipWriteResult::PortInvalid;
    }
    if (!StorableOctets(settings.mask)) {
        return TcpipWriteResult::MaskInvalid;
    }
    if (!StorableOctets(settings.gateway)) {
        return TcpipWriteResult::GatewayInvalid;
    }
    return TcpipWriteResult::Written;
}

std::optional<NetworkAddressRecord> ParseNetworkSettings(const NetworkSettingsText& settings) {
    if (CheckNetworkSettings(settings) != TcpipWriteResult::Written) {
        return std::nullopt;
    }
    return NetworkAddressRecord{*StorableOctets(settings.address), settings.port,
                                *StorableOctets(settings.mask), *StorableOctets(settings.gateway)};
}

NetworkSettingsText FormatNetworkSettings(const NetworkAddressRecord& record) {
    constexpr const char* kDotted = "%d.%d.%d.%d";
    return {DottedText(record.address, kDotted), record.port, DottedText(record.mask, kDotted),
            DottedText(record.gateway, kDotted)};
}

NetworkSettingsText StoredSettingsTexts(const NetworkAddressRecord& record) {
    NetworkSettingsText texts = FormatNetworkSettings(record);
    texts.mask = DottedText(record.mask, "%d.%d.%d.%03d");
    return texts;
}

std::array<uint8_t, kNetworkSettingsFileBytes>
EncodeNetworkSettingsFile(const NetworkAddressRecord& record) {
    std::array<uint8_t, kNetworkSettingsFileBytes> bytes{};
    size_t at = 0;
    ForEachValue(record, [&](int32_t value) {
        PutI32(bytes.data() + at, value);
        at += 4;
    });
    return bytes;
}

std::optional<NetworkAddressRecord> DecodeNetworkSettingsFile(std::span<const uint8_t> bytes) {
    if (bytes.size() != kNetworkSettingsFileBytes) {
        return std::nullopt;
    }
    NetworkAddressRecord record;
    size_t at = 0;
    ForEachValue(record, [&](int32_t& value) {
        value = GetI32(bytes.data() + at);
        at += 4;
    });
    if (!AreStorableOctets(record.address) || !AreStorableOctets(record.mask) ||
        !AreStorableOctets(record.gateway) || !IsValidRemotePort(record.port)) {
        return std::nullopt;
    }
    return record;
}

bool SaveNetworkSettingsFile(const NetworkSettingsText& settings, NetworkAddressRecord* stored) {
    const std::optional<NetworkAddressRecord> record = ParseNetworkSettings(settings);
    if (!record) {
        return false;
    }
    const auto bytes = EncodeNetworkSettingsFile(*record);
    if (!ce::WriteFileAtomic(kNetworkSettingsFile, bytes)) {
        return false;
    }
    if (stored != nullptr) {
        *stored = *record;
    }
    return true;
}

std::optional<NetworkAddressRecord> LoadNetworkSettingsFile() {
    std::vector<uint8_t> bytes;
    if (!ce::ReadWholeFile(kNetworkSettingsFile, &bytes)) {
        return std::nullopt;
    }
    return DecodeNetworkSettingsFile(bytes);
}

TcpipWriteResult WriteTcpipRegistry(const NetworkSettingsText& settings) {
    if (const TcpipWriteResult checked = CheckNetworkSettings(settings);
        checked != TcpipWriteResult::Written) {
        return checked;
    }
    std::vector<std::string> adapters;
    if (!net::GetAdapterNames(kAdapterNameBytes, &adapters)) {
        return TcpipWriteResult::AdapterNamesUnreadable;
    }
    const std::string& adapter = adapters.front();
    ce::RegKey key;
    if (ce::RegKey::Open(ce::RegRoot::LocalMachine, TcpipKeyPath(adapter), &key) !=
        ce::RegResult::Ok) {
        return TcpipWriteResult::KeyUnavailable;
    }
    using Ok = ce::RegResult;
    if (key.SetDword("EnableDHCP", 0) != Ok::Ok) {
        return TcpipWriteResult::DhcpNotWritten;
    }
    if (SetText(key, "IpAddress", settings.address) != Ok::Ok) {
        return TcpipWriteResult::AddressNotWritten;
    }
    if (SetText(key, "OTDRPort", std::to_string(settings.port)) != Ok::Ok ||
        SetText(key, "SubnetMask", settings.mask) != Ok::Ok) {
        return TcpipWriteResult::PortOrMaskNotWritten;
    }
    // A flush that fails leaves the values for this run only; it is reported with the last
    // write, as the page then says the setting failed.
    if (SetText(key, "DefaultGateway", settings.gateway) != Ok::Ok || key.Flush() != Ok::Ok) {
        return TcpipWriteResult::GatewayNotWritten;
    }
    key.Close();
    if (!net::RebindAdapter(adapter)) {
        return TcpipWriteResult::RebindRefused;
    }
    return TcpipWriteResult::Written;
}

TcpipWriteResult SetNetworkSettings(const NetworkSettingsText& settings,
                                    NetworkAddressRecord* stored) {
    if (const TcpipWriteResult written = WriteTcpipRegistry(settings);
        written != TcpipWriteResult::Written) {
        return written;
    }
    return SaveNetworkSettingsFile(settings, stored) ? TcpipWriteResult::Written
                                                     : TcpipWriteResult::FileNotWritten;
}

std::optional<int32_t> ParsePortText(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.size() > kPortTextChars) {
        return std::nullopt;
    }
    int32_t port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || end != text.data() + text.size() || port < 0 || port > kMaxPortValue) {
        return std::nullopt;
    }
    return port;
}

TcpipReadResult ReadTcpipRegistry(NetworkSettingsText* settings) {
    std::string adapter;
    if (net::GetAdaptersInfo(net::kAdapterInfoRecordBytes, &adapter) != net::AdapterQuery::Ok) {
        return TcpipReadResult::NoAdapter;
    }
    ce::RegKey key;
    if (ce::RegKey::Open(ce::RegRoot::LocalMachine, "comm\\" + adapter + "\\parms\\tcpip", &key) !=
        ce::RegResult::Ok) {
        return TcpipReadResult::KeyUnavailable;
    }
    NetworkSettingsText read;
    if (key.QueryString("IpAddress", &read.address, kAddressTextBytes) != ce::RegResult::Ok) {
        return TcpipReadResult::AddressMissing;
    }
    std::string portText;
    const ce::RegResult port = key.QueryString("OTDRPort", &portText, kPortTextBytes);
    if (port == ce::RegResult::Ok) {
        const std::optional<int32_t> value = ParsePortText(portText);
        if (!value) {
            return TcpipReadResult::PortInvalid;
        }
        read.port = *value;
    } else if (port != ce::RegResult::NotFound) {
        return TcpipReadResult::PortInvalid;
    }
    if (key.QueryString("Subnetmask", &read.mask, kAddressTextBytes) != ce::RegResult::Ok) {
        return TcpipReadResult::MaskMissing;
    }
    if (key.QueryString("DefaultGateway", &read.gateway, kAddressTextBytes) != ce::RegResult::Ok) {
        read.gateway = kNoGateway;
    }
    *settings = read;
    return TcpipReadResult::Read;
}

void WriteNetworkDump(std::ostream& out) {
    const auto line = [&out](const char* name, const std::optional<NetworkSettingsText>& s) {
        out << name;
        if (s) {
            out << ' ' << s->address << ' ' << s->port << ' ' << s->mask << ' ' << s->gateway;
        } else {
            out << " none";
        }
        out << '\n';
    };
    const std::optional<NetworkAddressRecord> file = LoadNetworkSettingsFile();
    line("network_file", file ? std::optional(FormatNetworkSettings(*file)) : std::nullopt);
    NetworkSettingsText registry;
    line("network_registry", ReadTcpipRegistry(&registry) == TcpipReadResult::Read
                                 ? std::optional(registry)
                                 : std::nullopt);
}
