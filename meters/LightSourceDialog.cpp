/*
 * Keeps 21 overlapping static pictures and shows at most one per channel slot. The constructor
 * maps taps, OnInitDialog loads the bitmaps and calls LayoutForModel, which asks SourceSlotLayouts
 * what belongs in each slot and moves the matching pictures there. A tap takes the way back: the
 * picture's wavelength code becomes a slot, and the slot becomes a key command sent to the parent
 * window. The page itself never changes a channel's state; it reads the module from the globals
 * ModelCode, ModuleWavelengths and ModuleWavelengthCount.
 */
#include "meters/LightSourceDialog.h"

#include "meters/LightSourceSlots.h"
#include "meters/MeterArtwork.h"
#include "meters/MeterDump.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Styles.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <ostream>

namespace {

constexpr const char* kDumpName = "light_source_page";
constexpr gfx::COLORREF kBackground = gfx::RGB(28, 36, 48);
constexpr int kPictureTop = 182;
// Where each slot's picture stands; the lit picture one pixel to the right of the dark one,
// in the last slot one to the left.
constexpr std::array<int, 4> kSlotX = {58, 168, 279, 390};
// Added to kSlotX for the lit picture: slot 0 gives 58 + 1 = 59, slot 3 gives 390 - 1 = 389.
constexpr std::array<int, 4> kLitShift = {1, 1, 1, -1};
// A not-fitted picture in the last slot stands here instead of at kSlotX[3], 390.
constexpr int kNotFittedLastX = 388;

struct PictureBitmap {
    int id;
    int bitmap;
};

// Every picture of the page with its bitmap, in the template's order.
constexpr std::array<PictureBitmap, LightSourceDialog::kPictureCount> kPictures = {{
    {1229, 240}, {1230, 241}, {1231, 242}, {1232, 243}, {1233, 244}, {1234, 245}, {1235, 246},
    {1236, 239}, {1237, 291}, {1238, 292}, {1239, 293}, {1240, 290}, {1241, 319}, {1242, 321},
    {1243, 320}, {1244, 316}, {1245, 318}, {1246, 317}, {1247, 322}, {1248, 315}, {1249, 323},
}};

// The place is only a start value, the same for each picture, until PlacePicture moves it.
// SS_NOTIFY is needed for the static to report STN_CLICKED, on which the constructor's mappings
// rest.
constexpr ui::ControlSpec PictureSpec(int id) {
    return {ui::ControlKind::Static, static_cast<ui::UINT>(id),
            ui::Rect::FromSize(kSlotX[0], kPictureTop, kSourcePictureWidth, kSourcePictureHeight),
            ui::SS_BITMAP | ui::SS_NOTIFY};
}

// Hidden until the page lays itself out for the module.
constexpr auto kControls = [] {
    std::array<ui::ControlSpec, LightSourceDialog::kPictureCount> layout{};
    // Index i means the same picture in kPictures, in this layout and in pictures_; IndexOf and
    // DoDataExchange rely on that.
    for (size_t i = 0; i < kPictures.size(); ++i) {
        layout[i] = PictureSpec(kPictures[i].id);
    }
    return layout;
}();

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

// The id must be one of kPictures. For another id the result is kPictures.size(), 21, which is
// past the end of pictures_.
size_t IndexOf(int id) {
    auto it = std::find_if(kPictures.begin(), kPictures.end(),
                           [id](const PictureBitmap& p) { return p.id == id; });
    return static_cast<size_t>(it - kPictures.begin());
}

} // namespace

LightSourceDialog::LightSourceDialog(ui::Window* parent)
    : MeterPage(kLayout, parent, kBackground, kBitmapLightSourceBackground, {}) {
    for (const PicturePair& pair : kPicturePairs) {
        // Both pictures of a pair get the same handler, so a tap works whether the channel is
        // shown dark or lit.
        for (int id : {pair.darkId, pair.litId}) {
            MapCommand(static_cast<ui::UINT>(id), ui::STN_CLICKED,
                       [this, code = pair.wavelengthCode] { OnWavelengthButton(code); });
        }
    }
}

void LightSourceDialog::DoDataExchange(ui::DataExchange* dx) {
    for (size_t i = 0; i < kPictures.size(); ++i) {
        ui::DDX_Control(dx, kPictures[i].id, pictures_[i]);
    }
}

bool LightSourceDialog::OnInitDialog() {
    MeterPage::OnInitDialog();
    const gfx::Resources& table = gfx::Resources::Instance();
    for (size_t i = 0; i < kPictures.size(); ++i) {
        // Bitmaps are looked up by resource id, so the artwork has to be registered before the
        // page is initialised.
        pictures_[i].SetBitmap(table.Find(kPictures[i].bitmap));
    }
    LayoutForModel(ModelCode);
    RegisterDump();
    return true;
}

ui::Static* LightSourceDialog::Picture(uint16_t wavelengthCode, bool lit) {
    for (const PicturePair& pair : kPicturePairs) {
        if (pair.wavelengthCode == wavelengthCode) {
            // The pointer refers into pictures_ and is valid only as long as the page lives.
            return &pictures_[IndexOf(lit ? pair.litId : pair.darkId)];
        }
    }
    return nullptr;
}

void LightSourceDialog::PlacePicture(int id, int x, bool show) {
    ui::Static& picture = pictures_[IndexOf(id)];
    picture.MoveWindow(
        ui::Rect::FromSize(x, kPictureTop, kSourcePictureWidth, kSourcePictureHeight), false);
    picture.ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
}

void LightSourceDialog::LayoutForModel(uint16_t modelCode) {
    // Hiding everything first clears the pictures of an earlier layout, and leaves a slot of kind
    // Empty blank.
    for (ui::Static& picture : pictures_) {
        picture.ShowWindow(ui::SW_HIDE);
    }
    // Bounds the span by the array, should the count be larger than the array holds.
    const size_t count = std::min<size_t>(ModuleWavelengthCount, ModuleWavelengths.size());
    const auto slots =
        SourceSlotLayouts(modelCode, std::span<const uint16_t>(ModuleWavelengths.data(), count));
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        const SourceSlotLayout& s = slots[slot];
        const int x = kSlotX[slot];
        if (s.kind == SourceSlotLayout::Kind::Pair) {
            for (const PicturePair& pair : kPicturePairs) {
                if (pair.wavelengthCode == s.code) {
                    PlacePicture(pair.darkId, x, true);
                    // The lit picture is moved into place but kept hidden, so lighting the channel
                    // later takes only a change of visibility.
                    PlacePicture(pair.litId, x + kLitShift[slot], false);
                }
            }
        } else if (s.kind == SourceSlotLayout::Kind::NotFitted) {
            int id = kNotFittedIds[slot];
            if (s.multimode) {
                // Multimode modules use slots 0 and 2 only, so a slot other than 0 is slot 2 here,
                // the 1300 nm one.
                id = slot == 0 ? kNotFittedMultimode850Id : kNotFittedMultimode1300Id;
            }
            PlacePicture(id, slot + 1 == slots.size() ? kNotFittedLastX : x, true);
        }
    }
}

void LightSourceDialog::OnWavelengthButton(uint16_t wavelengthCode) {
    // The slot depends on the module: code 11 is slot 1 on the mixed module, hence key 1240, and
    // slot 2 on others, hence key 1241.
    const int slot = SourceSlotOfPicture(ModelCode, wavelengthCode);
    if (slot < 0) {
        return;
    }
    if (ui::Window* parent = GetParent()) {
        // The key ids 1239 to 1242 are also ids of pictures on this page; they mean the keys only
        // because the message goes to the parent. SendMessage returns after the parent has handled
        // the command.
        parent->SendMessage(ui::WM_COMMAND,
                            ui::MAKEWPARAM(kFirstSourceKeyId + slot, ui::BN_CLICKED), 0);
    }
}

void LightSourceDialog::RegisterDump() {
    dump_.Register(kDumpName, [this](std::ostream& out) {
        out << "page light_source visible " << (IsWindowVisible() ? 1 : 0) << " shown";
        for (size_t i = 0; i < kPictures.size(); ++i) {
            if (pictures_[i].HasVisibleStyle()) {
                out << ' ' << kPictures[i].id;
            }
        }
        out << '\n';
    });
}
