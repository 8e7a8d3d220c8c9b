/*
 * Gives the meter pages their background picture and keeps each text in its own font and colours.
 * The page's table of MeterText entries drives it: ApplyTextFonts builds one font per entry,
 * SetText looks up the entry's font to fit a long text, and OnCtlColor takes the colours from the
 * same entry. ApplyTextFonts has to run before SetText can shrink anything.
 */
#include "meters/MeterPage.h"

#include "platform/gfx/Resources.h"
#include "platform/ui/Styles.h"

#include <algorithm>

MeterPage::MeterPage(const ui::DialogTemplate& layout, ui::Window* parent, gfx::COLORREF background,
                     int backgroundBitmap, std::span<const MeterText> texts)
    : InstrumentPage(layout, parent, background), backgroundBitmap_(backgroundBitmap),
      texts_(texts) {}

void MeterPage::SetText(int id, const std::string& text) {
    ui::Window* control = GetDlgItem(id);
    if (control == nullptr || control->GetWindowText() == text) {
        return;
    }
    control->SetWindowText(text);
    // A one-line text too wide for its place in its font draws in a smaller face of it (a text
    // that wraps has the lines for it).
    if ((control->GetStyle() & ui::SS_CENTERIMAGE) == 0) {
        return;
    }
    const auto it =
        std::find_if(texts_.begin(), texts_.end(), [id](const MeterText& t) { return t.id == id; });
    // For an id without an entry k equals the table's size, and before ApplyTextFonts fonts_ is
    // empty; the check below catches both, and the text then keeps its face.
    const auto k = static_cast<size_t>(it - texts_.begin());
    if (k < fonts_.size()) {
        fitted_.Fit(*control, fonts_[k]);
    }
}

std::string MeterPage::Text(int id) const {
    const ui::Window* control = GetDlgItem(id);
    return control != nullptr ? control->GetWindowText() : std::string();
}

void MeterPage::ApplyTextFonts() {
    fonts_.clear();
    fonts_.reserve(texts_.size()); // the controls keep pointers into it
    for (const MeterText& t : texts_) {
        // A font is added even when its control is missing, so that fonts_ and texts_ keep the
        // same index, which SetText relies on.
        fonts_.emplace_back(t.face, t.height, t.weight);
        if (ui::Window* control = GetDlgItem(t.id)) {
            control->SetFont(&fonts_.back(), false);
        }
    }
}

void MeterPage::DrawPage(gfx::DC& dc) {
    if (const gfx::Bitmap* face = gfx::Resources::Instance().Find(backgroundBitmap_)) {
        dc.BitBlt(0, 0, face->Width(), face->Height(), *face, 0, 0);
    }
}

gfx::Brush MeterPage::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    (void)ctlColor;
    const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
    auto it =
        std::find_if(texts_.begin(), texts_.end(), [id](const MeterText& t) { return t.id == id; });
    // Controls outside the table are filled with the page's plain background colour.
    if (it == texts_.end()) {
        return gfx::Brush(Background());
    }
    dc->SetTextColor(it->text);
    dc->SetBkMode(gfx::TRANSPARENT);
    return gfx::Brush(it->band);
}
