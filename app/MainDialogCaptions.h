#pragma once

#include <span>
#include <string>

// The captions of the main window's soft keys and mode buttons in the three languages.
struct MainCaption {
    int id;
    const char* chinese;
    const char* english;
    int resourceEntry; // `ResourceTextTable` entry, or kLanguageNeutral
};
// A caption that reads the same in every language (a wavelength).
inline constexpr int kLanguageNeutral = -1;

std::span<const MainCaption> MainCaptions();
// The caption in the current `UiLanguage`.
std::string MainCaptionText(const MainCaption& caption);
// The page title of the main menu's page 1 or 2: "主菜单(1/2)", "Menu(1/2)" or entry 145
// followed by "(1/2)".
std::string MenuPageTitle(int page);
// The page title of the system mode's pages.
std::string SystemPageTitle();
