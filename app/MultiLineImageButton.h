#pragma once

#include "app/ImageButton.h"

#include <array>
#include <string>

// An image button with up to three caption lines instead of its window text, each drawn in
// the band from its bottom offset above the button's bottom edge down to that edge (the
// light-source, power-meter and loss-test keys with a wavelength over their label).
class MultiLineImageButton : public ImageButton {
public:
    static constexpr int kMaxLines = 3;

    // Sets how many lines are drawn and, for `line` 0..2, that line's offset and text; a line
    // outside 0..2 only sets the count. The count is kept within 0..3.
    void SetCaptionLines(int lineCount, int line, int bottomOffset, std::string_view text);
    int GetLineCount() const { return lineCount_; }
    const std::string& GetLineText(int line) const;
    int GetLineOffset(int line) const;

protected:
    void DrawCaption(gfx::DC& dc, const ui::Rect& client) override;

private:
    struct CaptionLine {
        std::string text;
        int bottomOffset = 0;
    };
    std::array<CaptionLine, kMaxLines> lines_;
    int lineCount_ = 0;
};
