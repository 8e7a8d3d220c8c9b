/*
 * Runs the trace graph page: it turns zoom, cursor, tap and trace-change requests into changes of
 * the display model and asks for a repaint. Most operations end in Repaint, which invalidates the
 * pane and tells the host the active sample; OnPaint later hands the model and a fresh scene of
 * the globals to the painter. Zooms take a detour through ShowFault, which repaints only if the
 * model reported no fault. The shown trace and the fast save mode are globals shared with other
 * code, not state of the pane.
 */
#include "views/TraceGraphPane.h"

#include "app/Globals.h"
#include "app/SystemMessageBox.h"
#include "platform/ce/Format.h"
#include "platform/display/Dump.h"
#include "settings/InstrumentSettings.h"
#include "settings/TestParameters.h"
#include "views/OneKeySave.h"
#include "views/TestInfoBar.h"
#include "views/TraceCycling.h"
#include "views/TraceViewHost.h"
#include "views/ViewArtwork.h"
#include "views/ViewText.h"

#include <ostream>

namespace {

// Registration and removal must use the same name.
constexpr const char* kDumpName = "trace_graph";
constexpr int kPaneFontHeight = 16;
constexpr int kPaneFontWeight = 560;
// Lies in the band under the plot, which ends at y = 245 in a pane 291 high.
constexpr ui::Rect kFastSaveRect =
    ui::Rect::FromSize(2, 267, FastSaveButton::kWidth, FastSaveButton::kHeight);

constexpr ui::ControlSpec kControls[] = {
    {ui::ControlKind::Button, TraceGraphPane::kFastSaveButtonId, kFastSaveRect, ui::BS_OWNERDRAW,
     ""},
};
constexpr ui::DialogTemplate kLayout{TraceGraphPane::kPlacement, ui::WS_CHILD, kControls};

bool LockAB() {
    return TestParameters.LockAB != 0;
}

// An index past the last slot falls back to 0, as in the painter, so zooms and section lines work
// on the trace that is drawn.
uint16_t ShownSlot() {
    return CurrentTrace < kTraceSlots ? CurrentTrace : 0;
}

} // namespace

// The host is kept as a reference and must outlive the pane.
TraceGraphPane::TraceGraphPane(ui::Window* parent, TraceViewHost& host)
    : Dialog(kLayout, parent), host_(host) {
    MapClicked(kFastSaveButtonId, [this] { OnFastSave(); });
}

// The dump provider holds a pointer to this pane, so it must be gone before the object is, even if
// DestroyWindow was never called.
TraceGraphPane::~TraceGraphPane() {
    display::UnregisterDumpProvider(kDumpName);
}

void TraceGraphPane::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kFastSaveButtonId, fastSave_);
}

bool TraceGraphPane::OnInitDialog() {
    Dialog::OnInitDialog();
    fastSave_.SetUpFace(kFastSaveBitmap);

    // The global trace index returns to 0 together with the model, and the display points are then
    // built from that same slot.
    ZoomButtonFlag = 0;
    Model.Reset();
    CurrentTrace = 0;
    Model.BuildDisplayPoints(0, TraceSamples[0]);
    UpdateFastSaveCaption();
    ShowFastSaveButton();
    RegisterDump();
    return true;
}

// The dump provider goes first because it queries the window and the button; the painter's layers
// and the button's face are freed while the window still exists.
bool TraceGraphPane::DestroyWindow() {
    display::UnregisterDumpProvider(kDumpName);
    painter_.Release();
    fastSave_.ReleaseFace();
    return Dialog::DestroyWindow();
}

// A null text means there is no fault, and the pane is repainted. Only the vertical zooms supply a
// column text.
void TraceGraphPane::ShowFault(ViewFault fault, const char* columnText, bool zoomOut) {
    const char* text = ViewFaultText(fault, columnText, zoomOut);
    if (text == nullptr) {
        Repaint();
        return;
    }
    // The state computed before the check stays; the pane is not repainted. These are the
    // plain platform box, not the instrument's numbered messages.
    SystemMessageBox(this, text, kMessageBoxOk);
}

// No background erase is asked for, since the painter covers the whole client area. The host
// learns the new sample at once, while Readouts() keeps the old values until OnPaint has run.
void TraceGraphPane::Repaint() {
    Invalidate(false);
    host_.ShowNewCursorPosition(static_cast<uint16_t>(Model.ActiveSample()));
}

void TraceGraphPane::ZoomInHorizontal() {
    ShowFault(Model.ZoomInHorizontal(LockAB()), "", false);
}

void TraceGraphPane::ZoomOutHorizontal() {
    ShowFault(Model.ZoomOutHorizontal(LockAB()), "", true);
}

void TraceGraphPane::ZoomInVertical() {
    const uint16_t slot = ShownSlot();
    ShowFault(Model.PlaceVerticalWindow(slot, TraceSamples[slot]), "Vertical Large Failed!", false);
}

// Makes the same model call as zooming in: the direction is already contained in the vertical
// level, and only the fault text and flag differ.
void TraceGraphPane::ZoomOutVertical() {
    const uint16_t slot = ShownSlot();
    ShowFault(Model.PlaceVerticalWindow(slot, TraceSamples[slot]), "Vertical Small Failed!", true);
}

// True means that the zoom changed, even if placing the window then ended in a fault box.
bool TraceGraphPane::ZoomInHorizontalCommand() {
    if (!Model.RaiseHorizontalZoom()) {
        return false;
    }
    ZoomInHorizontal();
    return true;
}

bool TraceGraphPane::ZoomOutHorizontalCommand() {
    if (!Model.LowerHorizontalZoom()) {
        return false;
    }
    ZoomOutHorizontal();
    return true;
}

bool TraceGraphPane::ZoomInVerticalCommand() {
    if (!Model.RaiseVerticalLevel()) {
        return false;
    }
    ZoomInVertical();
    return true;
}

bool TraceGraphPane::ZoomOutVerticalCommand() {
    if (!Model.LowerVerticalLevel()) {
        return false;
    }
    ZoomOutVertical();
    return true;
}

void TraceGraphPane::RestoreScale() {
    Model.RestoreScale();
    Repaint();
}

void TraceGraphPane::SwitchActiveCursor() {
    Model.SwitchActiveCursor();
    Repaint();
}

void TraceGraphPane::MoveCursorLeft(int columns) {
    Model.MoveCursorLeft(columns, LockAB());
    Repaint();
}

void TraceGraphPane::MoveCursorRight(int columns) {
    Model.MoveCursorRight(columns, LockAB());
    Repaint();
}

// If the shown trace did not advance, nothing is refreshed. Otherwise the event list, the info bar
// (if there is one) and the pane all follow the new trace.
void TraceGraphPane::NextTrace() {
    if (!AdvanceShownTrace(host_.LoadedTraces())) {
        return;
    }
    if (EventsFound == 1 || host_.EventListPageExists()) {
        host_.ShowEventListPanel();
    }
    if (TestInfoBar* bar = host_.InfoBar()) {
        bar->RefreshIndicators();
    }
    Repaint();
}

void TraceGraphPane::OnLButtonDown(ui::UINT flags, ui::Point point) {
    // Uses the painter's own layout, so the tap is tested against the plot as drawn. The base
    // class gets the message whether or not a column was hit.
    const TraceGraphRects r = ComputeTraceGraphRects(GetClientRect());
    if (const auto column = TapColumn(point.x, point.y, r.plot.left, r.plot.top, r.plot.bottom)) {
        Model.PlaceActiveAtColumn(*column, LockAB());
        Repaint();
    }
    Dialog::OnLButtonDown(flags, point);
}

void TraceGraphPane::OnPaint() {
    ui::PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    // The scene is built anew for each paint, so a changed global shows up at the next repaint
    // without being passed to the pane.
    painter_.Paint(Model, CurrentTraceGraphScene(), dc, GetClientRect());
    EndPaint(&ps);
}

gfx::Brush TraceGraphPane::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    gfx::Brush brush = Dialog::OnCtlColor(dc, control, ctlColor);
    if (dc && control && control->GetDlgCtrlID() == static_cast<int>(kFastSaveButtonId)) {
        dc->SetTextColor(kFastSaveText);
    }
    return brush;
}

// An out-of-range mode is written back to the global as off. The painter moves its bottom texts
// for any non-zero mode, so this keeps them in step with the button.
void TraceGraphPane::ShowFastSaveButton() {
    if (FastSaveMode < kFastSaveOff || FastSaveMode > kFastSaveByName) {
        FastSaveMode = kFastSaveOff;
    }
    fastSave_.ShowWindow(FastSaveMode != kFastSaveOff ? ui::SW_SHOW : ui::SW_HIDE);
}

void TraceGraphPane::UpdateFastSaveCaption() {
    // The font is a member because the button receives a pointer to it. Call this again after a
    // language change, as the face depends on the language.
    paneFont_ = gfx::Font(LanguageFace(UiLanguage), kPaneFontHeight, kPaneFontWeight);
    fastSave_.SetFont(&paneFont_, false);
    fastSave_.UpdateCaption();
    fastSave_.MoveWindow(kFastSaveRect);
}

void TraceGraphPane::OnFastSave() {
    host_.OneKeySave();
}

SectionLine TraceGraphPane::ComputeSectionLoss(int a, int b) {
    // The leading :: is needed: without it the name would find this member function instead of the
    // free one. The result is also kept for LastSectionLine.
    lastLine_ = ::ComputeSectionLoss(TraceSamples[ShownSlot()], a, b, MetresPerSample);
    return lastLine_;
}

void TraceGraphPane::RegisterDump() {
    display::RegisterDumpProvider(kDumpName, [this](std::ostream& out) {
        const TraceCursorState& c = Model.Cursors;
        out << "page trace_graph visible " << (IsWindowVisible() ? 1 : 0) << " current_trace "
            << CurrentTrace << " window_start " << c.WindowStart << " horizontal_zoom "
            << c.HorizontalZoom << " vertical_level " << Model.VerticalLevel << " vertical_offset "
            << Model.VerticalOffset << " active_cursor " << Model.ActiveCursor
            << " zoom_button_flag " << ZoomButtonFlag << " fast_save_button "
            << (fastSave_.HasVisibleStyle() ? 1 : 0) << "\n";
        for (int k = 0; k < 2; ++k) {
            out << "cursor " << k << " sample " << c.CursorSample[k] << " column "
                << c.CursorColumn[k] << "\n";
        }
        // These come from the last paint, whereas the cursor lines above read the live model, so
        // the two can differ while a repaint is pending.
        const ReadoutValues& v = Readouts();
        out << ce::Format("readouts loss %.3f distance_km %.5f level_a %.3f level_b %.3f "
                          "average_loss %.3f event_loss %.3f return_loss %.3f\n",
                          v.shownLoss, v.distanceAB, v.shownLevelA, v.shownLevelB, v.averageLoss,
                          v.eventLoss, v.returnLoss);
    });
}
