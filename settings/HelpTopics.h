#pragma once

#include <string>
#include <vector>

// The help page's eight topics: their list captions and numbered paragraphs in the three text
// sources.
inline constexpr int kHelpTopicCount = 8;

// The list row of topic 1..8 ("1. How to use otdr?" ...).
std::string HelpTopicCaption(int topic, int language);
// The topic's paragraphs joined, each but the last ending in "\r\n".
std::string HelpTopicText(int topic, int language);
// How many paragraphs a topic has.
int HelpParagraphCount(int topic);
