#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/gfx/Font.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gfx::detail {

// One rendered glyph: an 8-bit coverage block placed relative to the pen position on the
// baseline.
struct Glyph {
    int left = 0; // columns from the pen position to the block
    int top = 0;  // rows from the block's top down to the baseline
    int width = 0;
    int height = 0;
    int advance = 0;
    const uint8_t* coverage = nullptr; // width * height bytes, 0 transparent .. 255 full ink
};

// What a face lookup found.
struct FaceSource {
    std::string file;
    int index = 0;
    std::string family;
    bool substitute = false; // the requested face was not installed
    bool syntheticBold = false;
};

// One face at one pixel size and weight, with its glyph cache, shared by every Font of that
// face, height and weight. The face itself is shared between sizes (each instance has its own
// FT_Size). Not thread-safe by itself: callers hold the font library's lock.
class FontInstance {
public:
    // `face` may be null (no font installed at all): then nothing is drawn and extents are 0.
    FontInstance(FT_Face face, const FaceSource& source, int height,
                 std::shared_ptr<FontInstance> fallback);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    const TextMetrics& Metrics() const { return metrics_; }
    const FaceSource& Source() const { return source_; }
    int EmSize() const { return em_; }

    // The glyph of a code point, rendered on first use. Characters the face lacks come from
    // the fallback face (the Chinese face), else the face's missing-glyph box. Control
    // characters are empty and take no room.
    const Glyph& GetGlyph(char32_t codePoint) {
        if (codePoint < ascii_.size() && ascii_[codePoint] != nullptr)
            return *ascii_[codePoint];
        return Lookup(codePoint);
    }
    int Advance(char32_t codePoint) { return GetGlyph(codePoint).advance; }
    bool HasChar(char32_t codePoint) const;

private:
    struct CachedGlyph {
        Glyph glyph;
        std::vector<uint8_t> coverage;
    };
    const Glyph& Lookup(char32_t codePoint);
    std::unique_ptr<CachedGlyph> Render(char32_t codePoint);
    std::unique_ptr<CachedGlyph> CopyFrom(const Glyph& glyph);

    FT_Face face_;
    FT_Size size_ = nullptr;
    FaceSource source_;
    TextMetrics metrics_;
    int em_ = 0;
    int emboldenStrength_ = 0; // outline widening of a synthetic bold, 26.6 pixels
    int boldExtra_ = 0;        // pixels a synthetic bold adds to each advance
    std::shared_ptr<FontInstance> fallback_;

    std::vector<std::unique_ptr<CachedGlyph>> glyphs_; // owners; entries never move
    std::array<const Glyph*, 128> ascii_{};
    std::unordered_map<char32_t, const Glyph*> others_;
};

} // namespace gfx::detail
