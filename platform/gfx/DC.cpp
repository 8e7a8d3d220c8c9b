/*
 * Keeps the drawing state of a device context and draws what is made of straight edges: fills,
 * frames, 3D borders, focus rectangles and single pixels. Callers pass logical coordinates; the
 * viewport origin is added once, and the result is cut to DeviceClip, which joins the bitmap's
 * bounds with the system and page clips. Fills and frames all end in FillDeviceRect, so they need
 * no clipping of their own.
 */
#include "platform/gfx/DC.h"

#include "platform/gfx/Raster.h"

namespace gfx {

Bitmap* DC::SelectBitmap(Bitmap* bitmap) {
    Bitmap* old = bitmap_;
    // Only the pointer is kept: the bitmap must stay alive for as long as it is selected.
    bitmap_ = bitmap;
    return old;
}

Pen DC::SelectPen(const Pen& pen) {
    Pen old = pen_;
    pen_ = pen;
    return old;
}

Brush DC::SelectBrush(const Brush& brush) {
    Brush old = brush_;
    brush_ = brush;
    return old;
}

COLORREF DC::SetTextColor(COLORREF colour) {
    COLORREF old = textColour_;
    textColour_ = colour & kColourMask;
    return old;
}

COLORREF DC::SetBkColor(COLORREF colour) {
    COLORREF old = bkColour_;
    bkColour_ = colour & kColourMask;
    return old;
}

int DC::SetBkMode(int mode) {
    int old = bkMode_;
    if (mode == TRANSPARENT || mode == OPAQUE)
        bkMode_ = mode;
    return old;
}

Point DC::SetViewportOrg(int x, int y) {
    Point old = origin_;
    origin_ = Point(x, y);
    return old;
}

Point DC::OffsetViewportOrg(int dx, int dy) {
    Point old = origin_;
    origin_ = Point(origin_.x + dx, origin_.y + dy);
    return old;
}

void DC::SetSystemClip(const Rect& deviceRect) {
    hasSystemClip_ = true;
    systemClip_ = deviceRect;
}

void DC::ClearSystemClip() {
    hasSystemClip_ = false;
}

void DC::IntersectClipRect(const Rect& rect) {
    Rect device = rect;
    device.OffsetRect(origin_.x, origin_.y);
    // The page clip is held in device coordinates, so moving the viewport origin later does not
    // move it. Repeated calls can only shrink it: 0..100 cut with 50..150 leaves 50..100.
    pageClip_ = hasPageClip_ ? Intersection(pageClip_, device) : device;
    hasPageClip_ = true;
}

void DC::SelectClipRect(const Rect& rect) {
    // Forgetting the old page clip first lets the new one be larger. The system clip is untouched
    // and still applies in DeviceClip.
    hasPageClip_ = false;
    IntersectClipRect(rect);
}

void DC::ResetClip() {
    hasPageClip_ = false;
}

Rect DC::DeviceClip() const {
    // With no bitmap the clip is empty, so the callers' loops and PtInRect tests find no pixel and
    // never reach bitmap_.
    if (bitmap_ == nullptr || bitmap_->IsEmpty())
        return Rect();
    Rect clip = bitmap_->Bounds();
    if (hasSystemClip_)
        clip = Intersection(clip, systemClip_);
    if (hasPageClip_)
        clip = Intersection(clip, pageClip_);
    return clip;
}

Rect DC::GetClipBox() const {
    Rect box = DeviceClip();
    if (box.IsRectEmpty())
        return Rect();
    // Back from device to logical coordinates, the reverse of the shift in IntersectClipRect.
    box.OffsetRect(-origin_.x, -origin_.y);
    return box;
}

void DC::FillDeviceRect(const Rect& deviceRect, COLORREF colour) {
    Rect r = Intersection(deviceRect, DeviceClip());
    for (int y = r.top; y < r.bottom; ++y)
        raster::FillSpan(*bitmap_, y, r.left, r.right, colour);
}

// A frame `width` pixels thick just inside the rectangle (device coordinates).
void DC::FillInsideFrame(const Rect& r, int width, COLORREF colour) {
    // No room for a hole: with width 1, a rectangle 2 pixels wide is all frame. Separate strips
    // would overlap or reach outside it.
    if (r.Width() <= 2 * width || r.Height() <= 2 * width) {
        FillDeviceRect(r, colour);
        return;
    }
    FillDeviceRect(Rect(r.left, r.top, r.right, r.top + width), colour);
    FillDeviceRect(Rect(r.left, r.bottom - width, r.right, r.bottom), colour);
    // The side strips leave out the rows already filled. In a 10 x 8 rectangle with width 2, rows
    // 0-1 and 6-7 are filled across and the sides cover rows 2-5.
    FillDeviceRect(Rect(r.left, r.top + width, r.left + width, r.bottom - width), colour);
    FillDeviceRect(Rect(r.right - width, r.top + width, r.right, r.bottom - width), colour);
}

void DC::FillRect(const Rect& rect, const Brush& brush) {
    if (brush.IsHollow())
        return;
    Rect device = rect;
    device.OffsetRect(origin_.x, origin_.y);
    FillDeviceRect(device, brush.Colour());
}

void DC::FillSolidRect(const Rect& rect, COLORREF colour) {
    FillRect(rect, Brush(colour));
}

void DC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    FillSolidRect(Rect::FromSize(x, y, cx, cy), colour);
}

void DC::FrameRect(const Rect& rect, const Brush& brush) {
    if (brush.IsHollow() || rect.IsRectEmpty())
        return;
    Rect device = rect;
    device.OffsetRect(origin_.x, origin_.y);
    FillInsideFrame(device, 1, brush.Colour());
}

void DC::Draw3dRect(const Rect& rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect.IsRectEmpty())
        return;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // The top and left lines stop one pixel short, leaving the shared corners to the other colour.
    // For (0, 0, 4, 3) the top covers x 0-2 and the left y 0-1, while the right covers y 0-2 at x
    // 3 and the bottom x 0-3 at y 2.
    FillSolidRect(Rect(l, t, r - 1, t + 1), topLeft);
    FillSolidRect(Rect(l, t, l + 1, b - 1), topLeft);
    FillSolidRect(Rect(r - 1, t, r, b), bottomRight);
    FillSolidRect(Rect(l, b - 1, r, b), bottomRight);
}

namespace {

struct EdgeBorder {
    unsigned flag;
    bool outer;
    COLORREF topLeft;
    COLORREF bottomRight;
};

// One row per border flag. A combined edge such as EDGE_RAISED matches two rows and so draws two
// nested rings, the outer one first.
constexpr EdgeBorder kEdgeBorders[] = {
    {BDR_RAISEDOUTER, true, kEdgeLight, kEdgeDarkShadow},
    {BDR_SUNKENOUTER, true, kEdgeShadow, kEdgeHighlight},
    {BDR_RAISEDINNER, false, kEdgeHighlight, kEdgeShadow},
    {BDR_SUNKENINNER, false, kEdgeDarkShadow, kEdgeLight},
};

} // namespace

void DC::DrawEdge(const Rect& rect, unsigned edge, unsigned sides) {
    for (const EdgeBorder& border : kEdgeBorders) {
        if ((edge & border.flag) == 0)
            continue;
        Rect r = rect;
        // Inner borders sit one pixel further in, even when no outer border was asked for.
        if (!border.outer)
            r.DeflateRect(1, 1);
        if (r.IsRectEmpty())
            continue;
        if (sides & BF_TOP)
            FillSolidRect(Rect(r.left, r.top, r.right - 1, r.top + 1), border.topLeft);
        if (sides & BF_LEFT)
            FillSolidRect(Rect(r.left, r.top, r.left + 1, r.bottom - 1), border.topLeft);
        if (sides & BF_RIGHT)
            FillSolidRect(Rect(r.right - 1, r.top, r.right, r.bottom), border.bottomRight);
        if (sides & BF_BOTTOM)
            FillSolidRect(Rect(r.left, r.bottom - 1, r.right, r.bottom), border.bottomRight);
    }
}

void DC::DrawFocusRect(const Rect& rect) {
    if (rect.IsRectEmpty())
        return;
    Rect d = rect;
    d.OffsetRect(origin_.x, origin_.y);
    const Rect clip = DeviceClip();
    // Takes device coordinates and tests the clip for each pixel, because it writes to the row
    // directly.
    auto invert = [&](int x, int y) {
        // A fixed checkerboard in device space, so a second call inverts the same pixels.
        if (((x + y) & 1) == 0 && clip.PtInRect(Point(x, y)))
            bitmap_->Row(y)[x] ^= kColourMask;
    };
    for (int x = d.left; x < d.right; ++x) {
        invert(x, d.top);
        // In a rectangle one pixel high, top and bottom are the same row; inverting it twice would
        // cancel out and show nothing.
        if (d.bottom - 1 > d.top)
            invert(x, d.bottom - 1);
    }
    // The corners were done with the top and bottom rows, so the sides start and end one pixel
    // inside them.
    for (int y = d.top + 1; y < d.bottom - 1; ++y) {
        invert(d.left, y);
        if (d.right - 1 > d.left)
            invert(d.right - 1, y);
    }
}

void DC::InvertRect(const Rect& rect) {
    Rect d = rect;
    d.OffsetRect(origin_.x, origin_.y);
    d = Intersection(d, DeviceClip());
    // XOR with the colour mask leaves the top byte 0, and a second call with the same clip and
    // origin restores the pixels.
    for (int y = d.top; y < d.bottom; ++y)
        raster::XorSpan(*bitmap_, y, d.left, d.right, kColourMask);
}

COLORREF DC::SetPixel(int x, int y, COLORREF colour) {
    const Point p = ToDevice(x, y);
    if (!DeviceClip().PtInRect(p))
        return CLR_INVALID;
    bitmap_->Row(p.y)[p.x] = colour & kColourMask;
    return colour & kColourMask;
}

COLORREF DC::GetPixel(int x, int y) const {
    const Point p = ToDevice(x, y);
    if (!DeviceClip().PtInRect(p))
        return CLR_INVALID;
    return bitmap_->Row(p.y)[p.x];
}

bool MemoryDC::Create(int width, int height, COLORREF fill) {
    // The surface is null after this MemoryDC has been moved from; creating it again makes the
    // object usable once more.
    if (!surface_)
        surface_ = std::make_unique<Bitmap>();
    const bool ok = surface_->Create(width, height, fill);
    // Selected even when Create failed: the surface is then empty, so DeviceClip is empty and
    // drawing does nothing.
    SelectBitmap(surface_.get());
    return ok;
}

} // namespace gfx
