/*
 * Shows the start page as nine owner-drawn buttons and turns a click on one into a call on the
 * main window. The table kTiles drives it: the template, the click handlers, the control binding,
 * the button set-up and the captions are loops over it, and index i there is index i in buttons_.
 * The constructor registers the handlers, DoDataExchange binds the buttons, and OnInitDialog gives
 * them pictures and captions. Key messages are handed to the main window, and a touch resets the
 * idle count before it can reach a tile.
 */
#include "app/ModeMenuDialog.h"

#include "app/Artwork.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "platform/ui/Screen.h"

#include <iterator>

namespace {

using ui::Rect;
using ui::RGB;

// The ids must be unique, since TileById returns the first match. Rows may be reordered freely in
// the code here, but users of buttons_ by index then see the new order.
constexpr std::array<ModeMenuTile, 9> kTiles = {{
    {1020, 0, 0, 0, RGB(0, 47, 108), &ModeMenuHost::EnterOtdrMode, "光时域反射计", "OTDR", 121},
    {1141, 1, 0, 4, RGB(133, 45, 0), &ModeMenuHost::EnterLightSourceMode, "光源", "LS", 126},
    {1019, 2, 0, 6, RGB(138, 126, 94), &ModeMenuHost::EnterVflMode, "可视故障诊断仪", "VFL", 128},
    {1018, 0, 1, 5, RGB(97, 61, 0), &ModeMenuHost::EnterPowerMeterMode, "光功率计", "OPM", 127},
    {1021, 1, 1, 1, RGB(200, 200, 200), &ModeMenuHost::EnterEventMapMode, "事件地图", "EVENT MAP",
     122},
    {1022, 2, 1, 10, RGB(50, 123, 141), &ModeMenuHost::EnterCloudMode, "IOT云平台",
     "IOT Cloud Platform", 123},
    {1017, 0, 2, 3, RGB(80, 87, 17), &ModeMenuHost::LaunchCameraProgram, "端面检测", "FEI", 125},
    {1071, 1, 2, 8, RGB(0, 106, 100), &ModeMenuHost::EnterLossTestMode, "光损耗测试", "OLT", 129},
    {1015, 2, 2, 9, RGB(76, 73, 72), &ModeMenuHost::ShowSystemInformation, "系统", "SYSTEM", 131},
}};

// Tiles start one pixel in and lie 180 x 150 apart, leaving one-pixel black lines between.
constexpr int kGridOrigin = 1;
constexpr int kGridPitchX = 180;
constexpr int kGridPitchY = 150;

// Column 2, row 1 gives left 1 + 180 * 2 = 361 and top 1 + 150 * 1 = 151; with 179 x 149 pixels
// the tile ends at 540 and 300, flush with the page's right edge.
constexpr Rect TileRect(const ModeMenuTile& t) {
    return Rect::FromSize(kGridOrigin + kGridPitchX * t.column, kGridOrigin + kGridPitchY * t.row,
                          kModeMenuTileWidth, kModeMenuTileHeight);
}

constexpr ui::UINT kPictureIds[] = {1305, 1303, 1306, 1304};

// Built at compile time from the two tables, so the template cannot drift from kTiles: four
// pictures and nine buttons fill the 13 slots exactly. The pictures lack WS_VISIBLE.
constexpr auto kControls = [] {
    std::array<ui::ControlSpec, std::size(kPictureIds) + kTiles.size()> c{};
    size_t n = 0;
    for (ui::UINT id : kPictureIds)
        c[n++] = {ui::ControlKind::Static, id, Rect::FromSize(0, 0, 1, 1), ui::SS_BITMAP};
    for (const ModeMenuTile& t : kTiles)
        c[n++] = {ui::ControlKind::Button, t.id, TileRect(t), ui::WS_VISIBLE | ui::BS_OWNERDRAW};
    return c;
}();
constexpr ui::DialogTemplate kLayout{Rect::FromSize(0, 29, 540, 451), ui::WS_CHILD | ui::WS_VISIBLE,
                                     kControls};

constexpr ui::COLORREF kTileBrush = RGB(255, 255, 100);
constexpr ui::COLORREF kPageBrush = RGB(158, 158, 158);
constexpr ui::COLORREF kCaptionText = RGB(255, 255, 255);
constexpr ui::COLORREF kPageBackground = RGB(0, 0, 0);
constexpr ui::COLORREF kPictureMask = RGB(0, 0, 0);

constexpr const char* kFontFace = "Arial";
constexpr int kFontHeight = 20;
constexpr int kFontWeight = 560;
constexpr int kCaptionSizeValue = 12;

const ModeMenuTile* TileById(ui::UINT id) {
    for (const ModeMenuTile& t : kTiles) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

} // namespace

const std::array<ModeMenuTile, 9>& ModeMenuTiles() {
    return kTiles;
}

// Shares TileRect with the buttons, so the answer matches the screen: the first tile ends at x =
// 180 and the second starts at 181, which leaves column 180 to neither.
const ModeMenuTile* ModeMenuTileAt(ui::Point point) {
    for (const ModeMenuTile& t : kTiles) {
        if (TileRect(t).PtInRect(point))
            return &t;
    }
    return nullptr;
}

ModeMenuDialog::ModeMenuDialog(ui::Window* parent) : ui::Dialog(kLayout, parent) {
    for (const ModeMenuTile& t : kTiles) {
        // The host is looked up at click time, so the menu can be built before the main window
        // exists. Without a host the click does nothing.
        MapClicked(t.id, [enter = t.enter] {
            if (ModeMenuHost* host = Host())
                (host->*enter)();
        });
    }
}

// A virtual call in a destructor goes no further than this class, which the qualified name spells
// out. The window has to go while the buttons and images still exist.
ModeMenuDialog::~ModeMenuDialog() {
    if (IsCreated())
        ModeMenuDialog::DestroyWindow();
}

// Null when there is no main window or it does not implement ModeMenuHost, so callers test the
// result.
ModeMenuHost* ModeMenuDialog::Host() {
    return dynamic_cast<ModeMenuHost*>(ui::GetMainWindow());
}

void ModeMenuDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::Dialog::DoDataExchange(dx);
    for (size_t i = 0; i < pictures_.size(); ++i)
        ui::DDX_Control(dx, static_cast<int>(kPictureIds[i]), pictures_[i]);
    for (size_t i = 0; i < kTiles.size(); ++i)
        ui::DDX_Control(dx, static_cast<int>(kTiles[i].id), buttons_[i]);
}

bool ModeMenuDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    tileBrush_ = gfx::Brush(kTileBrush);
    pageBrush_ = gfx::Brush(kPageBrush);
    font_ = gfx::Font(kFontFace, kFontHeight, kFontWeight);

    // A tile's imageIndex counts pictures in the order they are added below, so reordering
    // kModeMenuPictureIds changes which picture a tile shows.
    images_.Create(kModeMenuPictureWidth, kModeMenuPictureHeight, 1, 1);
    for (int id : kModeMenuPictureIds)
        images_.AddResource(id, kPictureMask);

    for (size_t i = 0; i < kTiles.size(); ++i) {
        const ModeMenuTile& t = kTiles[i];
        ImageButton& b = buttons_[i];
        b.SetFont(&font_, false);
        b.MoveWindow(TileRect(t), false);
        b.SetCaptionStyle(kCaptionSizeValue, kModeMenuCaptionBand, t.band);
        b.SetImageList(&images_);
        b.SetImageIndex(t.imageIndex);
    }
    for (ui::Static& p : pictures_)
        p.ShowWindow(ui::SW_HIDE);
    SetCaptions();
    return true;
}

void ModeMenuDialog::SetCaptions() {
    for (size_t i = 0; i < kTiles.size(); ++i) {
        const ModeMenuTile& t = kTiles[i];
        buttons_[i].SetWindowText(LanguageText(t.chinese, t.english, t.entry));
    }
}

gfx::Brush ModeMenuDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    // The dialog itself and controls that are not tiles fall through to the page brush.
    if (ctlColor != ui::CTLCOLOR_DLG && control != nullptr &&
        TileById(static_cast<ui::UINT>(control->GetDlgCtrlID())) != nullptr) {
        dc->SetTextColor(kCaptionText);
        dc->SetBkMode(gfx::TRANSPARENT);
        return tileBrush_;
    }
    return pageBrush_;
}

// OnEraseBkgnd draws nothing and reports success, so the black page is laid down here in one copy
// from an off-screen buffer.
void ModeMenuDialog::OnPaint() {
    ui::PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    const Rect client = GetClientRect();
    gfx::MemoryDC buffer(client.Width(), client.Height(), kPageBackground);
    dc.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0, gfx::SRCCOPY);
    EndPaint(&ps);
}

bool ModeMenuDialog::PreTranslateMessage(ui::MSG* msg) {
    ui::Window* main = ui::GetMainWindow();
    switch (msg->message) {
    case ui::WM_KEYDOWN:
    case ui::WM_KEYUP:
        // The test against this keeps the dialog from calling itself without end if it is the main
        // window.
        if (main != nullptr && main != this)
            main->PreTranslateMessage(msg);
        return true;
    case ui::WM_LBUTTONDOWN: {
        // Read before WakeFromIdle, which clears BacklightDimmed; read later, it would be 0 and
        // the waking touch would press a tile.
        const bool dimmed = BacklightDimmed != 0;
        if (ModeMenuHost* host = Host())
            host->WakeFromIdle();
        IdleCounter = 0;
        // The touch that wakes the screen does not press the tile under it.
        return dimmed;
    }
    default:
        return ui::Dialog::PreTranslateMessage(msg);
    }
}

bool ModeMenuDialog::DestroyWindow() {
    images_ = gfx::ImageList();
    return ui::Dialog::DestroyWindow();
}
