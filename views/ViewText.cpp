#include "views/ViewText.h"

#include "app/Globals.h"

std::string ResourceEntry(int entry) {
    if (entry < 0 || entry >= kResourceTextCount) {
        return {};
    }
    return ResourceTextTable[entry];
}

std::string LanguageText(int16_t language, const char* chinese, const char* english,
                         int resourceEntry) {
    if (language == kLanguageChinese) {
        return chinese;
    }
    if (language == kLanguageResource) {
        return ResourceEntry(resourceEntry);
    }
    return english;
}

std::string LanguageLabel(int16_t language, const char* chinese, const char* english,
                          int resourceEntry) {
    if (language == kLanguageResource) {
        return ResourceEntry(resourceEntry) + ":";
    }
    return LanguageText(language, chinese, english, resourceEntry);
}

const char* LanguageFace(int16_t language) {
    return language == kLanguageChinese ? kChineseFace : kLatinFace;
}
