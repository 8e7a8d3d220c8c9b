#pragma once

#include "app/LanguageResource.h"

#include <cstdint>
#include <string>

// Every text of the trace views exists three times: built-in Chinese (UiLanguage 0), built-in
// English (any value but 0 and 2) and an entry of the resource language's table (2). The
// choice itself is the shell's LanguageText / LanguageFace, here with the language the views
// draw in handed to them.

inline constexpr int16_t kLanguageChinese = 0;
inline constexpr int16_t kLanguageEnglish = 1;
inline constexpr int16_t kLanguageResource = 2;

inline constexpr const char* kLatinFace = "Arial";

// One text of the views in its three forms.
struct ViewText {
    const char* chinese;
    const char* english;
    int resourceEntry;
};

// A label: the text for `language`, with ":" after the resource entry, as the labels of the
// views show it (the built-in texts carry their own).
std::string LanguageLabel(int16_t language, const ViewText& text);
