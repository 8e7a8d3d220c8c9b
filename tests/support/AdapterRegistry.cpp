/*
 * Reads one text value of the adapter's registry key for the tests; the query runs only after the
 * key has opened, and either failure gives the same fallback text.
 */
#include "support/AdapterRegistry.h"

#include "platform/ce/Registry.h"
#include "platform/net/Adapter.h"

std::string AdapterRegistryText(const char* name) {
    ce::RegKey key;
    std::string value;
    if (ce::RegKey::Open(ce::RegRoot::LocalMachine,
                         "Comm\\" + net::AdapterName() + "\\Parms\\TCPIP",
                         &key) != ce::RegResult::Ok ||
        key.QueryString(name, &value) != ce::RegResult::Ok) {
        return "(none)";
    }
    return value;
}
