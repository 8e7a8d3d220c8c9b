#pragma once

#include "platform/gfx/ImageList.h"
#include "platform/ui/Button.h"

// An owner-drawn push button: a background colour, one image of an image list over it, and
// the caption in a band along the bottom. The soft keys, the mode menu tiles and the message
// box buttons are these. Layout lines for it are owner-drawn buttons (BS_OWNERDRAW).
//
// The caption is one line whose top lies at the top of the band, in the text colour the
// parent's OnCtlColor sets (grey while the button is disabled); the brush the parent returns
// is not used, the button paints its own background colour.
class ImageButton : public ui::Button {
public:
    enum CaptionAlignment { kAlignCentre = 0, kAlignLeft = 1, kAlignRight = 2 };

    // The list stays the caller's; null draws the background only.
    void SetImageList(const gfx::ImageList* images);
    const gfx::ImageList* GetImageList() const { return images_; }
    void SetImageIndex(int index);
    int GetImageIndex() const { return imageIndex_; }
    // `sizeValue` is kept for the pages that read it back; drawing does not use it.
    void SetCaptionStyle(int sizeValue, int bandHeight, ui::COLORREF background);
    int GetCaptionSizeValue() const { return sizeValue_; }
    int GetCaptionBandHeight() const { return bandHeight_; }
    ui::COLORREF GetBackgroundColour() const { return background_; }
    void SetCaptionAlignment(int alignment);
    int GetCaptionAlignment() const { return alignment_; }

    void DrawItem(ui::DRAWITEMSTRUCT* dis) override;

protected:
    // Draws the caption over the image, in the text colour already on `dc`.
    virtual void DrawCaption(gfx::DC& dc, const ui::Rect& client);
    ui::UINT AlignmentFormat() const;

private:
    const gfx::ImageList* images_ = nullptr;
    int imageIndex_ = 0;
    int alignment_ = kAlignCentre;
    int sizeValue_ = 0;
    int bandHeight_ = 0;
    ui::COLORREF background_ = ui::RGB(0, 0, 0);
};
