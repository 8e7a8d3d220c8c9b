#pragma once

#include <string>
#include <string_view>

// The three sources of every user-visible text, chosen by `UiLanguage`: the built-in Chinese
// text (0), an entry of `ResourceTextTable` loaded from a language file (2), or the built-in
// English text (1 and any other value).

// Results of LoadLanguageResource.
inline constexpr int kLanguageLoaded = 0;
inline constexpr int kLanguageFileMissing = -1;
inline constexpr int kLanguageIndexInvalid = -2;

// Reads "\UserFlash\APP\Resource_<name>.ini" of resource language `index` (1..5) into
// `ResourceTextTable`: UTF-16LE text after a 2-byte mark, texts separated by "$" (empty ones
// skipped); text k goes to entry k, texts past the table's end are ignored, entries the file
// does not reach keep what they held. The caller tells the user about a failure.
int LoadLanguageResource(int index);

// The language file of a resource language index (1..5); empty for any other index.
std::string LanguageFilePath(int index);

// Splits the UTF-16 text of a language file at "$" into `ResourceTextTable`; returns the
// number of texts stored.
int StoreLanguageTexts(std::u16string_view text);

// The text of the current language.
std::string LanguageText(std::string_view chinese, std::string_view english, int resourceIndex);
// The text of `language`, for drawing code that is handed the language it draws in.
std::string LanguageText(int language, std::string_view chinese, std::string_view english,
                         int resourceIndex);
// The face pages set for their texts: "宋体" for Chinese, "Arial" for the other two.
const char* LanguageFace();
const char* LanguageFace(int language);
