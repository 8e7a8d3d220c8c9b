/*
 * Draws the file pages' small bitmaps in code and registers them under their resource ids.
 * kPictures ties each id and size to a drawing function; the list handed out by FileArtwork is
 * derived from it at compile time, and RegisterFileArtwork walks it to draw.
 */
#include "files/FileArtwork.h"

#include "app/ArtworkCanvas.h"

#include <array>

namespace {

constexpr gfx::COLORREF kWhite = gfx::RGB(255, 255, 255);
constexpr gfx::COLORREF kBlack = gfx::RGB(0, 0, 0);
constexpr gfx::COLORREF kArrow = gfx::RGB(42, 167, 226);
constexpr gfx::COLORREF kArrowRim = gfx::RGB(20, 110, 170);
constexpr gfx::COLORREF kSwap = gfx::RGB(75, 75, 81);

using Draw = gfx::Bitmap (*)(const ArtworkEntry&);

// A tall triangle pointing left or right, as the page arrows beside the form.
gfx::Bitmap PageArrow(const ArtworkEntry& e, bool right) {
    ArtworkCanvas c(e.width, e.height, kWhite);
    const float w = static_cast<float>(e.width);
    const float h = static_cast<float>(e.height);
    // The tip sits 2 pixels inside one edge and the base 3 inside the other. At a width of 21 the
    // right arrow goes from 3 to 19 and the left one from 18 to 2.
    const float tip = right ? w - 2 : 2;
    const float back = right ? 3 : w - 3;
    c.Polygon({{back, 2}, {tip, h / 2}, {back, h - 2}},
              ArtworkCanvas::Paint(kArrow, kArrowRim, 0, h));
    return c.Finish();
}

gfx::Bitmap PrevArrow(const ArtworkEntry& e) {
    return PageArrow(e, false);
}

gfx::Bitmap NextArrow(const ArtworkEntry& e) {
    return PageArrow(e, true);
}

// Two opposite arrows: the two locations change places.
gfx::Bitmap SwapArrows(const ArtworkEntry& e) {
    ArtworkCanvas c(e.width, e.height, kWhite);
    const float w = static_cast<float>(e.width);
    // The shaft runs one pixel into the head so no gap shows: at a width of 22 it ends at 16 and
    // the head starts at 15.
    c.Line(3, 5, w - 6, 5, 2, kSwap);
    c.Polygon({{w - 1, 5}, {w - 7, 1}, {w - 7, 9}}, kSwap);
    c.Line(6, 13, w - 3, 13, 2, kSwap);
    c.Polygon({{1, 13}, {7, 9}, {7, 17}}, kSwap);
    return c.Finish();
}

// A white arrow on the mask colour, so the button's own face shows around it.
gfx::Bitmap CopyArrow(const ArtworkEntry& e, bool right) {
    ArtworkCanvas c(e.width, e.height, kBlack);
    const float w = static_cast<float>(e.width);
    const float h = static_cast<float>(e.height);
    const float mid = h / 2;
    // Head, neck and tail mirror each other by direction. At a width of 27 the right arrow has its
    // tail at 4, neck at 14 and tip at 23; the left one has 23, 13 and 4.
    const float head = right ? w - 4 : 4;
    const float neck = right ? w - 13 : 13;
    const float tail = right ? 4 : w - 4;
    c.Line(tail, mid, neck, mid, 5, kWhite);
    c.Polygon({{head, mid}, {neck, mid - 9}, {neck, mid + 9}}, kWhite);
    return c.Finish();
}

gfx::Bitmap ToUsb(const ArtworkEntry& e) {
    return CopyArrow(e, true);
}

gfx::Bitmap ToMemory(const ArtworkEntry& e) {
    return CopyArrow(e, false);
}

struct Picture {
    ArtworkEntry entry;
    Draw draw;
};

constexpr std::array<Picture, 5> kPictures = {{
    {{kPrevPageBitmap, 21, 41}, PrevArrow},
    {{kNextPageBitmap, 21, 41}, NextArrow},
    {{kSwapLocationsBitmap, 22, 18}, SwapArrows},
    {{kCopyToUsbBitmap, 27, 27}, ToUsb},
    {{kCopyToMemoryBitmap, 27, 27}, ToMemory},
}};

// Copies the entries out of kPictures, so a picture added there appears here too. The array size
// follows by itself only here; kPictures states its own count.
constexpr auto kEntries = [] {
    std::array<ArtworkEntry, kPictures.size()> e{};
    for (size_t i = 0; i < e.size(); ++i) {
        e[i] = kPictures[i].entry;
    }
    return e;
}();

} // namespace

std::span<const ArtworkEntry> FileArtwork() {
    // The span refers to a constant with static storage, so it stays valid for the whole run.
    return kEntries;
}

void RegisterFileArtwork(gfx::Resources& resources) {
    for (const Picture& p : kPictures) {
        // Each picture is drawn at the size given in its own entry.
        resources.Register(p.entry.id, p.draw(p.entry));
    }
}
