#pragma once

#include "platform/gfx/Geometry.h"

#include <memory>
#include <string>
#include <string_view>

namespace gfx {

namespace detail {
class FontInstance;
}

inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
// Weights from here up draw bold.
inline constexpr int kBoldWeight = 550;

// Cell metrics of a font in pixels, as the instrument's text metrics report them.
struct TextMetrics {
    int height = 0; // ascent + descent: one line of text
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0; // height minus the em size
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

// A font: face name, height in pixels and weight, a small value (copies share one cached face
// and glyph cache, so a page may create its fonts in every paint).
//
// Height, as the instrument's font heights mean it: a positive height is the cell height (the
// font's ascent plus descent, i.e. the line height of one line of text), a negative height is
// the character (em) height, 0 takes the default height.
//
// Faces are found by family through fontconfig, with the instrument's names mapped to installed
// families ("宋体" -> AR PL UMing, "Arial" -> Liberation Sans) and names registered with
// RegisterFontFace. A face that is not installed falls back to the closest installed one with a
// single warning on stderr. Weight kBoldWeight and above uses the bold face where one is
// installed and emboldens the regular face where not.
class Font {
public:
    static constexpr int kDefaultHeight = 16;
    static constexpr const char* kDefaultFace = "宋体";

    Font(); // the default font: "宋体", 16 px, normal weight
    Font(std::string_view faceName, int height, int weight = FW_NORMAL);

    const std::string& FaceName() const { return faceName_; }
    int Height() const { return height_; }
    int Weight() const { return weight_; }
    bool IsBold() const { return weight_ >= kBoldWeight; }

    // What is actually used: the installed family, and whether the face had to be replaced.
    std::string FamilyName() const;
    bool IsSubstitute() const;
    bool IsSyntheticBold() const;

    TextMetrics GetTextMetrics() const;
    // Width of one line of UTF-8 text and the cell height; line breaks measure nothing.
    Size GetTextExtent(std::string_view text) const;

    bool operator==(const Font& other) const {
        return faceName_ == other.faceName_ && height_ == other.height_ &&
               IsBold() == other.IsBold();
    }

    detail::FontInstance& Instance() const;

private:
    std::string faceName_;
    int height_;
    int weight_;
    mutable std::shared_ptr<detail::FontInstance> instance_;
};

// Makes `faceName` draw with a font file (a path to a .ttf/.otf) or an installed family, as
// the program does for the LED display face. Later registrations of a name replace earlier
// ones. Fonts created before the call keep the face they had. Returns false when the file
// cannot be opened or the family is not installed; the name is not registered then.
bool RegisterFontFace(std::string_view faceName, std::string_view fontFileOrFamily);
// Drops a registration; false when the name was not registered.
bool UnregisterFontFace(std::string_view faceName);

} // namespace gfx
