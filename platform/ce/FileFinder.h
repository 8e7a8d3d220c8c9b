#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

struct FindData {
    std::string name;        // the entry's own spelling
    uint64_t size = 0;       // bytes; 0 for folders
    int64_t lastWriteUs = 0; // UTC, microseconds since 1 January 1970 (LocalTime.h converts)
    uint32_t attributes = 0; // kAttrDirectory, kAttrArchive, kAttrReadOnly (File.h)
    bool IsDirectory() const;
};

// Find-first / next / close over one folder: "\Userflash\APP\TSOR\*.sor", "\硬盘\*.*". The
// pattern's last component is matched without regard to (ASCII) case; "." and ".." are never
// returned, nor the temporary files of an interrupted atomic write. Entries come in a stable
// order (by name), so a listing is the same every time.
class FileFinder {
public:
    // False (and nothing to iterate) when the folder is missing, refused, or nothing matches.
    bool First(std::string_view pattern, FindData* out, std::string* error = nullptr);
    bool Next(FindData* out);
    void Close();

private:
    std::vector<FindData> entries_;
    size_t next_ = 0;
};

// The number of entries matching `pattern`, 0 when none.
size_t CountMatches(std::string_view pattern);

// '*' any run of characters, '?' one character; case-insensitive (ASCII). "*.*" matches every
// name, with or without a dot, as the instrument's file system does.
bool WildcardMatch(std::string_view pattern, std::string_view name);

} // namespace ce
