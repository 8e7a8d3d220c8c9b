/*
 * Draws a stack of caption lines on an image button: SetCaptionLines stores one line per call, and
 * DrawCaption paints the first lineCount_ of them.
 */
#include "app/MultiLineImageButton.h"

#include <algorithm>

void MultiLineImageButton::SetCaptionLines(int lineCount, int line, int bottomOffset,
                                           std::string_view text) {
    // Lowering the count hides lines but keeps their text and offset.
    lineCount_ = std::clamp(lineCount, 0, kMaxLines);
    if (line >= 0 && line < kMaxLines) {
        lines_[static_cast<size_t>(line)].bottomOffset = bottomOffset;
        lines_[static_cast<size_t>(line)].text = std::string(text);
    }
    Invalidate(false);
}

const std::string& MultiLineImageButton::GetLineText(int line) const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    return line >= 0 && line < kMaxLines ? lines_[static_cast<size_t>(line)].text : kNone;
}

int MultiLineImageButton::GetLineOffset(int line) const {
    return line >= 0 && line < kMaxLines ? lines_[static_cast<size_t>(line)].bottomOffset : 0;
}

void MultiLineImageButton::DrawCaption(gfx::DC& dc, const ui::Rect& client) {
    for (int j = 0; j < lineCount_; ++j) {
        const CaptionLine& line = lines_[static_cast<size_t>(j)];
        // With the bottom at 149 and an offset of 40, the band runs from 109 to 149.
        ui::Rect band(client.left, client.bottom - line.bottomOffset, client.right, client.bottom);
        ui::DrawText(dc, GetFont(), line.text, band,
                     AlignmentFormat() | ui::kDtSingleLine | ui::kDtNoPrefix);
    }
}
