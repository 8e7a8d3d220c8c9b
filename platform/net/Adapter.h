#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// The instrument's network adapter, simulated: one adapter whose name is a setting. Its
// addresses live in the registry stand-in under "Comm\<name>\Parms\TCPIP" (written by the
// instrument, read back by it); a rebind only records the request. The host's network
// configuration is never read or changed.
inline constexpr const char* kDefaultAdapterName = "ETH1";
// The size of one adapter record of the adapter-information query.
inline constexpr size_t kAdapterInfoRecordBytes = 640;

void SetAdapterName(std::string name);
std::string AdapterName();
// How many adapters the query reports (normally 1; 0 or more to run the failure paths).
void SetAdapterCount(int count);

enum class AdapterQuery { Ok, BufferTooSmall, NoAdapter };
// The adapter-information query into a buffer of `bufferBytes`: every adapter takes one
// record; *firstName receives the first adapter's name when they all fit.
AdapterQuery GetAdaptersInfo(size_t bufferBytes, std::string* firstName);

// The network driver device "NDS0:": its adapter-name list, as UTF-16 names each with its
// terminator plus a closing terminator, must fit `bufferBytes`.
bool GetAdapterNames(size_t bufferBytes, std::vector<std::string>* names);
// Asks the driver to rebind an adapter to its registry settings. Recorded; false for a name
// that is no adapter.
bool RebindAdapter(std::string_view name);

struct RebindRecord {
    std::string adapter;
    uint64_t atUs = 0; // Clock::NowUs
};
std::vector<RebindRecord> Rebinds();
void ClearRebinds();

// Creates the adapter's TCP/IP registry key with the factory values (no DHCP, address
// 192.168.111.249, mask 255.255.255.0, gateway 192.168.111.1; no port value, so the port is
// 5000) when the key is missing, and flushes the registry. Called at start-up, as the
// instrument's registry image holds the key from the factory.
bool InstallAdapterRegistryDefaults();

} // namespace net
