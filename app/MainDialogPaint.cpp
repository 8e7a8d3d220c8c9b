/*
 * Paints the main window with its small trace preview and handles the taps and commands that
 * switch what the event-map page shows. OnPaint composes the picture in an off-screen buffer;
 * DrawTracePreview adds the frame, the grid and one curve per trace, reducing the samples to block
 * means first. PreviewRect is shared by drawing, hit testing and invalidation, so all three cover
 * the same area. The pass-threshold panel is hidden when the view switches or the file menu opens,
 * and its confirmed values go to the test parameters before the verdicts are refreshed.
 */
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "app/ScreenCodes.h"
#include "app/TracePreview.h"
#include "files/SaveFileDialog.h"
#include "settings/PassThresholdDialog.h"
#include "settings/SettingsFiles.h"
#include "settings/TestParameters.h"
#include "views/EventMapPage.h"

#include <algorithm>

namespace {

// The toggle keys: which button each element of a group is, and its face off and on.
struct ToggleKey {
    int id;
    int offImage;
    int onImage;
};
constexpr int kToggleGroups = 5;
constexpr int kToggleElements = 5;
constexpr ToggleKey kNoToggleKey{0, 0, 0};
// The row is the group number callers pass and the column is the element, so reordering either
// changes which key a caller reaches; unused places have id 0 and are skipped.
constexpr std::array<std::array<ToggleKey, kToggleElements>, kToggleGroups> kToggleKeys = {
    {{{{1011, 0, 5}, kNoToggleKey, kNoToggleKey, kNoToggleKey, kNoToggleKey}},   // test
     {{{1058, 0, 6}, kNoToggleKey, kNoToggleKey, kNoToggleKey, kNoToggleKey}},   // meter source
     {{{1061, 0, 7}, {1060, 1, 7}, {1070, 2, 7}, kNoToggleKey, kNoToggleKey}},   // fault locator
     {{{1239, 0, 8}, {1240, 1, 8}, {1241, 2, 8}, {1242, 3, 8}, kNoToggleKey}},   // source channels
     {{{1251, 0, 9}, kNoToggleKey, kNoToggleKey, kNoToggleKey, kNoToggleKey}}}}; // loss test

constexpr int kToggleOff = 0;
constexpr int kToggleOn = 1;

constexpr gfx::COLORREF kPreviewFrame = gfx::RGB(255, 255, 255);
constexpr gfx::COLORREF kPreviewGrid = gfx::RGB(50, 50, 50);
constexpr std::array<gfx::COLORREF, kTraceSlots> kPreviewTraceColours = {
    gfx::RGB(0, 200, 0), gfx::RGB(200, 0, 0), gfx::RGB(0, 255, 255), gfx::RGB(128, 0, 255)};

// A slot counts only when Measured is exactly 1; with no such slot the preview stays an empty
// frame.
bool HasResult(const EventMapPage& page) {
    return std::any_of(page.Slots.begin(), page.Slots.end(),
                       [](const EventMapSlot& slot) { return slot.Measured == 1; });
}

void DrawFrame(gfx::DC& dc, const ui::Rect& r) {
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kPreviewFrame));
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.left, r.bottom);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.right, r.top);
    dc.LineTo(r.left, r.top);
}

void DrawGrid(gfx::DC& dc, const ui::Rect& r) {
    const int h = r.Height();
    const int w = r.Width();
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kPreviewGrid));
    // Lines at one and two thirds. Multiplying before dividing keeps the rounding small: a height
    // of 101 gives offsets 33 and 67. Each line starts one pixel inside, so the frame is not drawn
    // over.
    for (int y : {r.top + h / 3, r.top + 2 * h / 3}) {
        dc.MoveTo(r.left + 1, y);
        dc.LineTo(r.right - 1, y);
    }
    for (int x : {r.left + w / 3, r.left + 2 * w / 3}) {
        dc.MoveTo(x, r.top + 1);
        dc.LineTo(x, r.bottom - 1);
    }
}

} // namespace

// A state other than 0 or 1 leaves its element alone, so a caller can change one key of a group:
// group 1 with {1, -1, -1, -1, -1} gives key 1058 image 6 and touches nothing else. An unknown
// group is ignored.
void MainDialog::SetToggleButtonStates(int group, const std::array<int, 5>& states) {
    if (group < 0 || group >= kToggleGroups) {
        return;
    }
    for (int element = 0; element < kToggleElements; ++element) {
        const ToggleKey& key = kToggleKeys[group][element];
        const int state = states[element];
        if (key.id == 0 || (state != kToggleOff && state != kToggleOn)) {
            continue;
        }
        if (ImageButton* button = SoftKey(key.id)) {
            button->SetImageIndex(state == kToggleOn ? key.onImage : key.offImage);
            button->Invalidate(false);
        }
    }
}

void MainDialog::OnPaint() {
    ui::PAINTSTRUCT ps;
    gfx::DC screen = BeginPaint(&ps);
    ui::Rect client = GetClientRect();
    if (paintBuffer_.Width() != client.Width() || paintBuffer_.Height() != client.Height()) {
        paintBuffer_.Create(client.Width(), client.Height());
    }
    // The buffer is kept between paints and still holds the last picture, so it is cleared first;
    // the finished picture then reaches the screen in one copy, without flicker.
    paintBuffer_.FillSolidRect(client, gfx::RGB(0, 0, 0));
    DrawTracePreview(paintBuffer_);
    screen.BitBlt(0, 0, client.Width(), client.Height(), paintBuffer_, 0, 0);
    EndPaint(&ps);
}

void MainDialog::DrawTracePreview(gfx::DC& dc) {
    if (!EventMap) {
        return;
    }
    const ui::Rect& r = PreviewRect;
    DrawFrame(dc, r);
    if (!HasResult(*EventMap)) {
        return;
    }
    DrawGrid(dc, r);
    // Capped at kTraceSlots, which is also the number of preview colours.
    const int traces = std::min<int>(TestParameters.TraceCount, kTraceSlots);
    for (int trace = 0; trace < traces; ++trace) {
        ComputePreviewMeans(TraceSamples[trace], PreviewMeans[trace]);
    }
    // The first trace is drawn last, so it lies on top.
    for (int trace = traces - 1; trace >= 0; --trace) {
        std::array<ui::Point, kPreviewBlocks> points;
        for (int j = 0; j < kPreviewBlocks; ++j) {
            // Block j lies in pixel column r.left + j, so the curve takes kPreviewBlocks columns
            // whatever the width of the rectangle.
            points[j] = ui::Point(
                r.left + j, PreviewRow(PreviewMeans[trace][j], DynamicRangeDb, r.top, r.bottom));
        }
        dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kPreviewTraceColours[trace]));
        dc.Polyline(points);
    }
}

void MainDialog::OnLButtonDown(ui::UINT flags, ui::Point point) {
    const ui::Rect& r = PreviewRect;
    // The right and bottom edges count as inside, as the frame is drawn on them.
    if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) {
        ToggleEventMapView();
    }
    ui::Dialog::OnLButtonDown(flags, point);
}

void MainDialog::ToggleEventMapView() {
    if (!EventMap) {
        return;
    }
    if (PassThreshold && PassThreshold->IsWindowVisible()) {
        PassThreshold->ShowWindow(ui::SW_HIDE);
    }
    // Settled once from the old mode, because MapMode is overwritten next and the touch zone and
    // the bitmap must follow the same choice.
    const bool toTrace = EventMap->MapMode == EventMapPage::kMapView;
    EventMap->MapMode = toTrace ? EventMapPage::kTraceView : EventMapPage::kMapView;
    EventMap->TouchZone = toTrace ? EventMapPage::kZoneTrace : EventMapPage::kZoneIcons;
    InvalidateRect(&PreviewRect, false);
    if (ui::Static* bitmap = StaticControl(kIdMapViewBitmap)) {
        bitmap->ShowWindow(toTrace ? ui::SW_SHOW : ui::SW_HIDE);
    }
    EventMap->Invalidate(false);
}

void MainDialog::TogglePassThreshold() {
    if (!EventMap || !PassThreshold) {
        return;
    }
    if (PassThreshold->IsWindowVisible()) {
        PassThreshold->ShowWindow(ui::SW_HIDE);
        return;
    }
    PassThreshold->LoadThresholds();
    // The event-map page is made after the panel and would cover it.
    PassThreshold->BringWindowToTop();
    PassThreshold->ShowWindow(ui::SW_SHOW);
}

// The one confirm path of the pass thresholds: whatever judges events against them follows
// from here.
void MainDialog::ConfirmPassThresholds() {
    if (!PassThreshold) {
        return;
    }
    // The new limits are in TestParameters before the save and the refresh, so both run with them
    // in place.
    TestParameters.SpliceLossThreshold = PassThreshold->SpliceLoss;
    TestParameters.ConnectorLossThreshold = PassThreshold->ConnectorLoss;
    TestParameters.BendLossThreshold = PassThreshold->BendLoss;
    SaveOtdrConfig();
    PassThreshold->ShowWindow(ui::SW_HIDE);
    if (EventMap) {
        EventMap->RefreshAllVerdicts();
    }
}

void MainDialog::OpenEventMapFilePage() {
    if (PassThreshold && PassThreshold->IsWindowVisible()) {
        PassThreshold->ShowWindow(ui::SW_HIDE);
    }
    // ShowSoftKeys picks the keys from ScreenCode, so the code is set first.
    ScreenCode = kScreenEventMapFileMenu;
    ShowSoftKeys();
}

void MainDialog::ShowPreviousFormPage() {
    if (SaveForm) {
        SaveForm->PrevPage();
    }
}

void MainDialog::ShowNextFormPage() {
    if (SaveForm) {
        SaveForm->NextPage();
    }
}

void MainDialog::ShowFirstFormPage() {
    if (SaveForm) {
        SaveForm->FirstPage();
    }
}
