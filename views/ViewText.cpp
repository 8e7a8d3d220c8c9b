#include "views/ViewText.h"

std::string LanguageLabel(int16_t language, const ViewText& text) {
    std::string label = LanguageText(language, text.chinese, text.english, text.resourceEntry);
    return language == kLanguageResource ? label + ":" : label;
}
