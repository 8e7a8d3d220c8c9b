#pragma once

#include <cstdint>
#include <string>

// Every text of the trace views exists three times: built-in Chinese (UiLanguage 0), built-in
// English (any value but 0 and 2) and an entry of the resource language's table (2).

inline constexpr int16_t kLanguageChinese = 0;
inline constexpr int16_t kLanguageEnglish = 1;
inline constexpr int16_t kLanguageResource = 2;

inline constexpr const char* kChineseFace = "宋体";
inline constexpr const char* kLatinFace = "Arial";

// The text for `language`; an entry number outside the table gives an empty text.
std::string LanguageText(int16_t language, const char* chinese, const char* english,
                         int resourceEntry);
// The same with ":" after the resource entry, as the labels of the views show it.
std::string LanguageLabel(int16_t language, const char* chinese, const char* english,
                          int resourceEntry);
std::string ResourceEntry(int entry);
// The face of the texts: "宋体" for Chinese, "Arial" otherwise.
const char* LanguageFace(int16_t language);
