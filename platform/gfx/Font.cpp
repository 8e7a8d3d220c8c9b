/*
 * Resolves a small font description to a shared FontInstance on first use and answers questions
 * about the font through it. Each query takes the font library's lock before calling Instance(),
 * which takes none itself, and returns a value made before the lock is released. Registration goes
 * to the same library under the same lock.
 */
#include "platform/gfx/Font.h"

#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/TextLayout.h"

namespace gfx {

Font::Font() : faceName_(kDefaultFace), height_(kDefaultHeight), weight_(FW_NORMAL) {}

// Defaults are filled in here, so an empty name with height 0 and normal weight compares equal to
// a default Font.
Font::Font(std::string_view faceName, int height, int weight)
    : faceName_(faceName.empty() ? std::string(kDefaultFace) : std::string(faceName)),
      height_(height == 0 ? kDefaultHeight : height), weight_(weight) {}

// Resolved on first use, so a Font costs nothing until something is drawn or measured with it.
// Callers hold the font library's lock.
detail::FontInstance& Font::Instance() const {
    // Once set, the instance stays, whatever is registered later. Only IsBold() is passed on, so
    // weights 400 and 500 ask for the same face.
    if (!instance_)
        instance_ = detail::FontLibrary::Get().Resolve(faceName_, height_, IsBold());
    return *instance_;
}

std::string Font::FamilyName() const {
    auto lock = detail::FontLibrary::Get().Lock();
    return Instance().Source().family;
}

bool Font::IsSubstitute() const {
    auto lock = detail::FontLibrary::Get().Lock();
    return Instance().Source().substitute;
}

bool Font::IsSyntheticBold() const {
    auto lock = detail::FontLibrary::Get().Lock();
    return Instance().Source().syntheticBold;
}

TextMetrics Font::GetTextMetrics() const {
    auto lock = detail::FontLibrary::Get().Lock();
    return Instance().Metrics();
}

Size Font::GetTextExtent(std::string_view text) const {
    auto lock = detail::FontLibrary::Get().Lock();
    detail::FontInstance& font = Instance();
    return Size(detail::MeasureRun(font, detail::DecodeUtf8(text)), font.Metrics().height);
}

bool RegisterFontFace(std::string_view faceName, std::string_view fontFileOrFamily) {
    detail::FontLibrary& library = detail::FontLibrary::Get();
    auto lock = library.Lock();
    return library.Register(faceName, fontFileOrFamily);
}

bool UnregisterFontFace(std::string_view faceName) {
    detail::FontLibrary& library = detail::FontLibrary::Get();
    auto lock = library.Lock();
    return library.Unregister(faceName);
}

} // namespace gfx
