/*
 * Paints a list header as gradient columns with captions and scales its height. The setters store
 * captions, alignment characters, colours and font data and mostly just invalidate; OnPaint reads
 * them all back for each column. The height takes another path: WindowProc adjusts the answer to
 * HDM_LAYOUT, so a new scale shows only after the next layout.
 */
#include "app/SkinHeaderCtrl.h"

#include "views/ViewText.h"

#include <algorithm>

namespace {

constexpr const char* kCaptionFace = "宋体";
constexpr int kCaptionIndent = 3;
constexpr ui::COLORREF kColumnSeparator = ui::RGB(255, 255, 255);

int Component(int top, int step, int row) {
    // With the default top 171, 199, 235 and step 8, row 10 gives 91, 119, 155. At row 22 red
    // would be -5 and is held at 0, while green is 23 and blue 59.
    return std::clamp(top - step * row, 0, 255);
}

} // namespace

ui::COLORREF HeaderGradientColour(int red, int green, int blue, int step, int row) {
    return ui::RGB(Component(red, step, row), Component(green, step, row),
                   Component(blue, step, row));
}

void SkinHeaderCtrl::SetCaption(int column, std::string_view text) {
    if (column < 0)
        return;
    // Columns may be set in any order: skipped ones get empty captions. Growing the vector can
    // invalidate references handed out by GetCaption.
    if (static_cast<size_t>(column) >= captions_.size())
        captions_.resize(static_cast<size_t>(column) + 1);
    captions_[static_cast<size_t>(column)] = std::string(text);
    Invalidate(false);
}

void SkinHeaderCtrl::AppendAlignment(char alignment) {
    // Characters are matched to columns by position, so the calls must come in column order.
    alignment_.push_back(alignment);
}

const std::string& SkinHeaderCtrl::GetCaption(int column) const {
    // Static, so that the reference returned for a column without a caption stays valid.
    static const std::string kNone;
    if (column < 0 || static_cast<size_t>(column) >= captions_.size())
        return kNone;
    return captions_[static_cast<size_t>(column)];
}

void SkinHeaderCtrl::SetGradient(int red, int green, int blue, int step) {
    top_[0] = red;
    top_[1] = green;
    top_[2] = blue;
    step_ = step;
    Invalidate(false);
}

void SkinHeaderCtrl::SetCaptionFont(int height, int weight) {
    fontHeight_ = height;
    fontWeight_ = weight;
    Invalidate(false);
}

void SkinHeaderCtrl::SetCaptionColour(ui::COLORREF colour) {
    textColour_ = colour;
    Invalidate(false);
}

ui::LRESULT SkinHeaderCtrl::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
    // The base class has to fill in the layout first; the code below only rescales its result.
    ui::LRESULT result = HeaderCtrl::WindowProc(message, wParam, lParam);
    if (message == ui::HDM_LAYOUT) {
        auto* layout = reinterpret_cast<ui::HDLAYOUT*>(lParam);
        // The product is cut to whole pixels: 15 at scale 1.5 gives 22. The top of the remaining
        // area then moves to the new bottom edge, so the rows start right below the header.
        const int height = static_cast<int>(layout->pwpos->Height() * heightScale_);
        layout->pwpos->bottom = layout->pwpos->top + height;
        layout->prc->top = layout->pwpos->bottom;
    }
    return result;
}

void SkinHeaderCtrl::PaintGradient(gfx::DC& dc, const ui::Rect& area) const {
    for (int y = area.top; y < area.bottom; ++y) {
        dc.FillSolidRect(ui::Rect(area.left, y, area.right, y + 1),
                         HeaderGradientColour(top_[0], top_[1], top_[2], step_, y - area.top));
    }
}

ui::UINT SkinHeaderCtrl::CaptionFormat(int column) const {
    // A column with no stored character counts as '1', centred.
    const char a = static_cast<size_t>(column) < alignment_.size()
                       ? alignment_[static_cast<size_t>(column)]
                       : '1';
    if (a == '0')
        return ui::kDtLeft;
    return a == '2' ? ui::kDtRight : ui::kDtCenter;
}

void SkinHeaderCtrl::OnPaint() {
    ui::PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    const ui::Rect client = GetClientRect();
    const gfx::Font font(kCaptionFace, fontHeight_, fontWeight_);
    dc.SelectFont(font);
    dc.SetTextColor(textColour_);
    dc.SetBkMode(gfx::TRANSPARENT);
    // Starts at the left edge, so a header without columns is filled entirely by the last step.
    int right = client.left;
    for (int i = 0; i < GetItemCount(); ++i) {
        ui::Rect item;
        GetItemRect(i, &item);
        dc.FillSolidRect(ui::Rect(item.left, item.top, item.left + 1, item.bottom),
                         kColumnSeparator);
        PaintGradient(dc, ui::Rect(item.left + 1, item.top, item.right, item.bottom));
        const std::string& caption = GetCaption(i);
        // A column 80 wide leaves 74 for the caption.
        const int room = item.Width() - 2 * kCaptionIndent;
        const gfx::Font fitted = FittingFont(kCaptionFace, fontHeight_, fontWeight_, caption, room);
        const int height = fitted.Height();
        dc.SelectFont(fitted);
        const int textTop = item.top + (item.Height() - height) / 2;
        ui::Rect text(item.left + kCaptionIndent, textTop, item.right - kCaptionIndent,
                      textTop + height);
        // DT_NOPREFIX draws an ampersand as it is instead of underlining the next character.
        dc.DrawText(caption, &text, CaptionFormat(i) | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
        right = item.right;
    }
    if (right < client.right)
        PaintGradient(dc, ui::Rect(right, client.top, client.right, client.bottom));
    EndPaint(&ps);
}
