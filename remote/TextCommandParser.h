#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Recognising one text command: a received chunk is one command, taken as exactly its bytes.
// Keywords are ASCII; a byte outside ASCII never matches one and ends a number.

// A command with its prompt: P = 1 when the text begins with ">". Keyword positions count
// from P.
struct TextCommandText {
    std::string_view text;
    size_t prompt = 0;

    std::string_view Body() const { return text.substr(prompt); }
};

TextCommandText ReadCommandText(std::string_view bytes);

// The first letters that have keywords.
bool IsKeywordLetter(char c);
char UpperLetter(char c);

// How a keyword is written in a command.
enum class TextForm : uint8_t {
    Exact,                 // the whole text, with or without a final "\r\n"
    Prefix,                // the text begins with the keyword; anything may follow
    ExactOrPromptedPrefix, // exact, or after ">" followed by anything
    Set,                   // the keyword, one blank, the argument text
};

enum class KeywordCase : uint8_t {
    UpperOrLower, // "ALA?" or "ala?"
    UpperOnly,
};

// `keyword` is written in upper case.
bool MatchesForm(const TextCommandText& command, std::string_view keyword, TextForm form,
                 KeywordCase keywordCase);

// The commas of a text: their count and where the first ten lie.
inline constexpr size_t kKeptCommaPositions = 10;
struct CommaPositions {
    size_t count = 0;
    std::array<size_t, kKeptCommaPositions> at{};
};
CommaPositions FindCommaPositions(std::string_view text);

// The arguments of a comma list that begins at `first`: the pieces between the commas, the
// last one up to the end of the text.
std::vector<std::string_view> SplitArguments(std::string_view text, size_t first);

// An argument read as a number: at most its first 9 characters count; leading blanks, a sign
// and the digits are read and the rest (a final "\r\n") ignored; text without digits reads 0.
// Nothing for a value that is not finite or not representable, so that it is refused rather
// than taken as 0 or infinity.
std::optional<double> ArgumentNumber(std::string_view text);
// The same read as an integer: a decimal part is ignored (9 characters always fit).
int64_t ArgumentInteger(std::string_view text);

// An argument as text: a final line end is not part of it.
std::string_view ArgumentText(std::string_view text);
