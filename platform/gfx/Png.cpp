/*
 * Converts between PNG files and bitmaps through libpng. In both directions the outer function
 * owns the file handle and the row buffers, while an inner one runs the libpng session and reports
 * success as a bool. Writing produces 8-bit RGB without alpha. Reading first brings the image to
 * 8-bit RGBA and then flattens it onto black.
 */
#include "platform/gfx/Png.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <png.h>
#include <vector>

namespace gfx {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors by longjmp; nothing with a destructor may live between setjmp and the
// calls that can fail, so the row buffers are set up by the callers before.
bool WriteRows(FILE* file, int width, int height, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 when first called and non-zero when libpng jumps back after an error, so
    // this branch cleans up after a null info and after later failures alike. Both pointers are
    // set before it and not changed until they are destroyed, so they are still valid here.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Pixels are R, G, B, 0 in memory: drop the fourth byte.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
};

// Artwork and screenshots are far smaller; a damaged header must not allocate gigabytes.
constexpr png_uint_32 kMaxPngSide = 4096;

bool ReadRows(FILE* file, PngHeader& header, std::vector<uint8_t>& rgba,
              std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    // Set before the header is read, so that png_read_info rejects larger sides; the pixel buffer
    // below then needs at most 4096 * 4096 * 4 bytes, 64 MiB.
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    // These conversions turn palette, grey and 16-bit input into four bytes per pixel, with alpha
    // 255 where the file has none. The row size is checked afterwards because the row pointers are
    // spaced by exactly that stride.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(header.width) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    rgba.resize(size_t(header.width) * header.height * 4);
    rows.resize(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = rgba.data() + size_t(y) * header.width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool WritePng(const Bitmap& bitmap, const std::string& path) {
    if (bitmap.IsEmpty())
        return false;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    std::vector<png_bytep> rows(static_cast<size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y)
        rows[y] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(bitmap.Row(y)));
    bool ok = WriteRows(file.get(), bitmap.Width(), bitmap.Height(), rows.data());
    ok = std::fflush(file.get()) == 0 && ok;
    // Closing can still report a write error, so its result counts too; release() keeps FileCloser
    // from closing the file a second time.
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

bool ReadPng(const std::string& path, Bitmap& out) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    unsigned char signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return false;
    // ReadRows lets libpng read the signature itself, so the file goes back to its start.
    std::rewind(file.get());
    PngHeader header;
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
    if (!ReadRows(file.get(), header, rgba, rows))
        return false;
    Bitmap bitmap;
    if (!bitmap.Create(static_cast<int>(header.width), static_cast<int>(header.height)))
        return false;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* src = rgba.data() + size_t(y) * header.width * 4;
        uint32_t* dst = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, src += 4) {
            // Blends over black: a channel of 200 at alpha 128 becomes 200 * 128 / 255 = 100, and
            // alpha 0 gives black.
            const unsigned a = src[3];
            dst[x] = RGB(src[0] * a / 255, src[1] * a / 255, src[2] * a / 255);
        }
    }
    // The caller's bitmap is replaced only here, so a failed read leaves it as it was.
    out = std::move(bitmap);
    return true;
}

} // namespace gfx
