#pragma once

#include <cstdint>
#include <string>

// The numbered messages of the message box: every failure and question the instrument puts to
// the user outside the pages' own labels, in Chinese, English and the resource language, each
// with the way the box places it.

// Kind 1 is one line, moved right by `offset` to centre it; kinds 2 to 5 are two to five lines
// beside the icon. Kind 0 moves nothing.
struct MessageLayout {
    int kind = 0;
    int offset = 0;
    bool operator==(const MessageLayout&) const = default;
};

inline constexpr int kFirstLayoutKind = 1;
inline constexpr int kLastLayoutKind = 5;

struct MessageText {
    std::string text; // "\n" and "\r\n" break lines
    MessageLayout layout;
};

// What the fast-save notice (id 50) is composed of.
struct FastSaveNotice {
    int32_t mode = 0; // FastSaveMode: 1 names by time
    std::string name; // without ".sor"
};

inline constexpr uint32_t kMessageFastSave = 50;
inline constexpr uint32_t kMessageUpdateQuestion = 16;

// Whether `id` has a text; the box shows nothing for an id without one.
bool HasMessageText(uint32_t id);

// The text of `id` in `language` (a `UiLanguage` value: 0 Chinese, 2 the resource language,
// anything else English) and its layout in that language. An id without a text gives an empty
// text and layout kind 0; a resource entry the language file did not supply is empty.
MessageText LookUpMessage(uint32_t id, int language, const FastSaveNotice& fastSave = {});

// The box's title and button captions; the OK button reads "Update" for the update question.
struct PromptCaptions {
    std::string title;
    std::string ok;
    std::string cancel;
};
PromptCaptions LookUpPromptCaptions(int language, uint32_t messageId);

// `ResourceTextTable`[index], or an empty text outside the table.
const std::string& ResourceText(int index);
