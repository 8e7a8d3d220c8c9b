#pragma once

#include <string>

// A text value of the adapter's TCP/IP key as the registry holds it now, "(none)" when the key
// or the value is missing.
std::string AdapterRegistryText(const char* name);
