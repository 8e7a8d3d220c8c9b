#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"

namespace ui {

// Text (word-wrapped unless SS_LEFTNOWORDWRAP; "\r\n" and "\n" both break lines) or, with
// SS_BITMAP, a picture. With SS_NOTIFY a tap sends STN_CLICKED; without it taps go through to
// the parent.
class Static : public Window {
public:
    const char* GetClassName() const override { return "Static"; }

    // The picture shown by an SS_BITMAP static; the page keeps the bitmap alive.
    const gfx::Bitmap* SetBitmap(const gfx::Bitmap* bitmap);
    const gfx::Bitmap* GetBitmap() const { return bitmap_; }

    bool IsHitTransparent() const override { return (GetStyle() & SS_NOTIFY) == 0; }

protected:
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
    void OnLButtonDown(UINT flags, Point point) override;

private:
    const gfx::Bitmap* bitmap_ = nullptr;
};

// "\r\n" and lone "\r" become "\n".
std::string NormaliseLineBreaks(std::string_view text);

} // namespace ui
