#pragma once

#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>

namespace display {

// The desktop window: the 640 x 480 screen at 1x or 2x with the key panel beside it. The
// PC keyboard and the mouse (as the stylus) feed the UI's input queue; text input is on
// while the soft input panel is shown, so the desktop's input method can type Chinese.
// Everything runs on the UI thread, from the loop's idle point (Pump).
class SdlFrontEnd {
public:
    ~SdlFrontEnd();
    // Null (and a reason) when there is no display to open a window on.
    static std::unique_ptr<SdlFrontEnd> Open(int scale, std::string* error);

    // Takes window events into the UI queue and shows a new frame when the screen changed.
    // Returns the clock time (microseconds) it wants to run again at the latest.
    uint64_t Pump();
    // What the window shows now (screen and panel), at 1x.
    bool CaptureWindow(gfx::Bitmap& out);
    bool CloseRequested() const { return closeRequested_; }

private:
    SdlFrontEnd() = default;
    void Present(bool force);
    void HandleEvent(const void* event);
    void PanelPress(int x, int y);
    void PanelRelease();

    struct Sdl;
    std::unique_ptr<Sdl> sdl_;
    int scale_ = 1;
    uint64_t shownScreen_ = UINT64_MAX;
    bool panelDirty_ = true;
    bool closeRequested_ = false;
    bool textInput_ = false;
    bool stylusDown_ = false;
    int pressedButton_ = -1;
    uint32_t pressedSinceMs_ = 0;
    uint32_t lastRepeatMs_ = 0;
};

} // namespace display
