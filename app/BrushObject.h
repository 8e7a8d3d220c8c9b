#pragma once

#include "platform/gfx/PenBrush.h"

// A brush object as the shared brushes are kept: it exists from program start without a
// handle, gets its solid colour at the main window's start-up and gives it up at teardown.
// Until then (and after) it paints nothing: a hollow brush.
class BrushObject {
public:
    void CreateSolidBrush(gfx::COLORREF colour) { brush_ = gfx::Brush(colour); }
    void DeleteObject() { brush_ = gfx::Brush::Hollow(); }
    bool HasHandle() const { return !brush_.IsHollow(); }
    const gfx::Brush& Get() const { return brush_; }
    operator const gfx::Brush&() const { return brush_; }

private:
    gfx::Brush brush_ = gfx::Brush::Hollow();
};
