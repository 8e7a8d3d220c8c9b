/*
 * Matches a received chunk against keywords and cuts its arguments apart. ReadCommandText finds
 * the prompt first, and MatchesForm compares from there on. The pieces handed back are views into
 * the received bytes, which must outlive them. Letter case is changed by ASCII range alone, so no
 * locale affects a match.
 */
#include "remote/TextCommandParser.h"

#include "settings/ParameterRules.h"

#include <algorithm>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The first letters of the keywords in kTable. A keyword with a new first letter needs it added
// here, or IsKeywordLetter answers false for it.
constexpr std::string_view kKeywordLetters = "ABCDEGILMNRSTW";
constexpr char kPrompt = '>';
constexpr char kBlank = ' ';
constexpr char kComma = ',';

char LowerLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The body begins with the keyword, spelt as written or (lower) all in lower case.
bool BeginsWith(std::string_view body, std::string_view keyword, bool lower) {
    if (body.size() < keyword.size()) {
        return false;
    }
    for (size_t i = 0; i < keyword.size(); ++i) {
        if (body[i] != (lower ? LowerLetter(keyword[i]) : keyword[i])) {
            return false;
        }
    }
    return true;
}

bool IsExact(std::string_view body, std::string_view keyword, bool lower) {
    if (!BeginsWith(body, keyword, lower)) {
        return false;
    }
    const std::string_view rest = body.substr(keyword.size());
    return rest.empty() || rest == kLineEnd;
}

bool MatchesSpelling(const TextCommandText& command, std::string_view keyword, TextForm form,
                     bool lower) {
    const std::string_view body = command.Body();
    switch (form) {
    case TextForm::Exact:
        return IsExact(body, keyword, lower);
    case TextForm::Prefix:
        return BeginsWith(body, keyword, lower);
    case TextForm::ExactOrPromptedPrefix:
        return IsExact(body, keyword, lower) ||
               (command.prompt == 1 && BeginsWith(body, keyword, lower));
    // The size test comes first so that the byte after the keyword exists. Requiring a blank there
    // keeps "ALA?" from matching the set form of "ALA"; "ALA " with nothing after it does match.
    case TextForm::Set:
        return body.size() > keyword.size() && BeginsWith(body, keyword, lower) &&
               body[keyword.size()] == kBlank;
    }
    return false;
}

} // namespace

TextCommandText ReadCommandText(std::string_view bytes) {
    return {bytes, !bytes.empty() && bytes.front() == kPrompt ? size_t{1} : size_t{0}};
}

char UpperLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsKeywordLetter(char c) {
    return kKeywordLetters.find(UpperLetter(c)) != std::string_view::npos;
}

// The two spellings are tried as wholes, so "ALA?" and "ala?" match but "Ala?" fails both.
bool MatchesForm(const TextCommandText& command, std::string_view keyword, TextForm form,
                 KeywordCase keywordCase) {
    return MatchesSpelling(command, keyword, form, false) ||
           (keywordCase == KeywordCase::UpperOrLower &&
            MatchesSpelling(command, keyword, form, true));
}

CommaPositions FindCommaPositions(std::string_view text) {
    CommaPositions commas;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kComma) {
            continue;
        }
        // Only the first ten positions are stored, but counting goes on: twelve commas give a
        // count of 12, so `count` must not be used unchecked as a bound for `at`.
        if (commas.count < kKeptCommaPositions) {
            commas.at[commas.count] = i;
        }
        ++commas.count;
    }
    return commas;
}

// There is always at least one piece, and empty ones are kept: "1,,3" gives "1", "" and "3", and
// an empty text gives one empty piece. A `first` past the end is treated as the end.
std::vector<std::string_view> SplitArguments(std::string_view text, size_t first) {
    std::vector<std::string_view> pieces;
    size_t start = std::min(first, text.size());
    for (;;) {
        const size_t comma = text.find(kComma, start);
        if (comma == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

std::optional<double> ArgumentNumber(std::string_view text) {
    return ReadEditNumberChecked(std::string(text));
}

int64_t ArgumentInteger(std::string_view text) {
    return ReadEditInteger(std::string(text));
}

// Removes one "\r\n" at most; a lone "\r" or "\n" stays in the text.
std::string_view ArgumentText(std::string_view text) {
    if (text.ends_with(kLineEnd)) {
        text.remove_suffix(kLineEnd.size());
    }
    return text;
}
