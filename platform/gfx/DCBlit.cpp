/*
 * Copies blocks of pixels between bitmaps: plain, scaled, with a key colour left out, or through a
 * mask. The BitBlt, StretchBlt and TransparentBlt overloads turn their destination into device
 * coordinates and meet in Transfer, which clips and then takes a fast row path or a pixel-by-pixel
 * path. Overloads that take a source DC add that DC's viewport origin to the source position and
 * pass on its bitmap; the source DC's clips play no part. MaskBlt has its own loop, since it has
 * to line up three bitmaps.
 */
#include "platform/gfx/DC.h"

#include <cstring>
#include <vector>

namespace gfx {

namespace {

bool IsKnownRop(uint32_t rop) {
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT;
}

void CombineRow(uint32_t* dst, const uint32_t* src, int count, uint32_t rop) {
    switch (rop) {
    case SRCCOPY:
        // Within one row, source and destination may overlap when a bitmap is copied sideways onto
        // itself; memmove allows that, memcpy does not.
        std::memmove(dst, src, static_cast<size_t>(count) * sizeof(uint32_t));
        break;
    case SRCPAINT:
        for (int i = 0; i < count; ++i)
            dst[i] |= src[i];
        break;
    case SRCAND:
        for (int i = 0; i < count; ++i)
            dst[i] &= src[i];
        break;
    case SRCINVERT:
        for (int i = 0; i < count; ++i)
            dst[i] ^= src[i];
        break;
    // Transfer has already refused unknown operations, so this is not reached from there.
    default:
        break;
    }
}

// The single-pixel counterpart of CombineRow for the scaled and keyed path; SRCCOPY falls to the
// default and simply takes the source.
uint32_t CombinePixel(uint32_t d, uint32_t s, uint32_t rop) {
    switch (rop) {
    case SRCPAINT:
        return d | s;
    case SRCAND:
        return d & s;
    case SRCINVERT:
        return d ^ s;
    default:
        return s;
    }
}

// The source position of each destination pixel when `span` source pixels are spread over
// `length` destination pixels: the source pixel under the destination pixel's centre.
int SourceIndex(int64_t i, int64_t length, int64_t span) {
    // The centre of pixel i is (i + 1/2) * span / length; doubling both parts keeps it in
    // integers. Spreading 2 pixels over 4 gives 0, 0, 1, 1; squeezing 4 into 2 picks 1 and 3. For
    // i in 0..length-1 the result stays below span.
    return static_cast<int>((2 * i + 1) * span / (2 * length));
}

} // namespace

bool DC::Transfer(const Rect& dst, const Bitmap& src, int sx, int sy, int scx, int scy,
                  uint32_t rop, const COLORREF* key) {
    // False means a request that makes no sense. A valid one that happens to touch no pixel,
    // through clipping or an empty source, returns true.
    if (dst.IsRectEmpty() || scx <= 0 || scy <= 0 || !IsKnownRop(rop))
        return false;
    if (src.IsEmpty())
        return true;
    const Rect visible = Intersection(dst, DeviceClip());
    if (visible.IsRectEmpty())
        return true;

    // A key colour needs a test on each pixel, so it rules out the row path even at equal size.
    const bool unscaled = dst.Width() == scx && dst.Height() == scy && key == nullptr;
    // Only a plain row copy can run onto its own source safely (memmove, rows in order); any
    // other transfer of a bitmap onto itself works from a copy.
    const Bitmap* from = &src;
    Bitmap copy;
    // For example, SRCINVERT onto an overlapping area would otherwise read pixels it had already
    // changed.
    if (&src == bitmap_ && !(unscaled && rop == SRCCOPY)) {
        copy = src;
        from = &copy;
    }

    if (unscaled) {
        // Keep only what the source has: shift into source space, cut, shift back.
        Rect part = visible;
        // Destination pixel dst.left shows source pixel sx. With dst.left 10 and sx 3, a visible
        // range of 10..20 becomes 3..13, and a source 8 wide cuts it to 3..8.
        part.OffsetRect(sx - dst.left, sy - dst.top);
        part = Intersection(part, from->Bounds());
        if (part.IsRectEmpty())
            return true;
        // The way back from source to destination space: in the same example dx is 7, so source
        // 3..8 lands on 10..15.
        const int dx = dst.left - sx, dy = dst.top - sy;
        const int count = part.Width();
        // Bottom-up when copying a bitmap onto itself downwards, so no row is read after it
        // was overwritten.
        const bool upwards = from == bitmap_ && dy > 0;
        // Moving down by 3 rows, row 0 overwrites row 3, so row 3 has to be copied on before that;
        // hence the last row goes first. Moving up, the normal order has the same effect.
        for (int k = 0; k < part.Height(); ++k) {
            const int y = upwards ? part.bottom - 1 - k : part.top + k;
            CombineRow(bitmap_->Row(y + dy) + part.left + dx, from->Row(y) + part.left, count, rop);
        }
        return true;
    }

    // The column mapping is the same for every row, so it is worked out once.
    std::vector<int> columns(static_cast<size_t>(visible.Width()));
    for (int x = visible.left; x < visible.right; ++x)
        columns[x - visible.left] = sx + SourceIndex(x - dst.left, dst.Width(), scx);
    for (int y = visible.top; y < visible.bottom; ++y) {
        const int v = sy + SourceIndex(y - dst.top, dst.Height(), scy);
        // The requested source area may reach beyond the bitmap; those destination rows keep their
        // pixels, as do such columns below.
        if (v < 0 || v >= from->Height())
            continue;
        const uint32_t* srcRow = from->Row(v);
        uint32_t* dstRow = bitmap_->Row(y);
        for (int x = visible.left; x < visible.right; ++x) {
            const int u = columns[x - visible.left];
            if (u < 0 || u >= from->Width())
                continue;
            const uint32_t s = srcRow[u];
            // The key is masked because stored pixels have a top byte of 0. The test sees source
            // pixels after scaling has picked them, so no blended colours arise.
            if (key != nullptr && s == (*key & kColourMask))
                continue;
            dstRow[x] = CombinePixel(dstRow[x], s, rop);
        }
    }
    return true;
}

bool DC::BitBlt(int x, int y, int cx, int cy, const Bitmap& src, int sx, int sy, uint32_t rop) {
    return Transfer(Rect::FromSize(x + origin_.x, y + origin_.y, cx, cy), src, sx, sy, cx, cy, rop,
                    nullptr);
}

bool DC::BitBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, uint32_t rop) {
    if (src.bitmap_ == nullptr)
        return false;
    // Only the source origin is added here; the overload called adds this DC's own origin to x and
    // y, so adding it here would count it twice.
    return BitBlt(x, y, cx, cy, *src.bitmap_, sx + src.origin_.x, sy + src.origin_.y, rop);
}

bool DC::StretchBlt(int x, int y, int cx, int cy, const Bitmap& src, int sx, int sy, int scx,
                    int scy, uint32_t rop) {
    return Transfer(Rect::FromSize(x + origin_.x, y + origin_.y, cx, cy), src, sx, sy, scx, scy,
                    rop, nullptr);
}

bool DC::StretchBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, int scx, int scy,
                    uint32_t rop) {
    if (src.bitmap_ == nullptr)
        return false;
    return StretchBlt(x, y, cx, cy, *src.bitmap_, sx + src.origin_.x, sy + src.origin_.y, scx, scy,
                      rop);
}

bool DC::TransparentBlt(int x, int y, int cx, int cy, const Bitmap& src, int sx, int sy, int scx,
                        int scy, COLORREF key) {
    return Transfer(Rect::FromSize(x + origin_.x, y + origin_.y, cx, cy), src, sx, sy, scx, scy,
                    SRCCOPY, &key);
}

bool DC::TransparentBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, int scx,
                        int scy, COLORREF key) {
    if (src.bitmap_ == nullptr)
        return false;
    return TransparentBlt(x, y, cx, cy, *src.bitmap_, sx + src.origin_.x, sy + src.origin_.y, scx,
                          scy, key);
}

bool DC::MaskBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, const Bitmap& mask,
                 int mx, int my) {
    if (src.bitmap_ == nullptr)
        return false;
    return MaskBlt(x, y, cx, cy, *src.bitmap_, sx + src.origin_.x, sy + src.origin_.y, mask, mx,
                   my);
}

bool DC::MaskBlt(int x, int y, int cx, int cy, const Bitmap& src, int sx, int sy,
                 const Bitmap& mask, int mx, int my) {
    if (cx <= 0 || cy <= 0)
        return false;
    const Rect dst = Rect::FromSize(x + origin_.x, y + origin_.y, cx, cy);
    // Only what the source, the mask and the clip all cover: shift each into destination space.
    Rect visible = Intersection(dst, DeviceClip());
    Rect srcArea = src.Bounds();
    // Places the source so that its pixel (sx, sy) lies on the destination's top-left corner; the
    // mask is placed the same way by (mx, my).
    srcArea.OffsetRect(dst.left - sx, dst.top - sy);
    Rect maskArea = mask.Bounds();
    maskArea.OffsetRect(dst.left - mx, dst.top - my);
    // After this cut, each source and mask index in the loops is inside its bitmap, so the loops
    // need no bounds tests.
    visible = Intersection(Intersection(visible, srcArea), maskArea);
    for (int py = visible.top; py < visible.bottom; ++py) {
        // The row pointers start at column 0, so the loop adds sx and mx itself. With dst.left 10,
        // sx 4 and mx 0, destination column 12 takes source column 6 if mask column 2 is not
        // black.
        const uint32_t* s = src.Row(py - dst.top + sy);
        const uint32_t* m = mask.Row(py - dst.top + my);
        uint32_t* d = bitmap_->Row(py);
        for (int px = visible.left; px < visible.right; ++px)
            if (m[px - dst.left + mx] != 0)
                d[px] = s[px - dst.left + sx];
    }
    return true;
}

} // namespace gfx
