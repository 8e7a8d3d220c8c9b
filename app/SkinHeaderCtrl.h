#pragma once

#include "platform/gfx/Font.h"
#include "platform/ui/HeaderCtrl.h"

#include <string>
#include <vector>

// The colour of pixel row `row` of the header gradient: each component starts at its top value
// and loses `step` per row, staying within 0..255.
ui::COLORREF HeaderGradientColour(int red, int green, int blue, int step, int row);

// The column header of a SkinListCtrl: every column painted with a vertical colour gradient,
// its caption drawn over it in the caption font and colour.
class SkinHeaderCtrl : public ui::HeaderCtrl {
public:
    static constexpr int kDefaultTop[3] = {171, 199, 235};
    static constexpr int kDefaultStep = 8;
    static constexpr int kDefaultFontHeight = 15;

    // Caption of `column` and its alignment character: '0' left, '2' right, else centred.
    void SetCaption(int column, std::string_view text);
    void AppendAlignment(char alignment);
    const std::string& GetAlignment() const { return alignment_; }
    const std::string& GetCaption(int column) const;

    void SetGradient(int red, int green, int blue, int step);
    void SetHeightScale(float scale) { heightScale_ = scale; }
    float GetHeightScale() const { return heightScale_; }
    void SetCaptionFont(int height, int weight);
    void SetCaptionColour(ui::COLORREF colour);

    ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

protected:
    void OnPaint() override;

private:
    void PaintGradient(gfx::DC& dc, const ui::Rect& area) const;
    ui::UINT CaptionFormat(int column) const;

    std::vector<std::string> captions_;
    std::string alignment_;
    int top_[3] = {kDefaultTop[0], kDefaultTop[1], kDefaultTop[2]};
    int step_ = kDefaultStep;
    float heightScale_ = 1.0f;
    int fontHeight_ = kDefaultFontHeight;
    int fontWeight_ = 0;
    ui::COLORREF textColour_ = ui::RGB(0, 0, 0);
};
