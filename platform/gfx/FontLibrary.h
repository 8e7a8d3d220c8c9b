#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/gfx/FontInstance.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace gfx::detail {

// The process-wide font service: FreeType, fontconfig lookups, the face aliases and
// registrations, and the cache of sized faces. Every use of a FontInstance happens under its
// lock.
class FontLibrary {
public:
    static FontLibrary& Get();

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

    // Caller holds the lock.
    std::shared_ptr<FontInstance> Resolve(std::string_view faceName, int height, bool bold);

    bool Register(std::string_view faceName, std::string_view fontFileOrFamily);
    bool Unregister(std::string_view faceName);

private:
    FontLibrary();

    struct Registration {
        std::string target;
        bool isFile = false;
    };
    bool FindInstalled(const std::string& family, bool bold, FaceSource& out);
    bool FindAnyInstalled(bool bold, FaceSource& out);
    bool FaceFromFile(const std::string& path, bool bold, FaceSource& out);
    FaceSource Locate(const std::string& faceName, bool bold);
    FT_Face OpenFace(const FaceSource& source);
    void WarnOnce(const std::string& key, const std::string& message);

    std::mutex mutex_;
    FT_Library library_ = nullptr;
    bool fontconfigReady_ = false;
    std::map<std::string, Registration> registered_;                 // by lower-case name
    std::map<std::string, FT_Face> faces_;                           // by file and index
    std::map<std::string, std::shared_ptr<FontInstance>> instances_; // by name, height, bold
    std::set<std::string> warned_;
};

} // namespace gfx::detail
