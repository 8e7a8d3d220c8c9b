#pragma once

#include "platform/gfx/Bitmap.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace gfx {

// The program's bitmaps by resource id, standing in for the instrument's bitmap resources. The
// artwork is PNG files under <assets>/bitmaps/ named by id ("254.png").
class Resources {
public:
    // The program's table.
    static Resources& Instance();
    // The assets folder given at build time.
    static std::string DefaultAssetsDir();

    // Registers (or replaces) the bitmap of an id.
    void Register(int id, Bitmap bitmap);
    // The bitmap of an id, or null. The pointer stays valid until Clear.
    const Bitmap* Find(int id) const;
    size_t Count() const;
    void Clear();

    // Registers every "<id>.png" in `<assetsDir>/bitmaps`; returns how many were loaded.
    // Other files are ignored; a PNG that cannot be read is skipped with a warning.
    int LoadFromAssets(const std::string& assetsDir = DefaultAssetsDir());

private:
    mutable std::mutex mutex_;
    std::unordered_map<int, Bitmap> bitmaps_;
};

// Copies the bitmap of a resource id from the program's table; false when there is none.
bool LoadBitmap(int id, Bitmap& out);

} // namespace gfx
