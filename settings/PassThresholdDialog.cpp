/*
 * Runs a page on which three loss limits are edited as bars of up to 18 cells. Minus, plus and
 * taps on a bar change working copies held in the page, and the bars are painted from these
 * copies, with the step arithmetic left to the functions of PassThresholdRules. LoadThresholds
 * fills the copies from TestParameters; nothing here writes them back, as OK hands over to the
 * host and Cancel hides the window. Each change ends in Invalidate, so the screen follows the
 * values through DrawPage.
 */
#include "settings/PassThresholdDialog.h"

#include "app/LanguageResource.h"
#include "platform/ce/Format.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Screen.h"
#include "settings/PassThresholdRules.h"
#include "settings/SettingsArtwork.h"
#include "settings/SettingsHost.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <ostream>

namespace {

using ui::Rect;
using P = PassThresholdDialog;

constexpr gfx::COLORREF kWhite = gfx::RGB(255, 255, 255);
constexpr gfx::COLORREF kDark = gfx::RGB(50, 50, 60);
constexpr gfx::COLORREF kGrid = gfx::RGB(40, 40, 40);
constexpr gfx::COLORREF kBar = gfx::RGB(108, 170, 147);
constexpr gfx::COLORREF kTitleText = gfx::RGB(0, 100, 200);
constexpr gfx::COLORREF kLabelText = gfx::RGB(20, 20, 20);
constexpr gfx::COLORREF kButtonFace = gfx::RGB(0, 47, 108);
constexpr gfx::COLORREF kButtonMask = gfx::RGB(0, 0, 255);
// The cell width and row pitch also exist as separate constants in PassThresholdRules.cpp, where
// taps are turned into values. Change both places together, or a tap sets another cell than the
// one drawn under it.
constexpr int kRowPitch = 60;
constexpr int kCellWidth = 15;

// SS_NOTIFY makes a static control send STN_CLICKED; without it the minus and plus pictures would
// not report clicks to the handlers mapped in the constructor.
constexpr ui::DWORD kPicture = ui::WS_VISIBLE | ui::SS_BITMAP | ui::SS_NOTIFY;
constexpr ui::DWORD kLabel = ui::WS_VISIBLE | ui::SS_LEFT;

// Row r has its controls 60 * r pixels below those of row 0, the same pitch the painted grid uses:
// the pictures stand at y 83, 143 and 203. The grid runs from x 192 to 464, between the minus
// pictures, which end at 187, and the plus pictures, which begin at 467.
constexpr ui::ControlSpec kControls[] = {
    {ui::ControlKind::Static, P::kTitleId, Rect::FromSize(10, 8, 350, 20), kLabel},
    {ui::ControlKind::Static, 1282, Rect::FromSize(30, 80, 140, 32), kLabel},
    {ui::ControlKind::Static, 1283, Rect::FromSize(30, 140, 140, 32), kLabel},
    {ui::ControlKind::Static, 1284, Rect::FromSize(30, 200, 120, 32), kLabel},
    {ui::ControlKind::Static, 1287, Rect::FromSize(170, 83, 17, 17), kPicture},
    {ui::ControlKind::Static, 1289, Rect::FromSize(170, 143, 17, 17), kPicture},
    {ui::ControlKind::Static, 1291, Rect::FromSize(170, 203, 17, 17), kPicture},
    {ui::ControlKind::Static, 1288, Rect::FromSize(467, 83, 17, 17), kPicture},
    {ui::ControlKind::Static, 1290, Rect::FromSize(467, 143, 17, 17), kPicture},
    {ui::ControlKind::Static, 1292, Rect::FromSize(467, 203, 17, 17), kPicture},
    {ui::ControlKind::Button, P::kOkId, Rect::FromSize(316, 255, 80, 29),
     ui::WS_VISIBLE | ui::BS_OWNERDRAW},
    {ui::ControlKind::Button, P::kCancelId, Rect::FromSize(418, 255, 80, 29),
     ui::WS_VISIBLE | ui::BS_OWNERDRAW},
};

const ui::DialogTemplate kLayout{P::kPageRect, ui::WS_CHILD, kControls};

struct Caption {
    int id;
    const char* chinese;
    const char* english;
    int entry;
};
constexpr Caption kCaptions[] = {
    {P::kTitleId, "合格判据", "Pass Threshold", 40},
    {1282, "熔接损耗阈值", "Splice Loss", 41},
    {1283, "连接损耗阈值", "Connect Loss", 42},
    {1284, "弯曲损耗阈值", "Bending Loss", 43},
    {P::kOkId, "确 定", "OK", 44},
    {P::kCancelId, "取 消", "Cancel", 45},
};

} // namespace

PassThresholdDialog::PassThresholdDialog(ui::Window* parent, SettingsHost& host)
    : InstrumentPage(kLayout, parent, kWhite), host_(host) {
    for (int row = 0; row < 3; ++row) {
        MapCommand(static_cast<ui::UINT>(kMinusIds[static_cast<size_t>(row)]), ui::STN_CLICKED,
                   [this, row] { StepDown(row); });
        MapCommand(static_cast<ui::UINT>(kPlusIds[static_cast<size_t>(row)]), ui::STN_CLICKED,
                   [this, row] { StepUp(row); });
    }
    MapClicked(kOkId, [this] { OnOK(); });
    MapClicked(kCancelId, [this] { OnCancel(); });
}

void PassThresholdDialog::DoDataExchange(ui::DataExchange* dx) {
    for (size_t row = 0; row < 3; ++row) {
        ui::DDX_Control(dx, kMinusIds[row], minus_[row]);
        ui::DDX_Control(dx, kPlusIds[row], plus_[row]);
    }
    ui::DDX_Control(dx, kOkId, ok_);
    ui::DDX_Control(dx, kCancelId, cancel_);
}

bool PassThresholdDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    MoveWindow(kPageRect);
    labelFont_ = gfx::Font("Arial", 20, 560);
    buttonFont_ = gfx::Font("Arial", 18, 560);
    flagFont_ = gfx::Font("Arial", 16, 450);
    for (ui::Window* w : GetChildren()) {
        const int id = w->GetDlgCtrlID();
        w->SetFont(id == kOkId || id == kCancelId ? &buttonFont_ : &labelFont_, false);
    }
    images_.Create(80, 29, 1, 0);
    // The order of the two AddResource calls fixes the image indices: 372 becomes image 0 for OK,
    // 373 image 1 for Cancel.
    images_.AddResource(372, kButtonMask);
    images_.AddResource(373, kButtonMask);
    ok_.SetCaptionStyle(12, 24, kButtonFace);
    ok_.SetImageList(&images_);
    ok_.SetImageIndex(0);
    cancel_.SetCaptionStyle(12, 24, kButtonFace);
    cancel_.SetImageList(&images_);
    cancel_.SetImageIndex(1);
    gfx::LoadBitmap(kMinusBitmap, minusBitmap_);
    gfx::LoadBitmap(kPlusBitmap, plusBitmap_);
    for (size_t row = 0; row < 3; ++row) {
        minus_[row].SetBitmap(&minusBitmap_);
        plus_[row].SetBitmap(&plusBitmap_);
    }
    SetCaptions();
    LoadThresholds();
    // The callback reads the page when a dump is written, so it has to be stopped before the page
    // goes; DestroyWindow does that. Value and cell count can differ: a bend limit of 2.1 prints
    // as 2.100 with 4 cells, as 4.2 steps round to 4.
    dump_.Start("pass_threshold", [this](std::ostream& out) {
        out << ce::Format("page pass_threshold visible %d splice %.3f connector %.3f bend %.3f "
                          "cells %d %d %d\n",
                          IsWindowVisible() ? 1 : 0, SpliceLoss, ConnectorLoss, BendLoss,
                          ThresholdCells(SpliceLoss, 0), ThresholdCells(ConnectorLoss, 1),
                          ThresholdCells(BendLoss, 2));
    });
    return false;
}

bool PassThresholdDialog::DestroyWindow() {
    // The buttons were given a pointer to images_, so they let go of it before the list is
    // replaced by an empty one.
    ok_.SetImageList(nullptr);
    cancel_.SetImageList(nullptr);
    images_ = gfx::ImageList();
    dump_.Stop();
    return InstrumentPage::DestroyWindow();
}

void PassThresholdDialog::SetCaptions() {
    for (const Caption& c : kCaptions) {
        if (ui::Window* w = GetDlgItem(c.id)) {
            w->SetWindowText(LanguageText(c.chinese, c.english, c.entry));
        }
    }
    Invalidate(false);
}

// Discards unconfirmed edits. Cancel leaves them in the working copies, so this has to run before
// the page is shown again.
void PassThresholdDialog::LoadThresholds() {
    SpliceLoss = TestParameters.SpliceLossThreshold;
    ConnectorLoss = TestParameters.ConnectorLossThreshold;
    BendLoss = TestParameters.BendLossThreshold;
    Invalidate(false);
}

// Gives a reference, so callers change the page's value through it. Rows run from 0 to 2; anything
// but 0 and 1 yields the bend limit.
float& PassThresholdDialog::Working(int row) {
    return row == 0 ? SpliceLoss : (row == 1 ? ConnectorLoss : BendLoss);
}

void PassThresholdDialog::StepDown(int row) {
    Working(row) = ThresholdStepDown(Working(row), row);
    Invalidate(false);
}

void PassThresholdDialog::StepUp(int row) {
    Working(row) = ThresholdStepUp(Working(row), row);
    Invalidate(false);
}

void PassThresholdDialog::OnBarClick(ui::Point p) {
    if (const std::optional<ThresholdTap> tap = TapThresholdBar(p.x, p.y)) {
        Working(tap->row) = tap->value;
    }
    Invalidate(false);
}

void PassThresholdDialog::OnLButtonDown(ui::UINT, ui::Point point) {
    OnBarClick(point);
}

void PassThresholdDialog::OnOK() {
    host_.ConfirmPassThresholds();
}

void PassThresholdDialog::OnCancel() {
    ShowWindow(ui::SW_HIDE);
}

// ---- Painting ----

void PassThresholdDialog::DrawFrame(gfx::DC& dc) const {
    const Rect c = GetClientRect();
    dc.FillSolidRect(Rect(c.left, c.top, c.right, c.top + 35), kDark);
    dc.FillSolidRect(Rect(c.left, c.bottom - 6, c.right, c.bottom), kDark);
    dc.FillSolidRect(Rect(c.left, c.top, c.left + 6, c.bottom), kDark);
    dc.FillSolidRect(Rect(c.right - 6, c.top, c.right, c.bottom), kDark);
    for (int row = 0; row < 3; ++row) {
        const int dy = kRowPitch * row;
        dc.FillSolidRect(Rect(192, 83 + dy, 464, 85 + dy), kGrid);
        dc.FillSolidRect(Rect(192, 99 + dy, 464, 101 + dy), kGrid);
        // One line more than there are cells: the last stands at 192 + 15 * 18 = 462.
        for (int i = 0; i <= kThresholdCells; ++i) {
            dc.FillSolidRect(Rect(192 + kCellWidth * i, 83 + dy, 193 + kCellWidth * i, 101 + dy),
                             kGrid);
        }
    }
}

void PassThresholdDialog::DrawBar(gfx::DC& dc, int row) {
    const int dy = kRowPitch * row;
    const int cells = ThresholdCells(Working(row), row);
    for (int i = 0; i < cells; ++i) {
        // A filled cell is 14 pixels wide and starts one pixel after its grid line, so the lines
        // stay visible between cells.
        dc.FillSolidRect(Rect(193 + kCellWidth * i, 84 + dy, 207 + kCellWidth * i, 99 + dy), kBar);
    }
    const std::string flag = ThresholdFlag(Working(row), row);
    dc.SelectFont(flagFont_);
    const gfx::Size extent = dc.GetTextExtent(flag);
    // The flag stands over the last filled cell. A splice limit of 0.20 fills 10 cells, so x0 is
    // 135 and the flag starts at x 327, with the tip of its triangle at 334. With no filled cell
    // x0 is -15 and the flag starts left of the bar.
    const int x0 = kCellWidth * (cells - 1);
    // The box is 4 pixels larger than the text each way; its lower edge is fixed, so a taller font
    // makes it grow upwards.
    dc.FillSolidRect(Rect(x0 + 192, dy - extent.cy + 71, x0 + extent.cx + 196, dy + 75), kBar);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kBar));
    dc.SelectBrush(gfx::Brush(kBar));
    const gfx::Point triangle[] = {{x0 + 199, dy + 81}, {x0 + 199, dy + 75}, {x0 + 209, dy + 75}};
    dc.Polygon(triangle);
    dc.SetTextColor(kWhite);
    dc.SetBkMode(gfx::TRANSPARENT);
    dc.TextOut(x0 + 194, dy - extent.cy + 73, flag);
}

void PassThresholdDialog::DrawPage(gfx::DC& dc) {
    DrawFrame(dc);
    for (int row = 0; row < 3; ++row) {
        DrawBar(dc, row);
    }
}

gfx::Brush PassThresholdDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    // A missing control or the dialog's own background counts as id 0, which is neither the title
    // nor a label and gets the white brush.
    const int id = control != nullptr && ctlColor != ui::CTLCOLOR_DLG ? control->GetDlgCtrlID() : 0;
    if (id == kTitleId) {
        dc->SetTextColor(kTitleText);
        dc->SetBkMode(gfx::TRANSPARENT);
        return gfx::Brush(kDark);
    }
    if (std::find(kRowLabelIds.begin(), kRowLabelIds.end(), id) != kRowLabelIds.end()) {
        dc->SetTextColor(kLabelText);
        dc->SetBkMode(gfx::TRANSPARENT);
    }
    return gfx::Brush(kWhite);
}

bool PassThresholdDialog::PreTranslateMessage(ui::MSG* msg) {
    return PassKeysToMainWindow(msg);
}
