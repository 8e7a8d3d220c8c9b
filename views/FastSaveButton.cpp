/*
 * Gives the button its one-image face and its caption, and takes the face away again before the
 * window goes.
 */
#include "views/FastSaveButton.h"

#include "app/LanguageResource.h"

namespace {
constexpr int kCaptionBand = 20;
constexpr gfx::COLORREF kMask = gfx::RGB(0, 0, 0);
} // namespace

void FastSaveButton::SetUpFace(int bitmapId) {
    images_.Create(kWidth, kHeight);
    images_.AddResource(bitmapId, kMask);
    SetImageList(&images_);
    SetImageIndex(0);
    SetCaptionStyle(0, kCaptionBand, kFastSaveFace);
}

void FastSaveButton::UpdateCaption() {
    SetWindowText(LanguageText("一键存储", "FastSave", 17));
}

void FastSaveButton::ReleaseFace() {
    // The button holds a pointer to images_, so it is detached before the list is emptied.
    SetImageList(nullptr);
    images_ = gfx::ImageList();
}
