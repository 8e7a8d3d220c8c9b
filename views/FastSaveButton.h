#pragma once

#include "app/ImageButton.h"
#include "platform/gfx/ImageList.h"

// The one-key save button: the trace graph pane's on the OTDR screen and the information
// bar's twin, which stays hidden. A 66 x 24 face under a caption in a 20-pixel band; the
// parent's control-colour handler gives the caption kFastSaveText.
class FastSaveButton : public ImageButton {
public:
    static constexpr int kWidth = 66;
    static constexpr int kHeight = 24;

    // Once the control is attached: image 0 of a list holding the face `bitmapId`.
    void SetUpFace(int bitmapId);
    // The caption in the current language.
    void UpdateCaption();
    // Lets go of the face before the window goes.
    void ReleaseFace();

private:
    gfx::ImageList images_;
};

inline constexpr gfx::COLORREF kFastSaveFace = gfx::RGB(0, 47, 108);
inline constexpr gfx::COLORREF kFastSaveText = gfx::RGB(70, 230, 30);
