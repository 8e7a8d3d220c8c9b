/*
 * Keeps equally sized images in one wide bitmap with a mask strip of the same size, where image n
 * starts at column n * cx_ in both. Create fixes the image size and must succeed before images can
 * be added; an add then makes room, copies the pixels and marks each one opaque or transparent in
 * the mask. Drawing passes the same offset into both strips to the masked blit.
 */
#include "platform/gfx/ImageList.h"

#include "platform/gfx/Resources.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

namespace gfx {

namespace {

constexpr COLORREF kOpaque = RGB(255, 255, 255);
constexpr COLORREF kTransparent = RGB(0, 0, 0);

void WarnMissingResource(int id) {
    static std::mutex mutex;
    static std::set<int> warned;
    std::lock_guard lock(mutex);
    if (warned.insert(id).second)
        std::fprintf(stderr, "gfx: bitmap resource %d is missing\n", id);
}

} // namespace

// The list is emptied before the size is checked, so a refused call also discards the earlier
// images.
bool ImageList::Create(int cx, int cy, int initial, int grow) {
    *this = ImageList();
    if (cx < 1 || cy < 1 || cx > Bitmap::kMaxSide || cy > Bitmap::kMaxSide)
        return false;
    cx_ = cx;
    cy_ = cy;
    grow_ = std::max(1, grow);
    Reserve(std::max(1, initial));
    return true;
}

void ImageList::Reserve(int images) {
    if (images <= capacity_)
        return;
    // Grows in steps from the present capacity: from 1 with a step of 4, a request for 3 gives 5.
    int capacity = std::max(capacity_, 1);
    while (capacity < images)
        capacity += grow_;
    // The strip may not be wider than a bitmap can be; further adds are refused then.
    capacity = std::min(capacity, Bitmap::kMaxSide / cx_);
    Bitmap grownImages(capacity * cx_, cy_, kTransparent);
    Bitmap grownMask(capacity * cx_, cy_, kTransparent);
    if (capacity_ > 0) {
        DC(&grownImages).BitBlt(0, 0, capacity_ * cx_, cy_, images_, 0, 0);
        DC(&grownMask).BitBlt(0, 0, capacity_ * cx_, cy_, mask_, 0, 0);
    }
    images_ = std::move(grownImages);
    mask_ = std::move(grownMask);
    capacity_ = capacity;
}

int ImageList::AddImages(const Bitmap& bitmap, const COLORREF* maskColour) {
    if (!IsCreated() || bitmap.IsEmpty())
        return -1;
    // Columns beyond the last whole image are dropped: a 70-wide bitmap in a list of width 32 adds
    // two images and ignores 6 columns. A 20-wide one adds a single image, whose other 12 columns
    // keep the transparent fill of the strip.
    const int added = std::max(1, bitmap.Width() / cx_);
    Reserve(count_ + added);
    // Reserve may have stopped at the width limit, so the room is checked again before any pixel
    // is written.
    if (count_ + added > capacity_)
        return -1;
    const int first = count_;
    for (int k = 0; k < added; ++k) {
        const int left = (first + k) * cx_;
        const int width = std::min(cx_, bitmap.Width() - k * cx_);
        const int height = std::min(cy_, bitmap.Height());
        for (int y = 0; y < height; ++y) {
            const uint32_t* src = bitmap.Row(y) + k * cx_;
            uint32_t* image = images_.Row(y) + left;
            uint32_t* mask = mask_.Row(y) + left;
            for (int x = 0; x < width; ++x) {
                const bool clear = maskColour != nullptr && src[x] == (*maskColour & kColourMask);
                image[x] = clear ? kTransparent : src[x];
                mask[x] = clear ? kTransparent : kOpaque;
            }
        }
    }
    count_ += added;
    return first;
}

int ImageList::Add(const Bitmap& bitmap, COLORREF maskColour) {
    return AddImages(bitmap, &maskColour);
}

int ImageList::Add(const Bitmap& bitmap) {
    return AddImages(bitmap, nullptr);
}

int ImageList::AddResource(int resourceId, COLORREF maskColour) {
    if (const Bitmap* bitmap = Resources::Instance().Find(resourceId))
        return Add(*bitmap, maskColour);
    WarnMissingResource(resourceId);
    if (!IsCreated())
        return -1;
    // A blank image entirely of the mask colour: nothing drawn, later indices unchanged.
    return Add(Bitmap(cx_, cy_, maskColour), maskColour);
}

bool ImageList::Draw(DC& dc, int index, Point at) const {
    if (index < 0 || index >= count_)
        return false;
    return dc.MaskBlt(at.x, at.y, cx_, cy_, images_, index * cx_, 0, mask_, index * cx_, 0);
}

} // namespace gfx
