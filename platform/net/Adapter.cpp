/*
 * Simulates the adapter queries and rebind requests of a network driver from a small in-memory
 * state. The setters choose the name and count, the queries and RebindAdapter derive their adapter
 * list from them, and accepted rebinds are logged for Rebinds to return. One mutex guards that
 * state, and the public functions take it themselves. InstallAdapterRegistryDefaults works on the
 * registry instead and uses the state just for the name in the key path.
 */
#include "platform/net/Adapter.h"

#include "platform/ce/Clock.h"
#include "platform/ce/Registry.h"
#include "platform/ce/Text.h"

#include <mutex>

namespace net {

namespace {

// `mu` guards the other fields; hold it for any read or write of them.
struct AdapterState {
    std::mutex mu;
    std::string name = kDefaultAdapterName;
    int count = 1;
    std::vector<RebindRecord> rebinds;
};

AdapterState& State() {
    // Allocated once and never destroyed, so it can still be used while other static objects are
    // being torn down at exit.
    static AdapterState* state = new AdapterState();
    return *state;
}

// The caller must hold `state.mu`; locking here would deadlock, as the mutex is not recursive. A
// count of 3 with the name "ETH1" gives "ETH1", "ETH1_2" and "ETH1_3".
std::vector<std::string> NamesLocked(const AdapterState& state) {
    std::vector<std::string> names;
    for (int i = 0; i < state.count; ++i) {
        names.push_back(i == 0 ? state.name : state.name + "_" + std::to_string(i + 1));
    }
    return names;
}

} // namespace

void SetAdapterName(std::string name) {
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    state.name = std::move(name);
}

std::string AdapterName() {
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    return state.name;
}

void SetAdapterCount(int count) {
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    state.count = count < 0 ? 0 : count;
}

AdapterQuery GetAdaptersInfo(size_t bufferBytes, std::string* firstName) {
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    if (state.count == 0) {
        return AdapterQuery::NoAdapter;
    }
    // Two adapters need 2 * 640 = 1280 bytes; with less, `firstName` is left untouched.
    if (bufferBytes < static_cast<size_t>(state.count) * kAdapterInfoRecordBytes) {
        return AdapterQuery::BufferTooSmall;
    }
    *firstName = state.name;
    return AdapterQuery::Ok;
}

bool GetAdapterNames(size_t bufferBytes, std::vector<std::string>* names) {
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    std::vector<std::string> all = NamesLocked(state);
    // Starts with the 2 bytes of the closing terminator. "ETH1" alone needs 2 + (4 + 1) * 2 = 12
    // bytes.
    size_t bytes = 2;
    for (const std::string& name : all) {
        bytes += (ce::Utf16Length(name) + 1) * 2;
    }
    if (all.empty() || bytes > bufferBytes) {
        return false;
    }
    *names = std::move(all);
    return true;
}

bool RebindAdapter(std::string_view name) {
    uint64_t now = ce::Clock::NowUs();
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    for (const std::string& adapter : NamesLocked(state)) {
        if (ce::EqualsNoCase(adapter, name)) {
            // Records the adapter's own spelling, not the caller's, since the match ignores case.
            state.rebinds.push_back({adapter, now});
            return true;
        }
    }
    return false;
}

std::vector<RebindRecord> Rebinds() {
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    return state.rebinds;
}

void ClearRebinds() {
    AdapterState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    state.rebinds.clear();
}

bool InstallAdapterRegistryDefaults() {
    // AdapterName locks and unlocks by itself, so the mutex is not held during the registry calls.
    std::string path = "Comm\\" + AdapterName() + "\\Parms\\TCPIP";
    ce::RegKey key;
    if (ce::RegKey::Open(ce::RegRoot::LocalMachine, path, &key) == ce::RegResult::Ok) {
        // An existing key is left as it is, so settings changed since the first start are kept.
        return true;
    }
    if (ce::RegKey::Create(ce::RegRoot::LocalMachine, path, &key) != ce::RegResult::Ok) {
        return false;
    }
    struct Text {
        const char* name;
        const char* value;
    };
    static constexpr Text kFactory[] = {
        {"IpAddress", "192.168.111.249"},
        {"SubnetMask", "255.255.255.0"},
        {"DefaultGateway", "192.168.111.1"},
    };
    bool ok = key.SetDword("EnableDHCP", 0) == ce::RegResult::Ok;
    for (const Text& text : kFactory) {
        const std::string value[] = {text.value};
        // `ok &&` stops writing at the first failure, and the flush below is then skipped too.
        ok = ok && key.SetMultiString(text.name, value) == ce::RegResult::Ok;
    }
    return ok && key.Flush() == ce::RegResult::Ok;
}

} // namespace net
