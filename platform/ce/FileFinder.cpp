/*
 * Lists one folder by a wildcard pattern. First splits the pattern, maps its folder to a host
 * path, reads all matching entries into entries_ and sorts them; Next then walks that snapshot, so
 * files made or removed later do not show up. Matching compares UTF-8 characters rather than
 * bytes.
 */
#include "platform/ce/FileFinder.h"

#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "platform/ce/Text.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ce {

namespace {

// One character of a name: a UTF-8 sequence, ASCII folded to lower case.
std::vector<std::string_view> Characters(std::string_view text) {
    // The views point into text, which must outlive the result. Bytes are kept as they stand;
    // ignoring case is left to SameCharacter.
    std::vector<std::string_view> chars;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t length = 1;
        // Bytes of the form 10xxxxxx continue a sequence, so the three bytes of "硬" make one
        // character and a single '?' matches it.
        while (pos + length < text.size() &&
               (static_cast<unsigned char>(text[pos + length]) & 0xC0) == 0x80) {
            ++length;
        }
        chars.push_back(text.substr(pos, length));
        pos += length;
    }
    return chars;
}

bool SameCharacter(std::string_view a, std::string_view b) {
    return EqualsNoCase(a, b);
}

// Greedy match that goes back only to the latest '*', where each retry lets the star take one more
// character. "*.sor" against "a.b.sor" first tries the dot after "a", fails on "b", then moves on
// to the second dot and matches.
bool Match(const std::vector<std::string_view>& pattern,
           const std::vector<std::string_view>& name) {
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == "?" || SameCharacter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == "*") {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up here, so only stars, which may match nothing, can remain in the pattern.
    while (p < pattern.size() && pattern[p] == "*") {
        ++p;
    }
    return p == pattern.size();
}

int64_t ToMicroseconds(const struct timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

} // namespace

bool FindData::IsDirectory() const {
    return (attributes & kAttrDirectory) != 0;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    std::vector<std::string_view> nameChars = Characters(name);
    if (Match(Characters(pattern), nameChars)) {
        return true;
    }
    // A trailing ".*" also matches a name without an extension ("*.*" matches everything).
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
        // "*.*" against "README" fails above for want of a dot, then is tried again as "*" and
        // matches.
        return Match(Characters(pattern.substr(0, pattern.size() - 2)), nameChars);
    }
    return false;
}

bool FileFinder::First(std::string_view pattern, FindData* out, std::string* error) {
    // Drops the previous listing first, so a failed First leaves nothing for Next to return.
    Close();
    std::string_view folder;
    std::string_view leaf;
    SplitInstrumentPath(pattern, &folder, &leaf);
    if (leaf.empty()) {
        if (error != nullptr) {
            *error = "no name pattern in \"" + std::string(pattern) + "\"";
        }
        return false;
    }
    std::string host;
    if (!MapPath(folder, &host, error)) {
        return false;
    }
    DIR* dir = ::opendir(host.c_str());
    if (dir == nullptr) {
        return false;
    }
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == ".." || name.starts_with(kTempFilePrefix) ||
            !WildcardMatch(leaf, name)) {
            continue;
        }
        struct stat info {};
        std::string path = host + "/" + std::string(name);
        // lstat describes a link itself instead of its target, which is what lets links be told
        // apart and skipped. An entry deleted since readdir fails here and is skipped too.
        if (::lstat(path.c_str(), &info) != 0 ||
            !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
            continue; // links and devices are not part of the instrument's storage
        }
        FindData data;
        data.name = name;
        data.lastWriteUs = ToMicroseconds(info.st_mtim);
        if (S_ISDIR(info.st_mode)) {
            data.attributes = kAttrDirectory;
        } else {
            data.size = static_cast<uint64_t>(info.st_size);
            data.attributes =
                kAttrArchive | (::access(path.c_str(), W_OK) != 0 ? kAttrReadOnly : 0);
        }
        entries_.push_back(std::move(data));
    }
    ::closedir(dir);
    // readdir promises no order; sorting by the bytes of the name gives one.
    std::sort(entries_.begin(), entries_.end(),
              [](const FindData& a, const FindData& b) { return a.name < b.name; });
    return Next(out);
}

bool FileFinder::Next(FindData* out) {
    if (next_ >= entries_.size()) {
        return false;
    }
    *out = entries_[next_++];
    return true;
}

void FileFinder::Close() {
    entries_.clear();
    next_ = 0;
}

size_t CountMatches(std::string_view pattern) {
    FileFinder finder;
    FindData data;
    size_t count = 0;
    for (bool more = finder.First(pattern, &data); more; more = finder.Next(&data)) {
        ++count;
    }
    return count;
}

} // namespace ce
