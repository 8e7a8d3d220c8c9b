#pragma once

#include "platform/gfx/Bitmap.h"

#include <string>

namespace gfx {

// Writes the bitmap as an 8-bit RGB PNG. False when the file cannot be written (a partial file
// is removed).
bool WritePng(const Bitmap& bitmap, const std::string& path);

// Reads any PNG (palette, grey, 16-bit, interlaced) into `out`; transparent pixels are laid
// over black, the mask colour the artwork uses. False, with `out` unchanged, when the file is
// missing, not a PNG, damaged, or larger than a bitmap may be.
bool ReadPng(const std::string& path, Bitmap& out);

} // namespace gfx
