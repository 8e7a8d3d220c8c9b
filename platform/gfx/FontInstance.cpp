/*
 * Turns one FreeType face at one height into cell metrics and cached glyph coverage. The
 * constructor fixes the em size, the metrics and the bold strength, which Render relies on later.
 * Lookup builds a missing glyph from this face or copies it from fallback_, and glyphs_ then keeps
 * it. Each instance has its own FT_Size, which must be made active before the face is used, as
 * another instance may share that face. Without a usable face the metrics still hold, and Render
 * returns a glyph with nothing drawn.
 */
#include "platform/gfx/FontInstance.h"

#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>

namespace gfx::detail {

namespace {

// Faces without usable metrics get a plain 80/20 split of the cell.
constexpr double kFallbackAscentShare = 0.8;

struct CellUnits {
    double ascent;
    double descent;
};

// The vertical extent the instrument's fonts call their cell: the Windows ascent and descent
// of the OS/2 table, else the horizontal header's.
CellUnits CellOf(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF, and a table of zeros would give a
    // cell of no height.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return CellUnits{double(os2->usWinAscent), double(os2->usWinDescent)};
    if (face->ascender - face->descender > 0)
        return CellUnits{double(face->ascender), double(-face->descender)};
    return CellUnits{face->units_per_EM * kFallbackAscentShare,
                     face->units_per_EM * (1 - kFallbackAscentShare)};
}

// Bold made from a regular face: strokes widen by 1/16 em, at least one pixel (26.6 units),
// as the instrument emboldened a face without a bold variant.
constexpr int kEmboldenEmDivisor = 16;
constexpr int kEmboldenMinimum = 64;

} // namespace

FontInstance::FontInstance(FT_Face face, const FaceSource& source, int height,
                           std::shared_ptr<FontInstance> fallback)
    : face_(face), source_(source), fallback_(std::move(fallback)) {
    if (height == 0)
        height = Font::kDefaultHeight;
    // Without a face the cell can still be measured: height 20 gives ascent 16 and descent 4.
    // Clearing face_ is what makes HasChar and Render leave the face alone.
    if (face_ == nullptr || face_->units_per_EM == 0 || FT_New_Size(face_, &size_) != 0) {
        face_ = nullptr;
        const int cell = std::abs(height);
        metrics_.height = cell;
        metrics_.ascent = static_cast<int>(std::lround(cell * kFallbackAscentShare));
        metrics_.descent = cell - metrics_.ascent;
        return;
    }
    const CellUnits cell = CellOf(face_);
    const double upm = face_->units_per_EM;
    int cellHeight = 0;
    // With 1000 units per em, ascent 900 and descent 300, height 24 gives an em of 20, and height
    // -20 gives a cell of 24.
    if (height > 0) {
        em_ =
            std::max(1, static_cast<int>(std::lround(height * upm / (cell.ascent + cell.descent))));
        cellHeight = height;
    } else {
        em_ = -height;
        cellHeight =
            std::max(1, static_cast<int>(std::lround(em_ * (cell.ascent + cell.descent) / upm)));
    }
    // FT_Set_Pixel_Sizes changes the face's active size, so without this call it would resize
    // whichever one was active before.
    FT_Activate_Size(size_);
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em_));

    metrics_.height = cellHeight;
    metrics_.ascent =
        std::clamp(static_cast<int>(std::lround(cell.ascent * em_ / upm)), 0, cellHeight);
    metrics_.descent = cellHeight - metrics_.ascent;
    metrics_.internalLeading = std::max(0, cellHeight - em_);
    metrics_.maxCharWidth = static_cast<int>(std::lround(face_->max_advance_width * em_ / upm));
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (source_.syntheticBold) {
        // In 26.6 units: em 32 gives 128, two pixels, while em 12 gives 48 and is raised to 64.
        // boldExtra_ keeps whole pixels only, so a strength of 96 counts as 1.
        emboldenStrength_ = std::max(kEmboldenMinimum, em_ * 64 / kEmboldenEmDivisor);
        boldExtra_ = emboldenStrength_ / 64;
    }
    metrics_.aveCharWidth =
        os2 != nullptr && os2->xAvgCharWidth > 0
            ? static_cast<int>(std::lround(os2->xAvgCharWidth * em_ / upm)) + boldExtra_
            : Advance('x');
    metrics_.maxCharWidth += boldExtra_;
}

FontInstance::~FontInstance() {
    // FT_Done_Face frees a face's sizes too, so the face must outlive this object.
    if (size_ != nullptr)
        FT_Done_Size(size_);
}

bool FontInstance::HasChar(char32_t codePoint) const {
    return face_ != nullptr && FT_Get_Char_Index(face_, codePoint) != 0;
}

const Glyph& FontInstance::Lookup(char32_t codePoint) {
    if (codePoint >= ascii_.size()) {
        auto it = others_.find(codePoint);
        if (it != others_.end())
            return *it->second;
    }
    std::unique_ptr<CachedGlyph> cached;
    // A printable code point that neither face has goes to Render, where FreeType loads the font's
    // missing-character glyph.
    if (codePoint < 0x20 || codePoint == 0x7F)
        cached = std::make_unique<CachedGlyph>();
    else if (!HasChar(codePoint) && fallback_ && fallback_->HasChar(codePoint))
        cached = CopyFrom(fallback_->GetGlyph(codePoint));
    else
        cached = Render(codePoint);
    const Glyph* glyph = &cached->glyph;
    // Ownership moves but the heap object does not, so the stored pointers and the references
    // given out stay valid as glyphs_ grows.
    glyphs_.push_back(std::move(cached));
    if (codePoint < ascii_.size())
        ascii_[codePoint] = glyph;
    else
        others_.emplace(codePoint, glyph);
    return *glyph;
}

// With a fallback ascent of 18 and 16 here, a top of 12 becomes 10, and the glyph stays 6 rows
// below the top of the cell.
std::unique_ptr<FontInstance::CachedGlyph> FontInstance::CopyFrom(const Glyph& glyph) {
    auto cached = std::make_unique<CachedGlyph>();
    cached->glyph = glyph;
    cached->coverage.assign(glyph.coverage, glyph.coverage + size_t(glyph.width) * glyph.height);
    cached->glyph.coverage = cached->coverage.data();
    // Both faces share the cell height; lining the cells up (rather than the baselines) keeps
    // the borrowed glyph inside this font's cell.
    cached->glyph.top -= fallback_->Metrics().ascent - metrics_.ascent;
    return cached;
}

std::unique_ptr<FontInstance::CachedGlyph> FontInstance::Render(char32_t codePoint) {
    auto cached = std::make_unique<CachedGlyph>();
    if (face_ == nullptr)
        return cached;
    FT_Activate_Size(size_);
    // Embedded bitmaps stay on: the Chinese face carries hand-tuned strikes for the small
    // sizes, which is how that face looked on the instrument.
    if (FT_Load_Char(face_, codePoint, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0)
        return cached;
    FT_GlyphSlot slot = face_->glyph;
    const bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
    if (outline && emboldenStrength_ > 0)
        FT_Outline_EmboldenXY(&slot->outline, emboldenStrength_, 0);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return cached;

    const FT_Bitmap& bm = slot->bitmap;
    const int smear = outline ? 0 : boldExtra_;
    Glyph& g = cached->glyph;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Leaves room for the smear: 8 source columns with a smear of 1 need 9, and the last write
    // goes to column 8.
    g.width = static_cast<int>(bm.width) + (bm.width > 0 ? smear : 0);
    g.height = static_cast<int>(bm.rows);
    // Rounds 26.6 units to whole pixels: 650 gives 10 and 672 gives 11.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + boldExtra_;
    cached->coverage.assign(size_t(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* dst = cached->coverage.data() + size_t(y) * g.width;
        for (int x = 0; x < static_cast<int>(bm.width); ++x) {
            uint8_t v = 0;
            // One-bit rows hold the leftmost pixel in the top bit, so x 10 is byte 1, mask 0x20.
            // Grey bitmaps with fewer levels are stretched to the full range: level 5 of 16 gives
            // 5 * 255 / 15 = 85.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                v = bm.num_grays == 256 || bm.num_grays < 2
                        ? src[x]
                        : static_cast<uint8_t>(src[x] * 255 / (bm.num_grays - 1));
            // A regular bitmap strike is made bold by smearing each row to the right.
            for (int s = 0; s <= smear; ++s)
                dst[x + s] = std::max(dst[x + s], v);
        }
    }
    g.coverage = cached->coverage.data();
    return cached;
}

} // namespace gfx::detail
