/*
 * Keeps decoded bitmaps in a table keyed by id and fills it from a folder of PNG files.
 * LoadFromAssets turns file names into ids, decodes the matches with ReadPng and hands them to
 * Register; LoadBitmap later copies out of the one shared table. The mutex is taken inside
 * Register, Find, Count and Clear, so no lock is held while files are read.
 */
#include "platform/gfx/Resources.h"

#include "platform/gfx/Png.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#ifndef OTDR_ASSETS_DIR
#define OTDR_ASSETS_DIR "assets"
#endif

namespace gfx {

namespace {

constexpr const char* kBitmapFolder = "bitmaps";

// "254.png" -> 254; false for any other name.
bool IdFromFileName(const std::filesystem::path& file, int& id) {
    if (file.extension() != ".png")
        return false;
    const std::string stem = file.stem().string();
    if (stem.empty())
        return false;
    const char* end = stem.data() + stem.size();
    auto [ptr, error] = std::from_chars(stem.data(), end, id);
    // The whole stem must be a number that fits an int: "12a" stops before the end, "-5" parses
    // but is negative, and too large a value sets the error. `id` may have been written even when
    // the result is false.
    return error == std::errc() && ptr == end && id >= 0;
}

} // namespace

Resources& Resources::Instance() {
    static Resources resources;
    return resources;
}

std::string Resources::DefaultAssetsDir() {
    return OTDR_ASSETS_DIR;
}

void Resources::Register(int id, Bitmap bitmap) {
    std::lock_guard lock(mutex_);
    bitmaps_[id] = std::move(bitmap);
}

const Bitmap* Resources::Find(int id) const {
    std::lock_guard lock(mutex_);
    auto it = bitmaps_.find(id);
    // Adding other ids does not move a map element, so the address outlasts the lock.
    return it == bitmaps_.end() ? nullptr : &it->second;
}

size_t Resources::Count() const {
    std::lock_guard lock(mutex_);
    return bitmaps_.size();
}

void Resources::Clear() {
    std::lock_guard lock(mutex_);
    bitmaps_.clear();
}

int Resources::LoadFromAssets(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::path(assetsDir) / kBitmapFolder;
    int loaded = 0;
    // A missing folder sets `error` and gives 0. increment resets `error`, so a failed file-type
    // check skips just that entry.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        int id = 0;
        if (!it->is_regular_file(error) || !IdFromFileName(it->path(), id))
            continue;
        Bitmap bitmap;
        if (!ReadPng(it->path().string(), bitmap)) {
            std::fprintf(stderr, "gfx: cannot read bitmap %s\n", it->path().string().c_str());
            continue;
        }
        Register(id, std::move(bitmap));
        ++loaded;
    }
    return loaded;
}

bool LoadBitmap(int id, Bitmap& out) {
    const Bitmap* bitmap = Resources::Instance().Find(id);
    if (bitmap == nullptr)
        return false;
    out = *bitmap;
    return true;
}

} // namespace gfx
