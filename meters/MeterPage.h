#pragma once

#include "app/InstrumentPage.h"
#include "platform/gfx/Font.h"
#include "platform/ui/FittedCaptions.h"

#include <span>
#include <string>
#include <vector>

// A text of a meter page: its control, place, font and colours (drawn transparent on its band).
struct MeterText {
    int id;
    ui::Rect rect;
    const char* face;
    int height;
    int weight;
    gfx::COLORREF text;
    gfx::COLORREF band;
};

// What the meter pages share: a background picture drawn in one transfer, and texts in their
// own fonts and colours, changed by the main window's commands and readings.
class MeterPage : public InstrumentPage {
public:
    MeterPage(const ui::DialogTemplate& layout, ui::Window* parent, gfx::COLORREF background,
              int backgroundBitmap, std::span<const MeterText> texts);

    // Sets a text; the control repaints only when the text changed. A one-line text too wide
    // for its place draws in a smaller face of its font.
    void SetText(int id, const std::string& text);
    std::string Text(int id) const;

protected:
    // Gives every text its font; the page's initialisation calls it.
    void ApplyTextFonts();
    void DrawPage(gfx::DC& dc) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;

private:
    int backgroundBitmap_;
    std::span<const MeterText> texts_;
    std::vector<gfx::Font> fonts_;
    ui::FittedCaptions fitted_;
};
