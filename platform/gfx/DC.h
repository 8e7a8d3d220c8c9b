#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colour.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/PenBrush.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace gfx {

// Background modes (SetBkMode).
enum : int {
    TRANSPARENT = 1,
    OPAQUE = 2,
};

// Raster operations of the block transfers.
enum : uint32_t {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,  // source OR destination
    SRCAND = 0x008800C6,    // source AND destination
    SRCINVERT = 0x00660046, // source XOR destination
};

// DrawEdge borders and sides.
enum : unsigned {
    BDR_RAISEDOUTER = 0x1,
    BDR_SUNKENOUTER = 0x2,
    BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    BF_LEFT = 0x1,
    BF_TOP = 0x2,
    BF_RIGHT = 0x4,
    BF_BOTTOM = 0x8,
    BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
};

// DrawText formats. Vertical centring and bottom alignment apply to single-line text only, as
// on the instrument; "&" is drawn as it stands (no mnemonic prefixes).
enum : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
};

// The 3D colours DrawEdge uses (the instrument's default system colours).
inline constexpr COLORREF kEdgeHighlight = RGB(255, 255, 255);
inline constexpr COLORREF kEdgeLight = RGB(192, 192, 192);
inline constexpr COLORREF kEdgeShadow = RGB(128, 128, 128);
inline constexpr COLORREF kEdgeDarkShadow = RGB(0, 0, 0);

// A device context: draws into the selected bitmap with the selected pen, brush and colours.
//
// Coordinates are logical: device = logical + viewport origin, so a child window paints in its
// own coordinates into the screen bitmap. Drawing is clipped to the bitmap, to the system clip
// (device coordinates, set by the window layer: the visible part of the window) and to the
// page's own clip rectangle (logical coordinates, IntersectClipRect / SelectClipRect).
//
// Rules the instrument's pages were drawn against: LineTo and Polyline leave out the end pixel;
// Rectangle, Ellipse, FillRect and FrameRect cover left..right-1 and top..bottom-1; the outline
// of Rectangle and Ellipse lies inside that box (pen width w: w pixels); a Rectangle with the
// null pen fills one pixel less in each direction; polygon fill is even-odd with vertices on
// pixel centres, leaving out the right and bottom edges (the pen outline covers them); the gaps
// of dotted and dashed lines take the background colour in OPAQUE mode.
//
// Lines step one pixel along the longer axis with the other coordinate rounded to the nearest
// pixel; a tie goes towards the nearer end of the segment, so a segment lays the same pixels in
// both directions and mirrored shapes stay symmetric. Pens wider than one pixel stamp a square
// at each step, reaching (w - 1) / 2 pixels left/up and w / 2 right/down.
//
// A DC is a cheap value (a bitmap pointer plus state); copying one snapshots its state. A paint
// composes off screen and copies once:
//     gfx::MemoryDC buffer(width, height);
//     buffer.FillSolidRect(client, gfx::RGB(10, 10, 10));
//     gfx::Pen old = buffer.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, gfx::RGB(0, 200, 0)));
//     buffer.Polyline(points);
//     buffer.SelectPen(old);
//     dc.BitBlt(0, 0, width, height, buffer, 0, 0, gfx::SRCCOPY);
class DC {
public:
    DC() = default;
    explicit DC(Bitmap* target) : bitmap_(target) {}

    // Selection calls return what was selected before, so a page can put it back.
    Bitmap* SelectBitmap(Bitmap* bitmap);
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);
    Bitmap* GetBitmap() const { return bitmap_; }
    const Font& GetFont() const { return font_; }
    const Pen& GetPen() const { return pen_; }
    const Brush& GetBrush() const { return brush_; }

    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return textColour_; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return bkColour_; }
    int SetBkMode(int mode); // TRANSPARENT or OPAQUE; anything else leaves the mode unchanged
    int GetBkMode() const { return bkMode_; }

    Point SetViewportOrg(int x, int y);
    Point SetViewportOrg(Point p) { return SetViewportOrg(p.x, p.y); }
    Point OffsetViewportOrg(int dx, int dy);
    Point GetViewportOrg() const { return origin_; }

    // The window layer's clip, in device coordinates; pages cannot widen it.
    void SetSystemClip(const Rect& deviceRect);
    void ClearSystemClip();
    // The page's clip, in logical coordinates.
    void IntersectClipRect(const Rect& rect);
    void SelectClipRect(const Rect& rect);
    void ResetClip();
    // Where drawing can land, in logical coordinates (empty when nothing can be drawn).
    Rect GetClipBox() const;

    // Lines. MoveTo returns the previous position.
    Point MoveTo(int x, int y);
    Point MoveTo(Point p) { return MoveTo(p.x, p.y); }
    bool LineTo(int x, int y);
    bool LineTo(Point p) { return LineTo(p.x, p.y); }
    Point GetCurrentPosition() const { return position_; }
    bool Polyline(std::span<const Point> points);
    bool Polyline(const Point* points, int count);

    // Filled shapes: outline with the pen, inside with the brush.
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const Rect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    bool Ellipse(int left, int top, int right, int bottom);
    bool Ellipse(const Rect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    bool Polygon(std::span<const Point> points);
    bool Polygon(const Point* points, int count);

    void FillRect(const Rect& rect, const Brush& brush);
    void FillSolidRect(const Rect& rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    void FrameRect(const Rect& rect, const Brush& brush);
    // Top and left lines in one colour, bottom and right (with their corners) in the other.
    void Draw3dRect(const Rect& rect, COLORREF topLeft, COLORREF bottomRight);
    void DrawEdge(const Rect& rect, unsigned edge, unsigned sides = BF_RECT);
    // Inverts every other pixel of the frame; drawing it twice restores the pixels.
    void DrawFocusRect(const Rect& rect);
    void InvertRect(const Rect& rect);

    // The colour set, or CLR_INVALID when the point is clipped.
    COLORREF SetPixel(int x, int y, COLORREF colour);
    COLORREF GetPixel(int x, int y) const;

    // Block transfers from another DC (its viewport origin applies to sx, sy) or straight from
    // a bitmap. Source pixels outside the source bitmap are not transferred.
    bool BitBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy,
                uint32_t rop = SRCCOPY);
    bool BitBlt(int x, int y, int cx, int cy, const Bitmap& src, int sx, int sy,
                uint32_t rop = SRCCOPY);
    // Nearest-pixel scaling of (sx, sy, scx x scy) onto (x, y, cx x cy).
    bool StretchBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, int scx, int scy,
                    uint32_t rop = SRCCOPY);
    bool StretchBlt(int x, int y, int cx, int cy, const Bitmap& src, int sx, int sy, int scx,
                    int scy, uint32_t rop = SRCCOPY);
    // As StretchBlt, leaving out the source pixels of the key colour.
    bool TransparentBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, int scx,
                        int scy, COLORREF key);
    bool TransparentBlt(int x, int y, int cx, int cy, const Bitmap& src, int sx, int sy, int scx,
                        int scy, COLORREF key);
    // Copies the source where the mask pixel is not black and keeps the destination where it is
    // black (a white-on-black mask of the same size as the source area).
    bool MaskBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, const Bitmap& mask,
                 int mx, int my);
    bool MaskBlt(int x, int y, int cx, int cy, const Bitmap& src, int sx, int sy,
                 const Bitmap& mask, int mx, int my);

    // Text in the selected font and text colour, UTF-8. TextOut places the top-left corner of
    // the text's cell at (x, y); in OPAQUE mode the cell is first filled with the background
    // colour. Glyphs are antialiased and blended over what is below.
    bool TextOut(int x, int y, std::string_view text);
    // Lays text out in the rectangle by `format` (DT_*); returns the height of the text. With
    // DT_CALCRECT nothing is drawn and the rectangle's right and bottom are set to fit the text
    // (its width is the longest line; with DT_WORDBREAK the lines are broken at the given
    // width first). Line breaks are "\r\n" or "\n"; DT_SINGLELINE ignores them.
    int DrawText(std::string_view text, Rect* rect, unsigned format);
    int DrawText(std::string_view text, const Rect& rect, unsigned format);
    Size GetTextExtent(std::string_view text) const { return font_.GetTextExtent(text); }
    TextMetrics GetTextMetrics() const { return font_.GetTextMetrics(); }

protected:
    // The clip in device coordinates: bitmap, system and page clips intersected.
    Rect DeviceClip() const;
    Point ToDevice(int x, int y) const { return Point(x + origin_.x, y + origin_.y); }

private:
    // How the pen lays pixels along a path: a repeating on/off pattern of one-pixel steps.
    struct LineStyle {
        uint32_t pattern = 1; // bit k set: step k of the period is drawn in the pen colour
        unsigned period = 1;
        COLORREF colour = 0;
        bool paintGaps = false; // OPAQUE mode fills the gaps with the background colour
        COLORREF gapColour = 0;
        int width = 1;
    };
    LineStyle CurrentLineStyle() const;
    // Device coordinates; the end pixel is left out. Returns the pixel steps taken.
    unsigned DrawSegment(Point from, Point to, const LineStyle& style, unsigned phase,
                         const Rect& clip);
    void DrawPath(std::span<const Point> logical, bool close);
    void FillDeviceRect(const Rect& deviceRect, COLORREF colour);
    void FillInsideFrame(const Rect& deviceRect, int width, COLORREF colour);
    void DrawGlyphRun(detail::FontInstance& font, int x, int y, std::u32string_view text,
                      const Rect& clip);
    bool Transfer(const Rect& dst, const Bitmap& src, int sx, int sy, int scx, int scy,
                  uint32_t rop, const COLORREF* key);

    Bitmap* bitmap_ = nullptr;
    Pen pen_ = Pen(PS_SOLID, 1, RGB(0, 0, 0));
    Brush brush_ = Brush(RGB(255, 255, 255));
    Font font_;
    COLORREF textColour_ = RGB(0, 0, 0);
    COLORREF bkColour_ = RGB(255, 255, 255);
    int bkMode_ = OPAQUE;
    Point origin_;
    Point position_;
    unsigned linePhase_ = 0; // where the dot/dash pattern stands, continued by LineTo
    bool hasSystemClip_ = false;
    Rect systemClip_;
    bool hasPageClip_ = false;
    Rect pageClip_; // device coordinates
};

// A DC that owns its bitmap: the off-screen buffer of a double-buffered paint.
class MemoryDC : public DC {
public:
    MemoryDC() = default;
    MemoryDC(int width, int height, COLORREF fill = 0) { Create(width, height, fill); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    MemoryDC(MemoryDC&&) = default;
    MemoryDC& operator=(MemoryDC&&) = default;

    // (Re)creates the owned bitmap and selects it; false for a size outside the bitmap's limits.
    bool Create(int width, int height, COLORREF fill = 0);
    Bitmap& Surface() { return *surface_; }
    const Bitmap& Surface() const { return *surface_; }
    int Width() const { return surface_ ? surface_->Width() : 0; }
    int Height() const { return surface_ ? surface_->Height() : 0; }

private:
    // On the heap so the selected pointer stays valid when the MemoryDC moves.
    std::unique_ptr<Bitmap> surface_ = std::make_unique<Bitmap>();
};

} // namespace gfx
