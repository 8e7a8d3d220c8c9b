#include "platform/gfx/FontLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fontconfig/fontconfig.h>

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few bytes while it parses its configuration, once per process, and so
// does D-Bus when the desktop window connects to it. Their frames carry no frame pointers, so
// the leak checker of the sanitizer builds only sees the library, not the call: the libraries
// as a whole are exempted, in this file as it is in every program that draws text.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif
namespace gfx::detail {

namespace {

// The faces the instrument's pages name, and the installed families that stand in for them.
struct FaceAlias {
    const char* faceName;
    const char* family;
};

constexpr FaceAlias kFaceAliases[] = {
    {"宋体", "AR PL UMing CN"},
    {"Arial", "Liberation Sans"},
};

// Characters a face lacks are taken from this one.
constexpr const char* kFallbackFace = "宋体";

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

const char* AliasOf(const std::string& faceName) {
    const std::string key = Lower(faceName);
    for (const FaceAlias& alias : kFaceAliases)
        if (Lower(alias.faceName) == key)
            return alias.family;
    return nullptr;
}

bool LooksLikeFile(std::string_view target) {
    return target.find('/') != std::string_view::npos || target.find('.') != std::string_view::npos;
}

bool FamilyListed(FcPattern* pattern, const std::string& family) {
    const std::string wanted = Lower(family);
    FcChar8* value = nullptr;
    for (int n = 0; FcPatternGetString(pattern, FC_FAMILY, n, &value) == FcResultMatch; ++n)
        if (Lower(reinterpret_cast<const char*>(value)) == wanted)
            return true;
    return false;
}

bool FillFromPattern(FcPattern* pattern, bool bold, FaceSource& out) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
        return false;
    out.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(pattern, FC_INDEX, 0, &index) == FcResultMatch)
        out.index = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch)
        out.family = reinterpret_cast<const char*>(family);
    // fontconfig's own rules mark a regular face matched for bold with "embolden" (and may
    // report the weight asked for), so both are checked.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    FcBool embolden = FcFalse;
    FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden);
    out.syntheticBold = bold && (embolden == FcTrue || weight < FC_WEIGHT_DEMIBOLD);
    return true;
}

} // namespace

FontLibrary& FontLibrary::Get() {
    // Never destroyed: fonts held by static objects may outlive any destruction order.
    static FontLibrary* library = new FontLibrary();
    return *library;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        std::fprintf(stderr, "gfx: FreeType failed to start; text is not drawn\n");
    }
    fontconfigReady_ = FcInit() == FcTrue;
}

void FontLibrary::WarnOnce(const std::string& key, const std::string& message) {
    if (warned_.insert(key).second)
        std::fprintf(stderr, "gfx: %s\n", message.c_str());
}

bool FontLibrary::FindInstalled(const std::string& family, bool bold, FaceSource& out) {
    if (!fontconfigReady_)
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;
    const bool found = FillFromPattern(match, bold, out);
    out.substitute = !FamilyListed(match, family);
    FcPatternDestroy(match);
    return found;
}

bool FontLibrary::FindAnyInstalled(bool bold, FaceSource& out) {
    if (!fontconfigReady_)
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    bool found = false;
    for (int i = 0; set != nullptr && i < set->nfont && !found; ++i)
        found = FillFromPattern(set->fonts[i], bold, out);
    if (set != nullptr)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    out.substitute = true;
    return found;
}

bool FontLibrary::FaceFromFile(const std::string& path, bool bold, FaceSource& out) {
    out = FaceSource{path, 0, "", false, false};
    FT_Face face = OpenFace(out);
    if (face == nullptr)
        return false;
    out.family = face->family_name != nullptr ? face->family_name : path;
    out.syntheticBold = bold && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    return true;
}

// Registered names first, then the instrument's aliases, then the name as a family; whatever
// is not installed is replaced by the closest installed face.
FaceSource FontLibrary::Locate(const std::string& faceName, bool bold) {
    FaceSource source;
    std::string family = faceName;
    if (auto it = registered_.find(Lower(faceName)); it != registered_.end()) {
        if (it->second.isFile && FaceFromFile(it->second.target, bold, source))
            return source;
        family = it->second.target;
    } else if (const char* alias = AliasOf(faceName)) {
        family = alias;
    }
    if (FindInstalled(family, bold, source)) {
        if (source.substitute)
            WarnOnce(Lower(faceName),
                     "font \"" + faceName + "\" is not installed; using \"" + source.family + "\"");
        return source;
    }
    if (FindAnyInstalled(bold, source)) {
        WarnOnce(Lower(faceName),
                 "font \"" + faceName + "\" is not installed; using \"" + source.family + "\"");
        return source;
    }
    WarnOnce("", "no font is installed; text is not drawn");
    source = FaceSource{};
    source.substitute = true;
    return source;
}

FT_Face FontLibrary::OpenFace(const FaceSource& source) {
    if (library_ == nullptr || source.file.empty())
        return nullptr;
    const std::string key = source.file + "#" + std::to_string(source.index);
    if (auto it = faces_.find(key); it != faces_.end())
        return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, source.file.c_str(), source.index, &face) != 0)
        return nullptr;
    faces_.emplace(key, face);
    return face;
}

std::shared_ptr<FontInstance> FontLibrary::Resolve(std::string_view faceName, int height,
                                                   bool bold) {
    const std::string name =
        faceName.empty() ? std::string(Font::kDefaultFace) : std::string(faceName);
    const std::string key = Lower(name) + "|" + std::to_string(height) + (bold ? "|b" : "|r");
    if (auto it = instances_.find(key); it != instances_.end())
        return it->second;

    const FaceSource source = Locate(name, bold);
    FT_Face face = OpenFace(source);
    std::shared_ptr<FontInstance> fallback;
    if (Lower(name) != Lower(kFallbackFace)) {
        fallback = Resolve(kFallbackFace, height, bold);
        if (fallback->Source().file == source.file && fallback->Source().index == source.index)
            fallback.reset();
    }
    auto instance = std::make_shared<FontInstance>(face, source, height, std::move(fallback));
    instances_.emplace(key, instance);
    return instance;
}

bool FontLibrary::Register(std::string_view faceName, std::string_view fontFileOrFamily) {
    if (faceName.empty() || fontFileOrFamily.empty())
        return false;
    Registration registration{std::string(fontFileOrFamily), false};
    FaceSource source;
    std::error_code error;
    if (LooksLikeFile(fontFileOrFamily) &&
        std::filesystem::is_regular_file(registration.target, error)) {
        if (!FaceFromFile(registration.target, false, source))
            return false;
        registration.isFile = true;
    } else if (!FindInstalled(registration.target, false, source) || source.substitute) {
        return false;
    }
    registered_[Lower(faceName)] = registration;
    // Sized faces made before stay with the fonts holding them; new fonts look up afresh.
    instances_.clear();
    warned_.erase(Lower(faceName));
    return true;
}

bool FontLibrary::Unregister(std::string_view faceName) {
    if (registered_.erase(Lower(faceName)) == 0)
        return false;
    instances_.clear();
    return true;
}

} // namespace gfx::detail
