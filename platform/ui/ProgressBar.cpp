/*
 * Keeps a position inside a range and paints it as a filled share of the client width. Changes to
 * position, range or colours are stored first and then invalidate the window, so drawing happens
 * later in OnPaint, which reads the stored values.
 */
#include "platform/ui/ProgressBar.h"

#include <algorithm>

namespace ui {
namespace {
// Pixels left empty between two blocks.
constexpr int kBlockGap = 2;
} // namespace

int ProgressBar::Clamped(int pos) const {
    return std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
}

void ProgressBar::SetRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    // The old position may lie outside the new range: 80 becomes 50 when the range shrinks to
    // 0..50.
    pos_ = Clamped(pos_);
    Invalidate(false);
}

int ProgressBar::SetPos(int pos) {
    int old = pos_;
    pos_ = Clamped(pos);
    if (pos_ != old)
        Invalidate(false);
    return old;
}

int ProgressBar::SetStep(int step) {
    int old = step_;
    step_ = step;
    return old;
}

// With range 0..100, position 95 and step 10, next is 105 and wraps to 5. Landing exactly on 100
// does not wrap.
int ProgressBar::StepIt() {
    int old = pos_;
    int next = pos_ + step_;
    // Stepping past the end wraps to the start, as the platform's bar does.
    if (next > std::max(lower_, upper_))
        next = lower_ + (next - std::max(lower_, upper_));
    SetPos(next);
    return old;
}

COLORREF ProgressBar::SetBarColor(COLORREF colour) {
    return ReplaceAndRepaint(bar_, colour);
}

COLORREF ProgressBar::SetBkColor(COLORREF colour) {
    return ReplaceAndRepaint(bk_, colour);
}

void ProgressBar::OnPaint() {
    PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    Rect r = GetClientRect();
    dc.FillSolidRect(r, bk_);
    dc.DrawEdge(r, gfx::BDR_SUNKENOUTER);
    Rect inner = r;
    inner.DeflateRect(1, 1);
    int span = upper_ - lower_;
    // The product is taken in 64 bits because width times position can overflow an int. In a
    // reversed range both differences are negative, so the share stays positive.
    int filled =
        span == 0 ? 0
                  : static_cast<int>(static_cast<int64_t>(inner.Width()) * (pos_ - lower_) / span);
    if (GetStyle() & PBS_SMOOTH) {
        dc.FillSolidRect(Rect(inner.left, inner.top, inner.left + filled, inner.bottom), bar_);
    } else {
        // An inner height of 18 gives blocks 12 wide, starting every 14 pixels; the last one is
        // cut at the filled width.
        int block = std::max(2, inner.Height() * 2 / 3);
        for (int x = inner.left; x < inner.left + filled; x += block + kBlockGap) {
            int right = std::min(x + block, inner.left + filled);
            dc.FillSolidRect(Rect(x, inner.top + 1, right, inner.bottom - 1), bar_);
        }
    }
    EndPaint(&ps);
}

} // namespace ui
