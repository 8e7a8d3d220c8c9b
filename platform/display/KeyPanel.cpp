/*
 * Lays out, hit-tests and paints the key panel from a single button list, so the area that reacts
 * is the area that is drawn. The constructor fills the list with the soft keys and then a
 * two-column grid. Held buttons and inserted media are not remembered here: the caller passes them
 * to each Draw.
 */
#include "platform/display/KeyPanel.h"

#include "platform/gfx/DC.h"
#include "platform/ui/Font.h"
#include "platform/ui/VirtualKeys.h"

namespace display {
namespace {

constexpr ui::COLORREF kPressedColour = ui::RGB(160, 160, 170);
constexpr ui::COLORREF kSwitchOnColour = ui::RGB(40, 150, 60);
constexpr ui::COLORREF kPowerColour = ui::RGB(150, 40, 40);
constexpr ui::COLORREF kLabelColour = ui::RGB(255, 255, 255);

// The soft keys sit level with the soft-key captions of the screen's right column.
constexpr int kSoftKeyTop = 31;
// A height of 87 leaves 3 pixels between soft keys. The fifth starts at 31 + 4 * 90 = 391 and ends
// at 478, just inside the panel's 480.
constexpr int kSoftKeyPitch = 90;
constexpr int kSoftKeyHeight = 87;
constexpr int kSoftKeyWidth = 56;
constexpr int kColumn2 = 66;
constexpr int kKeyWidth = 62;
constexpr int kKeyHeight = 34;
constexpr int kGap = 4;

// Cell(1, 2) starts at x = 66 + 66 = 132 and y = 4 + 2 * 38 = 80.
ui::Rect Cell(int col, int row) {
    int x = kColumn2 + col * (kKeyWidth + kGap);
    int y = kGap + row * (kKeyHeight + kGap);
    return ui::Rect::FromSize(x, y, kKeyWidth, kKeyHeight);
}

} // namespace

KeyPanel::KeyPanel() {
    // Buttons keep only the label pointer, so labels must outlive the panel, as these literals do.
    static constexpr const char* kSoftLabels[] = {"F1", "F2", "F3", "F4", "F5"};
    for (int i = 0; i < 5; ++i) {
        buttons_.push_back(Button{kSoftLabels[i], Action::Key, ui::VK_F1 + static_cast<ui::UINT>(i),
                                  ui::Rect::FromSize(kGap, kSoftKeyTop + kSoftKeyPitch * i,
                                                     kSoftKeyWidth, kSoftKeyHeight)});
    }
    struct Entry {
        const char* label;
        Action action;
        ui::UINT vk;
        int col, row;
    };
    // The switches carry no key code; their action alone decides what a press does. Unused rows
    // set them apart from the keys.
    static constexpr Entry kKeys[] = {
        {"Menu", Action::Key, ui::kKeyMenu, 0, 0},
        {"OK", Action::Key, ui::kKeyOk, 1, 0},
        {"Back", Action::Key, ui::kKeyBack, 0, 1},
        {"Up", Action::Key, ui::kKeyUp, 1, 1},
        {"Left", Action::Key, ui::kKeyLeft, 0, 2},
        {"Right", Action::Key, ui::kKeyRight, 1, 2},
        {"Down", Action::Key, ui::kKeyDown, 0, 3},
        {"Marker", Action::Key, ui::kKeyMarker, 1, 3},
        {"Auto", Action::Key, ui::kKeyAutoTest, 0, 4},
        {"Test", Action::Key, ui::kKeyTest, 1, 4},
        {"Setup", Action::Key, ui::kKeySetup, 0, 5},
        {"Power", Action::Power, 0, 0, 8},
        {"USB", Action::UsbDisk, 0, 0, 10},
        {"SD", Action::SdCard, 0, 1, 10},
    };
    for (const Entry& e : kKeys)
        buttons_.push_back(Button{e.label, e.action, e.vk, Cell(e.col, e.row)});
}

// The result points into the button list, so a caller can turn it into an index.
const KeyPanel::Button* KeyPanel::HitTest(ui::Point p) const {
    for (const Button& b : buttons_) {
        if (b.rect.PtInRect(p))
            return &b;
    }
    return nullptr;
}

// `pressed` must come from this panel's own list, because it is matched by address, not by
// content. The bitmap is created again only when its size differs.
void KeyPanel::Draw(gfx::Bitmap& target, const Button* pressed, bool usbIn, bool sdIn) const {
    if (target.Width() != kWidth || target.Height() != kHeight)
        target.Create(kWidth, kHeight);
    gfx::DC dc(&target);
    dc.FillSolidRect(ui::Rect(0, 0, kWidth, kHeight), KeyPanel::kPanelColour);
    dc.SetBkMode(gfx::TRANSPARENT);
    dc.SetTextColor(kLabelColour);
    for (const Button& b : buttons_) {
        ui::COLORREF face = KeyPanel::kKeyColour;
        if (b.action == Action::Power)
            face = kPowerColour;
        if ((b.action == Action::UsbDisk && usbIn) || (b.action == Action::SdCard && sdIn))
            face = kSwitchOnColour;
        // Tested last, so a held button shows as pressed whatever its switch state.
        if (&b == pressed)
            face = kPressedColour;
        dc.FillSolidRect(b.rect, face);
        dc.DrawEdge(b.rect, &b == pressed ? gfx::EDGE_SUNKEN : gfx::EDGE_RAISED);
        ui::DrawText(dc, ui::DefaultFont(), b.label, b.rect,
                     ui::kDtCenter | ui::kDtVCenter | ui::kDtSingleLine);
    }
}

} // namespace display
