#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace display {

// The state dump of the `dump` script command: plain text, one `key value` item a line.
// Subsystems register a provider for their lines as they start; the dump writes them in
// registration order. Registering a name again replaces its provider in place.
using DumpProvider = std::function<void(std::ostream&)>;
void RegisterDumpProvider(const std::string& name, DumpProvider provider);
bool UnregisterDumpProvider(const std::string& name);
void WriteDump(std::ostream& out);
// Writes the dump to a file, whole or not at all; false when it cannot be written.
bool WriteDumpFile(const std::string& path);
void ClearDumpProviders();

} // namespace display
