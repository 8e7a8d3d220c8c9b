#pragma once

#include "app/LanguageResource.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/FittingFont.h"
#include "platform/gfx/Font.h"

#include <cstdint>
#include <string>
#include <string_view>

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

// The views call the fitting rule by its short name.
using gfx::FittingFont;
using gfx::kSmallestFittingHeight;

// A text at x that has to end before `limit` (the next text, or the edge of the page): in the
// face given when it fits there, else in a smaller one (FittingFont). The font selected before
// is selected again.
void TextOutWithin(gfx::DC& dc, int x, int y, int limit, std::string_view text, const char* face,
                   int height, int weight);
