/*
 * Holds the registry as one map from lower-case full path to key, guarded by one mutex and loaded
 * lazily from a text file. A RegKey carries just a root, a path and an open flag; its value calls
 * look the entry up afresh through WithKey, which takes the lock, loads if needed and then runs
 * the caller's lambda. Functions ending in Locked expect the mutex to be held already. Setters
 * change memory alone, and a flush turns the map into text that Parse reads back, so Serialize and
 * Parse have to change together.
 */
#include "platform/ce/Registry.h"

#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "platform/ce/Text.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

namespace ce {

namespace {

constexpr const char* kFileName = "registry.txt";
// Indexed by RegRoot, so the order must match the enum; Parse also casts an index back to a
// RegRoot.
constexpr std::string_view kRootNames[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"};

// The type tells which payload counts: dword for Dword, strings for the other two.
struct Value {
    std::string name;
    RegType type = RegType::Dword;
    uint32_t dword = 0;
    std::vector<std::string> strings; // one for a string value
};

struct Key {
    std::string spelling; // root name and path, as created
    std::vector<Value> values;
};

using KeyMap = std::map<std::string, Key>; // by lower-case full path

struct Store {
    // Not recursive: code that runs under it must not call a public function that locks it again.
    std::mutex mu;
    bool loaded = false;
    // The data folder the keys were read for; a different DataRoot() makes them stale.
    std::string loadedFor;
    KeyMap keys;
};

Store& TheStore() {
    static Store* store = new Store();
    return *store;
}

// Required of key paths and value names. A key path is written unescaped on its own line of the
// file, so a line break in it would split the header.
bool IsPlainText(std::string_view text) {
    if (!IsValidUtf8(text)) {
        return false;
    }
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

// "HKEY_LOCAL_MACHINE\Comm\X" from a root and a path; nullopt when the path is malformed.
std::optional<std::string> FullPath(RegRoot root, std::string_view path) {
    // Backslashes at both ends are dropped, so "\Comm\X\" and "Comm\X" name the same key. An empty
    // path is valid and stands for the root itself.
    while (!path.empty() && path.front() == '\\') {
        path.remove_prefix(1);
    }
    while (!path.empty() && path.back() == '\\') {
        path.remove_suffix(1);
    }
    // Two backslashes in a row would mean an empty component between them.
    if (!IsPlainText(path) || path.find("\\\\") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string full(kRootNames[static_cast<size_t>(root)]);
    if (!path.empty()) {
        full += "\\";
        full += path;
    }
    return full;
}

size_t Utf16Bytes(const Value& value) {
    size_t bytes = 0;
    for (const std::string& text : value.strings) {
        bytes += (Utf16Length(text) + 1) * 2;
    }
    // A multi-string ends with one more terminator, which makes the 26 bytes above 28; an empty
    // list takes 2.
    return value.type == RegType::MultiString ? bytes + 2 : bytes;
}

// --- the text file -------------------------------------------------------------------------

void AppendQuoted(std::string* out, std::string_view text) {
    out->push_back('"');
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out->push_back('\\');
            // LineParser::Quoted undoes exactly these escapes. The file is parsed line by line, so
            // a line break inside a value has to leave here as "\x0A".
            out->push_back(c);
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", u);
            out->append(escape);
        } else {
            out->push_back(c);
        }
    }
    out->push_back('"');
}

std::string Serialize(const KeyMap& keys) {
    std::string out = "; registry of the instrument\n";
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const Key& key = it->second;
        auto next = std::next(it);
        // The map is sorted, so a child often follows its parent directly. An empty key without
        // such a neighbour gets a header of its own, otherwise it would be lost on the next load.
        if (key.values.empty() && next != keys.end() && next->first.starts_with(it->first + "\\")) {
            continue; // a parent comes back by itself with its children
        }
        out += "\n[" + key.spelling + "]\n";
        for (const Value& value : key.values) {
            AppendQuoted(&out, value.name);
            if (value.type == RegType::Dword) {
                // Eight digits are the most that Hex32 accepts.
                char digits[16];
                std::snprintf(digits, sizeof digits, "=dword:%08X", value.dword);
                out += digits;
            } else {
                out += value.type == RegType::String ? "=string:" : "=multi:";
                for (size_t i = 0; i < value.strings.size(); ++i) {
                    if (i > 0) {
                        out.push_back(',');
                    }
                    AppendQuoted(&out, value.strings[i]);
                }
            }
            out.push_back('\n');
        }
    }
    return out;
}

// A cursor over one line: a successful call consumes what it matched. Eat leaves the line
// untouched on a mismatch, but Quoted may have consumed part of it when it fails, so a caller has
// to give up on the line then.
class LineParser {
public:
    explicit LineParser(std::string_view line) : rest_(line) {}

    bool Eat(std::string_view token) {
        if (!rest_.starts_with(token)) {
            return false;
        }
        rest_.remove_prefix(token.size());
        return true;
    }
    bool AtEnd() const { return rest_.empty(); }

    // Reads a quoted string and resolves its escapes. An unterminated string, a lone backslash at
    // the end or an unknown escape makes it fail.
    bool Quoted(std::string* out) {
        if (!Eat("\"")) {
            return false;
        }
        out->clear();
        while (!rest_.empty()) {
            char c = rest_.front();
            rest_.remove_prefix(1);
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                out->push_back(c);
                continue;
            }
            if (rest_.empty()) {
                return false;
            }
            char escaped = rest_.front();
            rest_.remove_prefix(1);
            if (escaped == '"' || escaped == '\\') {
                out->push_back(escaped);
            } else if (escaped == 'x' && rest_.size() >= 2) {
                unsigned code = 0;
                if (std::sscanf(std::string(rest_.substr(0, 2)).c_str(), "%2x", &code) != 1) {
                    return false;
                }
                // The escape yields one raw byte, which need not be valid UTF-8 on its own; Parse
                // checks the finished strings.
                out->push_back(static_cast<char>(code));
                rest_.remove_prefix(2);
            } else {
                return false;
            }
        }
        return false;
    }

    // Takes the whole rest of the line as the number, so trailing characters make it fail. With at
    // most 8 digits the result cannot overflow 32 bits: "1F" gives 1 * 16 + 15 = 31.
    bool Hex32(uint32_t* value) {
        if (rest_.empty() || rest_.size() > 8) {
            return false;
        }
        uint32_t result = 0;
        for (char c : rest_) {
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                               : -1;
            if (digit < 0) {
                return false;
            }
            result = result * 16 + static_cast<uint32_t>(digit);
        }
        rest_ = {};
        *value = result;
        return true;
    }

private:
    std::string_view rest_;
};

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // '\r' is dropped at the end only, so a file with CRLF line ends reads the same.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Expects a fresh Value, as the multi-string branch appends to strings. On failure *value may be
// half filled and is to be thrown away.
bool ParseValue(std::string_view line, Value* value) {
    LineParser parser(line);
    if (!parser.Quoted(&value->name) || !parser.Eat("=")) {
        return false;
    }
    if (parser.Eat("dword:")) {
        value->type = RegType::Dword;
        return parser.Hex32(&value->dword);
    }
    if (parser.Eat("string:")) {
        value->type = RegType::String;
        value->strings.resize(1);
        return parser.Quoted(&value->strings[0]) && parser.AtEnd();
    }
    if (!parser.Eat("multi:")) {
        return false;
    }
    value->type = RegType::MultiString;
    while (!parser.AtEnd()) {
        // A comma is required before every string but the first. Nothing after "multi:" is a valid
        // empty list, while a trailing comma fails because a string must follow it.
        if (!value->strings.empty() && !parser.Eat(",")) {
            return false;
        }
        std::string text;
        if (!parser.Quoted(&text)) {
            return false;
        }
        value->strings.push_back(std::move(text));
    }
    return true;
}

// Stops at the first bad line and leaves its number in *badLine. By then *keys may already hold
// earlier sections, so the caller must discard it on failure.
bool Parse(std::string_view text, KeyMap* keys, size_t* badLine) {
    // Points into the map, whose elements do not move when later sections are inserted.
    Key* current = nullptr;
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // The last line may lack its '\n': end is then the text's size and there is no separator
        // to skip.
        size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == text.size() ? end : end + 1);
        *badLine = lineNumber;
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']') {
                return false;
            }
            std::string_view full = line.substr(1, line.size() - 2);
            // Splits the root name from the path: in "HKEY_LOCAL_MACHINE\Comm" cut is 18, and
            // FullPath strips the backslash left in front of "\Comm". Without a backslash the
            // whole text is the root name.
            size_t cut = std::min(full.find('\\'), full.size());
            std::optional<std::string> path;
            for (size_t r = 0; r < std::size(kRootNames); ++r) {
                if (EqualsNoCase(full.substr(0, cut), kRootNames[r])) {
                    path = FullPath(static_cast<RegRoot>(r), full.substr(cut));
                }
            }
            // Covers both an unknown root name and a path that FullPath refused.
            if (!path) {
                return false;
            }
            // A section that appears twice adds its values to the same entry, and the later
            // header's spelling stays.
            Key& key = (*keys)[ToLowerAscii(*path)];
            key.spelling = *path;
            current = &key;
            continue;
        }
        Value value;
        // A value line before any section header has no key to go to and fails the parse.
        if (current == nullptr || !ParseValue(line, &value) || !IsPlainText(value.name)) {
            return false;
        }
        // Checked after unescaping, since "\xFF" in the file is plain ASCII but yields an invalid
        // byte. Control characters are allowed here, unlike in names.
        for (const std::string& s : value.strings) {
            if (!IsValidUtf8(s)) {
                return false;
            }
        }
        current->values.push_back(std::move(value));
    }
    return true;
}

// Must run before any use of store.keys. When the data folder has changed, the old keys are
// dropped together with changes that were not flushed.
void EnsureLoadedLocked(Store& store) {
    std::string root = DataRoot();
    if (store.loaded && store.loadedFor == root) {
        return;
    }
    // Set before the read, so a missing or broken file is not tried again on every call;
    // ReloadRegistry or another data folder brings the next attempt.
    store.loaded = true;
    store.loadedFor = root;
    store.keys.clear();
    std::vector<uint8_t> bytes;
    if (root.empty() || !ReadHostFile(root + "/" + kFileName, &bytes)) {
        return; // a missing file is an empty registry
    }
    // Parsed into a separate map, so a bad line leaves the registry empty rather than half loaded.
    KeyMap parsed;
    size_t badLine = 0;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!Parse(text, &parsed, &badLine)) {
        std::fprintf(stderr, "registry: %s/%s cannot be read (line %zu); starting empty\n",
                     root.c_str(), kFileName, badLine);
        return;
    }
    store.keys = std::move(parsed);
}

RegResult FlushLocked(Store& store) {
    EnsureLoadedLocked(store);
    // Without a data folder the registry works in memory but has no file to go to.
    if (store.loadedFor.empty()) {
        return RegResult::Error;
    }
    std::string text = Serialize(store.keys);
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::string error;
    // A failed write leaves the keys in memory, so the flush can be repeated.
    if (!WriteHostFileAtomic(store.loadedFor + "/" + kFileName, bytes, &error)) {
        std::fprintf(stderr, "registry: %s\n", error.c_str());
        return RegResult::Error;
    }
    return RegResult::Ok;
}

bool KeyExistsLocked(const Store& store, const std::string& lower) {
    if (store.keys.count(lower) != 0) {
        return true;
    }
    // The backslash belongs to the prefix, or a key "Comm2" would make "Comm" appear to exist. All
    // paths below the key sort at or after the prefix, so checking the first one is enough.
    std::string prefix = lower + "\\";
    auto it = store.keys.lower_bound(prefix);
    return it != store.keys.end() && it->first.starts_with(prefix);
}

// A linear search that ignores ASCII case. The pointer goes into key.values and is invalid once a
// value is added or erased.
Value* FindValue(Key& key, std::string_view name) {
    for (Value& value : key.values) {
        if (EqualsNoCase(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

} // namespace

RegResult RegKey::Open(RegRoot root, std::string_view path, RegKey* key) {
    std::optional<std::string> full = FullPath(root, path);
    if (!full) {
        return RegResult::Invalid;
    }
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.mu);
    EnsureLoadedLocked(store);
    if (!KeyExistsLocked(store, ToLowerAscii(*full))) {
        return RegResult::NotFound;
    }
    // The handle keeps the caller's spelling, and *key is changed on success only. It holds no
    // pointer to the entry, so a reload cannot leave it dangling.
    key->root_ = root;
    key->path_ = *full;
    key->open_ = true;
    return RegResult::Ok;
}

RegResult RegKey::Create(RegRoot root, std::string_view path, RegKey* key) {
    std::optional<std::string> full = FullPath(root, path);
    if (!full) {
        return RegResult::Invalid;
    }
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.mu);
    EnsureLoadedLocked(store);
    // Visits each prefix that ends at a backslash and then the full path:
    // "HKEY_LOCAL_MACHINE\Comm\ETH1" makes entries for the root, for Comm and for ETH1. For a bare
    // root the first search gives npos, and substr then takes the whole text.
    for (size_t cut = full->find('\\');; cut = full->find('\\', cut + 1)) {
        std::string prefix = full->substr(0, cut);
        Key& entry = store.keys[ToLowerAscii(prefix)];
        // Empty only for an entry just made, so an existing key keeps its first spelling and its
        // values.
        if (entry.spelling.empty()) {
            entry.spelling = prefix;
        }
        if (cut == std::string::npos) {
            break;
        }
    }
    key->root_ = root;
    key->path_ = *full;
    key->open_ = true;
    return RegResult::Ok;
}

namespace {

// Runs `fn` on the open key's entry (created when the key existed only through its children).
template <typename Fn>
RegResult WithKey(bool open, const std::string& path, bool create, Fn fn) {
    if (!open) {
        return RegResult::Invalid;
    }
    Store& store = TheStore();
    // Held while fn runs, so fn must not call a RegKey method or FlushRegistry, and must not keep
    // the Key reference afterwards.
    std::lock_guard<std::mutex> guard(store.mu);
    EnsureLoadedLocked(store);
    std::string lower = ToLowerAscii(path);
    auto it = store.keys.find(lower);
    if (it == store.keys.end()) {
        if (!KeyExistsLocked(store, lower)) {
            return RegResult::NotFound; // the key went away (a reload)
        }
        // A query or delete does not add an entry: a key known only through its children has no
        // values to find.
        if (!create) {
            return RegResult::NotFound;
        }
        it = store.keys.emplace(lower, Key{path, {}}).first;
    }
    return fn(it->second);
}

// Shared by the three setters. Name and strings are checked before the lock is taken, so an
// Invalid value changes nothing. Only the name must be free of control characters; in strings they
// survive the file as escapes.
RegResult SetValue(bool open, const std::string& path, std::string_view name, Value value) {
    if (!IsPlainText(name)) {
        return RegResult::Invalid;
    }
    for (const std::string& text : value.strings) {
        if (!IsValidUtf8(text)) {
            return RegResult::Invalid;
        }
    }
    return WithKey(open, path, true, [&](Key& key) {
        Value* existing = FindValue(key, name);
        if (existing != nullptr) {
            // Replaces type and data together but keeps the name as first spelled: setting
            // "ipaddress" over "IpAddress" leaves "IpAddress" in the file.
            value.name = existing->name;
            *existing = std::move(value);
        } else {
            value.name = std::string(name);
            key.values.push_back(std::move(value));
        }
        return RegResult::Ok;
    });
}

} // namespace

RegResult RegKey::SetDword(std::string_view name, uint32_t value) {
    Value entry;
    entry.type = RegType::Dword;
    entry.dword = value;
    return SetValue(open_, path_, name, std::move(entry));
}

RegResult RegKey::SetString(std::string_view name, std::string_view value) {
    Value entry;
    entry.type = RegType::String;
    entry.strings.emplace_back(value);
    return SetValue(open_, path_, name, std::move(entry));
}

RegResult RegKey::SetMultiString(std::string_view name, std::span<const std::string> values) {
    Value entry;
    entry.type = RegType::MultiString;
    // An empty span is stored as a multi-string with no strings, not as a missing value.
    entry.strings.assign(values.begin(), values.end());
    return SetValue(open_, path_, name, std::move(entry));
}

RegResult RegKey::QueryDword(std::string_view name, uint32_t* value) const {
    return WithKey(open_, path_, false, [&](Key& key) {
        const Value* found = FindValue(key, name);
        if (found == nullptr) {
            return RegResult::NotFound;
        }
        // There is no conversion: a string holding digits is still WrongType.
        if (found->type != RegType::Dword) {
            return RegResult::WrongType;
        }
        *value = found->dword;
        return RegResult::Ok;
    });
}

RegResult RegKey::QueryString(std::string_view name, std::string* value, size_t maxBytes) const {
    std::vector<std::string> strings;
    // The size check therefore covers the whole multi-string, not just the string handed back, and
    // a dword gives WrongType.
    const RegResult result = QueryMultiString(name, &strings, maxBytes);
    if (result == RegResult::Ok) {
        *value = strings.empty() ? std::string() : strings.front();
    }
    return result;
}

RegResult RegKey::QueryMultiString(std::string_view name, std::vector<std::string>* values,
                                   size_t maxBytes) const {
    return WithKey(open_, path_, false, [&](Key& key) {
        const Value* found = FindValue(key, name);
        if (found == nullptr) {
            return RegResult::NotFound;
        }
        // Both string types pass; a plain string comes back as a list of one.
        if (found->type == RegType::Dword) {
            return RegResult::WrongType;
        }
        // Compared before *values is written, so MoreData leaves the caller's list alone. "abc" as
        // a string value needs (3 + 1) * 2 = 8 bytes: a limit of 8 is enough, 7 is not.
        if (Utf16Bytes(*found) > maxBytes) {
            return RegResult::MoreData;
        }
        *values = found->strings;
        return RegResult::Ok;
    });
}

RegResult RegKey::QueryType(std::string_view name, RegType* type) const {
    return WithKey(open_, path_, false, [&](Key& key) {
        const Value* found = FindValue(key, name);
        if (found == nullptr) {
            return RegResult::NotFound;
        }
        *type = found->type;
        return RegResult::Ok;
    });
}

RegResult RegKey::DeleteValue(std::string_view name) {
    return WithKey(open_, path_, false, [&](Key& key) {
        for (auto it = key.values.begin(); it != key.values.end(); ++it) {
            if (EqualsNoCase(it->name, name)) {
                // Erasing invalidates the iterator, so the loop has to end here.
                key.values.erase(it);
                return RegResult::Ok;
            }
        }
        return RegResult::NotFound;
    });
}

RegResult RegKey::Flush() const {
    // FlushRegistry takes the mutex itself, so it must not be held here.
    return open_ ? FlushRegistry() : RegResult::Invalid;
}

RegResult FlushRegistry() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.mu);
    return FlushLocked(store);
}

void ReloadRegistry() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.mu);
    // Changes that were not flushed are lost. Open RegKey objects stay open and look their path up
    // again in the reloaded keys, getting NotFound if it is gone.
    store.loaded = false;
    store.keys.clear();
}

} // namespace ce
