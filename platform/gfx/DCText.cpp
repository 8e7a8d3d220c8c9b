/*
 * Writes UTF-8 text into the bitmap, either as one run at a point or as lines laid out in a
 * rectangle. Drawing ends in DrawGlyphRun, which works in device pixels on decoded code points and
 * blends glyph coverage over what is already there, so an opaque background has to be painted
 * before the glyphs. TextOut and the DrawText that does the layout hold the font library's lock
 * from resolving the font until they return, since font_.Instance() needs it and takes none
 * itself.
 */
#include "platform/gfx/DC.h"
#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/Raster.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>

namespace gfx {

Font DC::SelectFont(const Font& font) {
    Font old = font_;
    font_ = font;
    return old;
}

// (x, y) is the top-left corner of the text cell in device coordinates.
void DC::DrawGlyphRun(detail::FontInstance& font, int x, int y, std::u32string_view text,
                      const Rect& clip) {
    const TextMetrics& metrics = font.Metrics();
    if (clip.IsRectEmpty() || y >= clip.bottom || y + metrics.height <= clip.top)
        return;
    // Glyph tops count upwards from the baseline: with y 100, ascent 14 and top 11, the first
    // bitmap row lands on 100 + 14 - 11 = 103.
    const int baseline = y + metrics.ascent;
    const uint32_t colour = textColour_;
    uint32_t* const pixels = bitmap_->Pixels();
    const size_t stride = static_cast<size_t>(bitmap_->Width());
    int pen = x;
    for (char32_t c : text) {
        if (pen >= clip.right)
            break;
        const detail::Glyph& g = font.GetGlyph(c);
        const int gx = pen + g.left, gy = baseline - g.top;
        pen += g.advance;
        // Clipping only narrows the loops; coverage is still indexed from gx and gy, so a glyph
        // cut on the left shows its right-hand columns. A glyph without width leaves the range
        // empty.
        const int x0 = std::max(gx, clip.left), x1 = std::min(gx + g.width, clip.right);
        const int y0 = std::max(gy, clip.top), y1 = std::min(gy + g.height, clip.bottom);
        for (int py = y0; py < y1; ++py) {
            const uint8_t* cov = g.coverage + static_cast<size_t>(py - gy) * g.width;
            uint32_t* row = pixels + static_cast<size_t>(py) * stride;
            for (int px = x0; px < x1; ++px) {
                const unsigned a = cov[px - gx];
                if (a == 255)
                    row[px] = colour;
                else if (a != 0)
                    row[px] = raster::Blend(row[px], colour, a);
            }
        }
    }
}

bool DC::TextOut(int x, int y, std::string_view text) {
    auto lock = detail::FontLibrary::Get().Lock();
    detail::FontInstance& font = font_.Instance();
    const std::u32string decoded = detail::DecodeUtf8(text);
    const Point at = ToDevice(x, y);
    const Rect clip = DeviceClip();
    if (bkMode_ == OPAQUE) {
        const int width = detail::MeasureRun(font, decoded);
        FillDeviceRect(Rect(at.x, at.y, at.x + width, at.y + font.Metrics().height), bkColour_);
    }
    DrawGlyphRun(font, at.x, at.y, decoded, clip);
    return true;
}

int DC::DrawText(std::string_view text, const Rect& rect, unsigned format) {
    Rect copy = rect;
    // A measured rectangle would be lost with the copy, so DT_CALCRECT is dropped and the text is
    // drawn.
    return DrawText(text, &copy, format & ~DT_CALCRECT);
}

int DC::DrawText(std::string_view text, Rect* rect, unsigned format) {
    if (rect == nullptr)
        return 0;
    auto lock = detail::FontLibrary::Get().Lock();
    detail::FontInstance& font = font_.Instance();
    std::u32string decoded = detail::DecodeUtf8(text);
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    if (singleLine)
        std::erase_if(decoded, [](char32_t c) { return c == U'\r' || c == U'\n'; });

    // These are views, not copies: `decoded` must not change from here on, which is why the line
    // breaks are erased first.
    std::vector<std::u32string_view> lines;
    if (singleLine) {
        lines.push_back(decoded);
    } else {
        for (std::u32string_view line : detail::SplitLines(decoded)) {
            if (format & DT_WORDBREAK) {
                for (std::u32string_view part : detail::WrapLine(font, line, rect->Width()))
                    lines.push_back(part);
            } else {
                lines.push_back(line);
            }
        }
    }
    const int lineHeight = font.Metrics().height;
    const int total = lineHeight * static_cast<int>(lines.size());

    // Measures only: left and top stay, right and bottom close round the text, and nothing is
    // drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (std::u32string_view line : lines)
            widest = std::max(widest, detail::MeasureRun(font, line));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    if (singleLine && (format & DT_VCENTER))
        top = rect->top + (rect->Height() - lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        top = rect->bottom - lineHeight;

    Rect clip = DeviceClip();
    if ((format & DT_NOCLIP) == 0) {
        // `rect` is in logical coordinates and the clip in device ones, hence the shift by
        // origin_.
        Rect box = *rect;
        box.OffsetRect(origin_.x, origin_.y);
        clip = Intersection(clip, box);
    }
    int y = top;
    for (std::u32string_view line : lines) {
        const int width = detail::MeasureRun(font, line);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->Width() - width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - width;
        const Point at = ToDevice(x, y);
        if (bkMode_ == OPAQUE && !clip.IsRectEmpty()) {
            const Rect cell = Intersection(Rect(at.x, at.y, at.x + width, at.y + lineHeight), clip);
            for (int py = cell.top; py < cell.bottom; ++py)
                raster::FillSpan(*bitmap_, py, cell.left, cell.right, bkColour_);
        }
        DrawGlyphRun(font, at.x, at.y, line, clip);
        y += lineHeight;
    }
    // Counts from rect->top to the bottom of the last line: a 16-pixel line centred in a height of
    // 40 starts at 12 and returns 28.
    return top - rect->top + total;
}

} // namespace gfx
