#pragma once

#include <string_view>

// The instrument's network addresses: the checks every editor of them (the command line, the
// system settings page, the remote commands) shares.

// Exactly four decimal parts of 1 to 3 digits, each 0..255, separated by three dots, and
// nothing else (no blanks, signs or empty parts). Leading zeros are allowed, as the stored
// mask is written back with a three-digit last part ("255.255.255.000").
bool IsValidIpv4(std::string_view text);
