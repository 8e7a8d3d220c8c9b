#pragma once

#include "platform/gfx/ImageList.h"
#include "platform/ui/Button.h"

#include <string>

// An owner-drawn push button showing one image of an image list with a caption band over it,
// the way the pages' skinned buttons look. The caption's colour comes from the parent's
// control-colour handler.
class ViewImageButton : public ui::Button {
public:
    void SetImageList(const gfx::ImageList* images) { images_ = images; }
    void SetImageIndex(int index);
    int GetImageIndex() const { return index_; }
    // Caption size value (kept for the skinned twin), caption band height and face colour.
    void SetCaptionStyle(int captionSize, int bandHeight, gfx::COLORREF face);

    void DrawItem(ui::DRAWITEMSTRUCT* dis) override;

private:
    const gfx::ImageList* images_ = nullptr;
    int index_ = 0;
    int captionSize_ = 0;
    int bandHeight_ = 0;
    gfx::COLORREF face_ = 0;
};
