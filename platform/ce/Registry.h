#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

// The instrument's registry, kept in the text file "registry.txt" in the data folder:
//
//   [HKEY_LOCAL_MACHINE\Comm\ETH1\Parms\TCPIP]
//   "EnableDHCP"=dword:00000000
//   "IpAddress"=multi:"192.168.1.20"
//   "Name"=string:"text with \"quotes\" and \\ backslashes"
//
// Key paths and value names match without regard to (ASCII) case and keep the spelling they
// were created with. Changes live in memory until a Flush, which rewrites the file atomically
// (as the instrument's registry persists on a flush). The file is read on first use after the
// data folder is set; a file that cannot be parsed is ignored with a warning on stderr and the
// registry starts empty (the next flush replaces it).
enum class RegRoot { LocalMachine, CurrentUser };

enum class RegResult {
    Ok,
    NotFound,  // no such key or value
    MoreData,  // the value does not fit the caller's size
    WrongType, // the value exists with another type
    Invalid,   // a malformed key path or value name
    Error,     // the flush failed
};

enum class RegType { Dword, String, MultiString };

class RegKey {
public:
    // Opens an existing key (a key exists when it or a key below it was created).
    static RegResult Open(RegRoot root, std::string_view path, RegKey* key);
    // Opens the key, creating it and its parents when missing.
    static RegResult Create(RegRoot root, std::string_view path, RegKey* key);

    bool IsOpen() const { return open_; }
    void Close() { open_ = false; }

    RegResult SetDword(std::string_view name, uint32_t value);
    RegResult SetString(std::string_view name, std::string_view value);
    RegResult SetMultiString(std::string_view name, std::span<const std::string> values);

    RegResult QueryDword(std::string_view name, uint32_t* value) const;
    // A string value, or the first string of a multi-string. `maxBytes` is the caller's buffer
    // as the instrument sizes it: the value's UTF-16 form with its terminators must fit, else
    // MoreData (and *value is left alone).
    RegResult QueryString(std::string_view name, std::string* value,
                          size_t maxBytes = SIZE_MAX) const;
    RegResult QueryMultiString(std::string_view name, std::vector<std::string>* values,
                               size_t maxBytes = SIZE_MAX) const;
    RegResult QueryType(std::string_view name, RegType* type) const;
    RegResult DeleteValue(std::string_view name);

    // Writes the whole registry to its file.
    RegResult Flush() const;

private:
    RegRoot root_ = RegRoot::LocalMachine;
    std::string path_;
    bool open_ = false;
};

// Writes the registry to its file now (RegFlushKey on a root).
RegResult FlushRegistry();
// Forgets the registry in memory, so the next use reads the file again (a restart, for tests).
void ReloadRegistry();

} // namespace ce
