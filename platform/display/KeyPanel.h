#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Types.h"

#include <string>
#include <vector>

namespace display {

// The instrument's keys and switches beside the screen, for the desktop window: the five
// soft keys level with their captions, then Menu, OK, Back, the arrows, Auto test, Test,
// Setup, Marker, and the power, USB-disk and SD-card switches.
class KeyPanel {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 480;
    static constexpr ui::COLORREF kPanelColour = ui::RGB(40, 40, 44);
    static constexpr ui::COLORREF kKeyColour = ui::RGB(96, 96, 104);

    enum class Action { Key, Power, UsbDisk, SdCard };
    struct Button {
        const char* label;
        Action action;
        ui::UINT vk;
        ui::Rect rect; // panel coordinates
    };

    KeyPanel();
    const std::vector<Button>& Buttons() const { return buttons_; }
    // The button at a panel point, or null.
    const Button* HitTest(ui::Point p) const;
    // Draws the panel; `pressed` is the button held down (or null); the media switches show
    // whether their medium is in.
    void Draw(gfx::Bitmap& target, const Button* pressed, bool usbIn, bool sdIn) const;

private:
    std::vector<Button> buttons_;
};

} // namespace display
