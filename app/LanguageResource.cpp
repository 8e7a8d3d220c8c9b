/*
 * Loads the replaceable language texts and picks the text or font face for a language.
 * LoadLanguageResource builds the path, reads the file, decodes it and splits it into
 * ResourceTextTable, from which LanguageText serves language 2. The table is shared, so a load has
 * to come before the texts are asked for; strings already returned are copies and do not change
 * with a later load.
 */
#include "app/LanguageResource.h"

#include "app/Globals.h"
#include "platform/ce/File.h"
#include "platform/ce/Text.h"

#include <cstdint>
#include <vector>

namespace {

constexpr const char* kLanguageFilePrefix = "\\UserFlash\\APP\\Resource_";
constexpr const char* kLanguageFileSuffix = ".ini";
constexpr size_t kByteOrderMarkBytes = 2;
constexpr char16_t kTextSeparator = u'$';
constexpr int kFirstResourceLanguage = 1;
constexpr int kLastResourceLanguage = 5;

// The file's text after its mark, as far as it holds whole characters; the text ends at a NUL
// character, as the zero-terminated buffer it was read into did.
std::u16string DecodeLanguageFile(const std::vector<uint8_t>& bytes) {
    std::u16string text;
    if (bytes.size() < kByteOrderMarkBytes) {
        return text;
    }
    // The division drops an odd last byte: 7 bytes less the mark leave 5, which make 2 characters.
    size_t units = (bytes.size() - kByteOrderMarkBytes) / 2;
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        size_t at = kByteOrderMarkBytes + 2 * i;
        // Low byte first: the bytes 0x2D 0x4E become the character 0x4E2D.
        auto unit = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
        if (unit == u'\0') {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

} // namespace

std::string LanguageFilePath(int index) {
    // The range is checked before LanguageNames is indexed; LoadLanguageResource takes the empty
    // path as its sign of an invalid index.
    if (index < kFirstResourceLanguage || index > kLastResourceLanguage) {
        return {};
    }
    return std::string(kLanguageFilePrefix) + LanguageNames[index] + kLanguageFileSuffix;
}

int StoreLanguageTexts(std::u16string_view text) {
    int stored = 0;
    size_t pos = 0;
    while (pos < text.size() && stored < kResourceTextCount) {
        size_t end = text.find(kTextSeparator, pos);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        // Only a stored text advances the index, so "A$$B" puts A in entry 0 and B in entry 1.
        if (end > pos) {
            ResourceTextTable[stored++] = ce::Utf16ToUtf8(text.substr(pos, end - pos));
        }
        // When no separator is left, end is the text's size, so this moves past it and ends the
        // loop.
        pos = end + 1;
    }
    return stored;
}

int LoadLanguageResource(int index) {
    std::string path = LanguageFilePath(index);
    if (path.empty()) {
        return kLanguageIndexInvalid;
    }
    std::vector<uint8_t> bytes;
    if (!ce::ReadWholeFile(path, &bytes)) {
        return kLanguageFileMissing;
    }
    // The table is touched only after a successful read, so a failed load leaves the earlier texts
    // in place.
    StoreLanguageTexts(DecodeLanguageFile(bytes));
    return kLanguageLoaded;
}

std::string LanguageText(std::string_view chinese, std::string_view english, int resourceIndex) {
    return LanguageText(UiLanguage, chinese, english, resourceIndex);
}

std::string LanguageText(int language, std::string_view chinese, std::string_view english,
                         int resourceIndex) {
    switch (language) {
    case 0:
        return std::string(chinese);
    case 2:
        // An index outside the table gives an empty text instead of a read past its end.
        if (resourceIndex >= 0 && resourceIndex < kResourceTextCount) {
            return ResourceTextTable[resourceIndex];
        }
        return {};
    default:
        return std::string(english);
    }
}

const char* LanguageFace() {
    return LanguageFace(UiLanguage);
}

const char* LanguageFace(int language) {
    return language == 0 ? "宋体" : "Arial";
}
