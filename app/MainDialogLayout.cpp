#include "app/MainDialogLayout.h"

#include "app/Artwork.h"
#include "app/BrushObject.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "app/ScreenCodes.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Styles.h"

#include <algorithm>

namespace {

using ui::ControlKind;
using ui::Rect;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kStatusColour = 0xFFFF00;

struct StaticPlace {
    uint16_t id;
    Rect rect;
    ui::DWORD style;
};

// The title bar: the clock at the left, the captions in the middle, the state icons at the
// right; the page title over the soft-key column. Bitmaps and the status lines start hidden.
constexpr ui::DWORD kText = ui::WS_VISIBLE | ui::SS_LEFT | ui::SS_CENTERIMAGE;
constexpr ui::DWORD kHiddenText = ui::SS_LEFT | ui::SS_CENTERIMAGE;
constexpr ui::DWORD kIcon = ui::SS_BITMAP | ui::SS_CENTERIMAGE;
constexpr std::array<StaticPlace, 19> kStatics = {{
    {kIdClock, Rect::FromSize(2, 2, 168, 26), kText},
    {kIdPageTitle, Rect::FromSize(540, 0, 100, 30),
     ui::WS_VISIBLE | ui::SS_CENTER | ui::SS_CENTERIMAGE | ui::SS_NOTIFY},
    // The save caption shows for two seconds over the mode caption, not under it.
    {kIdStatusText, Rect::FromSize(172, 2, 224, 26), kHiddenText},
    {kIdModeCaption, Rect::FromSize(172, 2, 140, 26), kText},
    {kIdSecondTip, Rect::FromSize(172, 2, 224, 26), kHiddenText},
    {kIdTestingCaption, Rect::FromSize(314, 2, 82, 26), kHiddenText},
    {kIdChargerPlug, Rect::FromSize(466, 8, 30, 15), kIcon},
    {kIdVflIndicator, Rect::FromSize(398, 8, 30, 15), kIcon},
    {kIdBatteryEmpty, Rect::FromSize(500, 8, 30, 15), kIcon},
    {1005, Rect::FromSize(500, 8, 30, 15), kIcon},
    {1006, Rect::FromSize(500, 8, 30, 15), kIcon},
    {1007, Rect::FromSize(500, 8, 30, 15), kIcon},
    {1008, Rect::FromSize(500, 8, 30, 15), kIcon},
    {1009, Rect::FromSize(364, 8, 30, 15), kIcon},
    {kIdTestingIndicator, Rect::FromSize(184, 268, 93, 35), kIcon},
    {1276, Rect::FromSize(330, 8, 30, 15), kIcon},
    {kIdMapViewBitmap, Rect::FromSize(541, 392, 98, 86), kIcon},
    {kIdUsbDiskIcon, Rect::FromSize(432, 8, 30, 15), kIcon},
    // Last, so everything else on the title bar lies over it.
    {kIdTitleBar, Rect::FromSize(0, 0, 540, 29), ui::WS_VISIBLE | ui::SS_LEFT},
}};

// The pictures of the bitmap statics, by resource id.
struct StaticPicture {
    int id;
    int bitmap;
};
constexpr std::array<StaticPicture, 9> kStaticPictures = {{
    {kIdChargerPlug, kBitmapBatteryPlug},
    {kIdVflIndicator, kBitmapFaultLocatorLit},
    {kIdBatteryEmpty, kBitmapBatteryLevel[0]},
    {kIdBatteryEmpty + 1, kBitmapBatteryLevel[1]},
    {kIdBatteryEmpty + 2, kBitmapBatteryLevel[2]},
    {kIdBatteryEmpty + 3, kBitmapBatteryLevel[3]},
    {kIdBatteryEmpty + 4, kBitmapBatteryLevel[4]},
    {kIdTestingIndicator, kBitmapTesting},
    {kIdUsbDiskIcon, kBitmapUsbDisk},
}};

// Under the text of the testing caption, which shows for as long as the bar does.
constexpr Rect kProgressRect = Rect::FromSize(314, 23, 82, 5);
constexpr gfx::COLORREF kProgressDone = gfx::RGB(255, 201, 14);
constexpr gfx::COLORREF kProgressLeft = gfx::RGB(70, 70, 70);

std::array<ui::ControlSpec, kMainControlCount> MakeControls() {
    std::array<ui::ControlSpec, kMainControlCount> controls{};
    size_t n = 0;
    // Soft keys first: they are the topmost controls of the right column.
    for (uint16_t id : AllSoftKeyIds()) {
        int row = std::max(SoftKeyRow(id), 0);
        controls[n++] = {ControlKind::Button, id, SoftKeyRect(row), ui::BS_OWNERDRAW, ""};
    }
    // The progress bar lies on the title bar, over the foot of the testing caption.
    controls[n++] = {ControlKind::ProgressBar, kIdProgressBar, kProgressRect, ui::PBS_SMOOTH, ""};
    for (const StaticPlace& place : kStatics) {
        controls[n++] = {ControlKind::Static, place.id, place.rect, place.style, ""};
    }
    return controls;
}

const std::array<ui::ControlSpec, kMainControlCount>& Controls() {
    static const std::array<ui::ControlSpec, kMainControlCount> controls = MakeControls();
    return controls;
}

// The statics of the title bar and their colours; every soft key takes its row's brush.
struct ColourEntry {
    int id;
    MainControlColour colour;
};
constexpr std::array<ColourEntry, 7> kColourTable = {{
    {kIdTitleBar, {true, kWhite, MainBrush::Panel, 0}},
    {kIdClock, {true, kWhite, MainBrush::Panel, 0}},
    {kIdModeCaption, {true, kWhite, MainBrush::Panel, 0}},
    {kIdTestingCaption, {true, kWhite, MainBrush::Panel, 0}},
    {kIdSecondTip, {true, kRed, MainBrush::Panel, 0}},
    {kIdStatusText, {true, kStatusColour, MainBrush::Black, 0}},
    {kIdPageTitle, {true, kWhite, MainBrush::PageTitle, 0}},
}};

} // namespace

std::span<const ui::ControlSpec> MainDialogControls() {
    return Controls();
}

const ui::DialogTemplate& MainDialogLayout() {
    static const ui::DialogTemplate layout{Rect::FromSize(0, 0, 640, 480), ui::WS_POPUP,
                                           Controls()};
    return layout;
}

bool IsMultiLineButtonId(uint16_t id) {
    return std::find(kMultiLineButtonIds.begin(), kMultiLineButtonIds.end(), id) !=
           kMultiLineButtonIds.end();
}

ui::Rect SoftKeyRect(int row) {
    return Rect::FromSize(kSoftKeyLeft, kSoftKeyTop + kSoftKeyPitch * row, kSoftKeyWidth,
                          kSoftKeyHeight);
}

MainControlColour MainControlColourOf(int id) {
    for (const ColourEntry& entry : kColourTable) {
        if (entry.id == id) {
            return entry.colour;
        }
    }
    // A key's colour follows the row it stands in.
    int row = id > 0 && id <= UINT16_MAX ? SoftKeyRow(static_cast<uint16_t>(id)) : -1;
    if (row >= 0) {
        return {true, kWhite, MainBrush::SoftKeyRow, row};
    }
    return {false, 0, MainBrush::Black, 0};
}

// ---- Fonts, skins and colours of the main window ----

void MainDialog::CreateFonts() {
    SoftKeyFont = gfx::Font("宋体", 22, 450);
    ClockFont = gfx::Font("Arial", 22, 300);
    TitleFont = gfx::Font(kPageTitleFace, kPageTitleHeight, kPageTitleWeight);
    TipFont = gfx::Font("宋体", 18, 560);
    SoftKeyNarrowFont = gfx::Font("宋体", kSoftKeyNarrowFontHeight, 450);
    StaticControl(kIdClock)->SetFont(&ClockFont, false);
    StaticControl(kIdPageTitle)->SetFont(&TitleFont, false);
    for (int id : {kIdModeCaption, kIdSecondTip, kIdStatusText, kIdTestingCaption}) {
        StaticControl(id)->SetFont(&TipFont, false);
    }
    for (uint16_t id : AllSoftKeyIds()) {
        SoftKey(id)->SetFont(&SoftKeyFont, false);
    }
}

// The rectangles are the layout table's; what is left is the skin of every soft key and the
// hidden progress bar.
void MainDialog::LayOutControls() {
    for (uint16_t id : AllSoftKeyIds()) {
        ImageButton* key = SoftKey(id);
        key->SetCaptionStyle(kSoftKeyCaptionSize, kSoftKeyCaptionBand, kSoftKeyFaceColour);
        key->SetImageList(&ButtonImages);
        key->SetImageIndex(std::max(SoftKeyRow(id), 0));
    }
    for (const StaticPicture& picture : kStaticPictures) {
        StaticControl(picture.id)->SetBitmap(gfx::Resources::Instance().Find(picture.bitmap));
    }
    progress_.SetBarColor(kProgressDone);
    progress_.SetBkColor(kProgressLeft);
    progress_.ShowWindow(ui::SW_HIDE);
}

gfx::Brush MainDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    (void)ctlColor;
    MainControlColour colour = MainControlColourOf(control->GetDlgCtrlID());
    if (control == this || !colour.custom) {
        return BlackBrush;
    }
    dc->SetTextColor(colour.textColour);
    dc->SetBkMode(gfx::TRANSPARENT);
    switch (colour.brush) {
    case MainBrush::Panel:
        return PanelBrush;
    case MainBrush::PageTitle:
        return DarkGreenBrush;
    case MainBrush::SoftKeyRow:
        return SoftKeyBrushes[colour.row];
    case MainBrush::Black:
        break;
    }
    return BlackBrush;
}
