/*
 * Keeps a process-wide list of named providers and runs them in list order to build one text dump.
 * A single mutex guards the list and is held only while it is read or changed, not while providers
 * run.
 */
#include "platform/display/Dump.h"

#include "platform/ce/File.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

namespace display {
namespace {

struct Registry {
    std::mutex mu;
    std::vector<std::pair<std::string, DumpProvider>> providers;
};

Registry& Get() {
    // Built on first use, so providers can register during static initialisation of other code.
    static Registry r;
    return r;
}

} // namespace

void RegisterDumpProvider(const std::string& name, DumpProvider provider) {
    Registry& r = Get();
    std::lock_guard lock(r.mu);
    auto it = std::find_if(r.providers.begin(), r.providers.end(),
                           [&](const auto& p) { return p.first == name; });
    // Replacing a provider keeps its place in the dump; a new name goes to the end.
    if (it != r.providers.end())
        it->second = std::move(provider);
    else
        r.providers.emplace_back(name, std::move(provider));
}

bool UnregisterDumpProvider(const std::string& name) {
    Registry& r = Get();
    std::lock_guard lock(r.mu);
    return std::erase_if(r.providers, [&](const auto& p) { return p.first == name; }) > 0;
}

void WriteDump(std::ostream& out) {
    std::vector<DumpProvider> providers;
    {
        // Copied out: a provider may register another one.
        Registry& r = Get();
        // Must be released before the providers run, since std::mutex is not recursive. Changes
        // made after the copy show only in the next dump, and a provider unregistered meanwhile
        // still runs in this one.
        std::lock_guard lock(r.mu);
        for (const auto& p : r.providers)
            providers.push_back(p.second);
    }
    for (const DumpProvider& p : providers) {
        // An empty provider may be registered; it is skipped here.
        if (p)
            p(out);
    }
}

// Whole or not at all: a test that waits for the file reads it as soon as it appears.
bool WriteDumpFile(const std::string& path) {
    std::ostringstream out;
    WriteDump(out);
    const std::string text = out.str();
    return ce::WriteHostFileAtomic(
        path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void ClearDumpProviders() {
    Registry& r = Get();
    std::lock_guard lock(r.mu);
    r.providers.clear();
}

} // namespace display
