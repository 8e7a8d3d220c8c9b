#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DC.h"

namespace gfx {

// Images of one fixed size kept side by side in one strip, each with its mask, drawn
// transparently: the button faces and icons of the pages.
class ImageList {
public:
    ImageList() = default;

    // `initial` images fit before the list first grows, then it grows by `grow` images at a
    // time (at least one). False for a size outside the bitmap limits.
    bool Create(int cx, int cy, int initial = 1, int grow = 1);
    bool IsCreated() const { return cx_ > 0; }

    // Cuts the bitmap into images of the list's width (a strip wider than one image adds
    // several; a smaller bitmap sits at the top left of its image) and adds them. Pixels of
    // `maskColour` become transparent. Returns the index of the first image added, -1 when the
    // list was not created or the bitmap is empty.
    int Add(const Bitmap& bitmap, COLORREF maskColour);
    // Adds an opaque image.
    int Add(const Bitmap& bitmap);
    // Adds the bitmap of a resource id. A missing resource adds a blank image (with one
    // warning), so the images after it keep their indices.
    int AddResource(int resourceId, COLORREF maskColour);

    int GetImageCount() const { return count_; }
    int Capacity() const { return capacity_; }
    Size GetImageSize() const { return Size(cx_, cy_); }

    // Draws image `index` with its top-left corner at `at`, leaving masked pixels out.
    bool Draw(DC& dc, int index, Point at) const;

private:
    int AddImages(const Bitmap& bitmap, const COLORREF* maskColour);
    void Reserve(int images);

    int cx_ = 0;
    int cy_ = 0;
    int grow_ = 1;
    int count_ = 0;
    int capacity_ = 0;
    Bitmap images_; // capacity_ images side by side
    Bitmap mask_;   // white where an image is opaque
};

} // namespace gfx
