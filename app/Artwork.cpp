/*
 * Builds one compile-time table that ties each resource id and picture size to a drawing function
 * and its argument, and serves the shell's artwork from it. Lookup by id, registration and the
 * size list all read that table, so a picture added there reaches them together. Nothing is cached
 * here: RenderArtwork and RegisterShellArtwork draw anew on each call.
 */
#include "app/Artwork.h"

#include "app/ArtworkDrawings.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

using Draw = gfx::Bitmap (*)(int);

struct Picture {
    ArtworkEntry entry;
    Draw draw;
    int argument;
};

// These wrappers give the drawing functions one signature, so the table can hold plain function
// pointers; the ones for single icons ignore the argument.
gfx::Bitmap SoftKey(int i) {
    return DrawSoftKeyFace(i);
}
gfx::Bitmap ModeMenu(int i) {
    return DrawModeMenuPicture(i);
}
gfx::Bitmap PromptIcon(int) {
    return DrawPromptIcon();
}
gfx::Bitmap PromptButton(int ok) {
    return DrawPromptButtonFace(ok != 0);
}
gfx::Bitmap Battery(int level) {
    return DrawBatteryIcon(level);
}
gfx::Bitmap Plug(int) {
    return DrawChargerPlugIcon();
}
gfx::Bitmap UsbDisk(int) {
    return DrawUsbDiskIcon();
}
gfx::Bitmap FaultLocator(int) {
    return DrawFaultLocatorIcon();
}
gfx::Bitmap Testing(int) {
    return DrawTestingIndicator();
}

constexpr int kSoftKeyCount = static_cast<int>(std::size(kSoftKeyFaceIds));
constexpr int kModeMenuCount = static_cast<int>(std::size(kModeMenuPictureIds));
constexpr int kBatteryCount = static_cast<int>(std::size(kBitmapBatteryLevel));
// Must match the single entries written below: too few and the table's initialiser does not
// compile, too many and the spare entries keep a null draw that RegisterShellArtwork would call.
// The total is 10 + 11 + 5 + 7 = 33.
constexpr int kSingles = 7; // icon, OK, Cancel, plug, USB disk, fault locator, testing

constexpr auto kPictures = [] {
    std::array<Picture, kSoftKeyCount + kModeMenuCount + kBatteryCount + kSingles> p{};
    size_t n = 0;
    for (int i = 0; i < kSoftKeyCount; ++i)
        p[n++] = {{kSoftKeyFaceIds[i], kSoftKeyFaceWidth, kSoftKeyFaceHeight}, SoftKey, i};
    for (int i = 0; i < kModeMenuCount; ++i)
        p[n++] = {
            {kModeMenuPictureIds[i], kModeMenuPictureWidth, kModeMenuPictureHeight}, ModeMenu, i};
    for (int i = 0; i < kBatteryCount; ++i)
        p[n++] = {{kBitmapBatteryLevel[i], kTitleBarIconWidth, kTitleBarIconHeight}, Battery, i};
    p[n++] = {{kBitmapPromptIcon, 22, 19}, PromptIcon, 0};
    p[n++] = {{kBitmapPromptOk, 80, 29}, PromptButton, 1};
    p[n++] = {{kBitmapPromptCancel, 80, 29}, PromptButton, 0};
    p[n++] = {{kBitmapBatteryPlug, kTitleBarIconWidth, kTitleBarIconHeight}, Plug, 0};
    p[n++] = {{kBitmapUsbDisk, kTitleBarIconWidth, kTitleBarIconHeight}, UsbDisk, 0};
    p[n++] = {{kBitmapFaultLocatorLit, kTitleBarIconWidth, kTitleBarIconHeight}, FaultLocator, 0};
    p[n++] = {{kBitmapTesting, 93, 35}, Testing, 0};
    return p;
}();

// A separate array, because the span needs the entries side by side; static storage keeps that
// span valid for the whole run.
constexpr auto kEntries = [] {
    std::array<ArtworkEntry, kPictures.size()> e{};
    for (size_t i = 0; i < kPictures.size(); ++i)
        e[i] = kPictures[i].entry;
    return e;
}();

} // namespace

std::span<const ArtworkEntry> ShellArtwork() {
    return kEntries;
}

gfx::Bitmap RenderArtwork(int id) {
    auto it = std::find_if(kPictures.begin(), kPictures.end(),
                           [id](const Picture& p) { return p.entry.id == id; });
    return it == kPictures.end() ? gfx::Bitmap() : it->draw(it->argument);
}

void RegisterShellArtwork(gfx::Resources& resources) {
    for (const Picture& p : kPictures)
        resources.Register(p.entry.id, p.draw(p.argument));
}
