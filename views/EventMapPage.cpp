/*
 * Runs the event map page: it keeps one summary per trace slot, has missing events analysed,
 * judges them and turns taps and keys into a new selection, scroll position or zoom. Results flow
 * from TraceSamples through AnalyseSlotEvents into the global EventTable, then through
 * ClassifyEvents into categories and verdicts, and through FillSummary into the slot. Only one
 * slot's categories and verdicts are held at a time, so work on another slot has to end by
 * classifying CurrentSlot again. TouchZone, set by the last tap, decides what the arrow keys do.
 */
#include "views/EventMapPage.h"

#include "analysis/AnalysisDriver.h"
#include "app/Globals.h"
#include "app/SystemMessageBox.h"
#include "files/TraceSource.h"
#include "platform/ce/Format.h"
#include "platform/display/Dump.h"
#include "platform/ui/Messages.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"
#include "views/EventViewHost.h"

#include <algorithm>
#include <ostream>

namespace {

constexpr const char* kDumpName = "event_map";
constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);
const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, {}};

constexpr uint32_t kMessageChangeWaveMode = 29;
constexpr uint16_t kCombinedModule = 4221;
// These masks pick entries of the module's wavelength list by bit: 3 takes entries 0 and 1, 12
// takes entries 2 and 3.
constexpr uint16_t kMultimodePairMask = 3;
constexpr uint16_t kSingleModePairMask = 12;
constexpr uint16_t kPairTraceCount = 2;
constexpr int kLastRefreshableCount = 199; // a fuller table is analysed anew
constexpr int kIconTapRight = 50;
constexpr int kIconTapTop = 20;
constexpr int kIconTapBottom = 10;
constexpr int kRestoreTapRight = 357;
constexpr int kRowUpBelow = 51;
constexpr int kFirstRowBelow = 61;
constexpr int kRowDownFromBottom = 13;
constexpr int kLastPageFromBottom = 23;
constexpr int kMinScrollPage = 2;

// Clamped to the number of slots, so that loops up to this count can index Slots directly.
int TestTraceCount() {
    return std::clamp<int>(TestParameters.TraceCount, 0, kTraceSlots);
}

bool IsKnownCode(int code) {
    return code >= 0 && code < kWavelengthCodeCount;
}

// True when the slot's stored events can simply be judged again. An empty slot is not refreshable
// and goes to analysis. The slot is used as an index unchecked, so callers pass a valid one.
bool Refreshable(int slot) {
    const int count = EventTable.EventCount[slot];
    return count >= 1 && count <= kLastRefreshableCount;
}

} // namespace

EventMapPage::EventMapPage(ui::Window* parent, EventViewHost& host)
    : InstrumentPage(kLayout, parent, kBackground), host_(host) {}

EventMapPage::~EventMapPage() {
    // The provider registered in RegisterDump holds this page's pointer, so it has to be gone
    // before the object is, even if DestroyWindow was never called.
    display::UnregisterDumpProvider(kDumpName);
}

bool EventMapPage::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    Slots.fill(EventMapSlot{});
    Model.RestoreScale();
    CurrentSlot = 0;
    ResetSelection();
    MapMode = kMapView;
    TouchZone = kZoneIcons;
    // A page opened during a running test keeps the progress reached so far.
    if (!host_.TestBusy()) {
        TestProgress = -1;
    }
    if (const TraceDisplayModel* pane = host_.TraceGraphModel()) {
        Model.Cursors.CursorSample = pane->Cursors.CursorSample;
    }
    for (int c = 0; c < 2; ++c) {
        // Each column stands for 32 samples here, so sample 3200 falls in column 100.
        Model.Cursors.CursorColumn[c] = Model.Cursors.CursorSample[c] >> 5;
    }
    Model.ActiveCursor = 0;

    if (DataSource == kTracesFromFile) {
        const LoadedTraceRecord& loaded = host_.LoadedFile();
        for (int k = 0; k < TestTraceCount(); ++k) {
            const int code = loaded.wavelengthCode[k];
            // A trace from a file counts as measured even when its code is unknown. The code -1
            // then keeps it out of AnalyseSlotEvents and RefreshAllVerdicts.
            Slots[k].WavelengthCode = IsKnownCode(code) ? code : -1;
            Slots[k].Measured = 1;
        }
    } else {
        // The codes have to be in the slots first, because the loop below checks the samples only
        // of slots that have one.
        FillSlotsFromModule(TestParameters.WavelengthMask);
        for (int k = 0; k < kTraceSlots; ++k) {
            Slots[k].Measured = Slots[k].WavelengthCode >= 0 ? CheckLightPresent(k) : 0;
        }
    }
    // Every trace is analysed before any is judged: a 1550 nm trace's bends are found against
    // the 1310 nm trace's events.
    for (int k = TestTraceCount() - 1; k >= 0; --k) {
        // Slots that still hold a usable number of events keep them; only the others are analysed.
        if (Slots[k].Measured == 1 && !Refreshable(k)) {
            AnalyseSlotEvents(k);
        }
    }
    RefreshAllVerdicts();
    RegisterDump();
    return true;
}

bool EventMapPage::DestroyWindow() {
    display::UnregisterDumpProvider(kDumpName);
    painter_.Release();
    return InstrumentPage::DestroyWindow();
}

// ---- Slots ----

void EventMapPage::FillSlotsFromModule(uint16_t mask) {
    int slot = 0;
    const int modules = std::min<int>(ModuleWavelengthCount, kModuleSlotCount);
    for (int i = 0; i < modules && slot < kTraceSlots; ++i) {
        if ((mask & (1u << i)) != 0) {
            const int code = ModuleWavelengths[i];
            Slots[slot++].WavelengthCode = IsKnownCode(code) ? code : -1;
        }
    }
}

void EventMapPage::ResetSelection() {
    SelectedEvent = 0;
    FirstIconEvent = 0;
    FirstDetailRow = 0;
}

// Switches the combined module between its multimode and single-mode pair and drops all results.
// It does nothing during a test, and when a measured slot would be lost, any answer other than OK
// leaves everything as it was.
void EventMapPage::ResetForNewTest() {
    if (host_.TestBusy()) {
        return;
    }
    bool results = false;
    for (int k = 0; k < TestTraceCount(); ++k) {
        results = results || (Slots[k].WavelengthCode >= 0 && Slots[k].Measured == 1);
    }
    if (results && host_.AskMessage(kMessageChangeWaveMode) != ui::IDOK) {
        return;
    }
    // The shown wavelength has to be read before the slots are emptied below, since it decides
    // which pair comes next: multimode leads to the single-mode pair, and anything else, an
    // unknown code included, to the multimode pair.
    const int shown = IsTraceSlot(CurrentSlot) ? Slots[CurrentSlot].WavelengthCode : -1;
    const bool multimodeShown =
        IsKnownCode(shown) && IsMultimodeWavelengthCode(static_cast<uint16_t>(shown));
    TestParameters.WavelengthMask = multimodeShown ? kSingleModePairMask : kMultimodePairMask;
    TestParameters.TraceCount = kPairTraceCount;
    Slots.fill(EventMapSlot{});
    Model.RestoreScale();
    CurrentSlot = 0;
    ResetSelection();
    TouchZone = kZoneMapBand;
    for (TraceSlot& samples : TraceSamples) {
        samples.fill(0);
    }
    for (int k = 0; k < kTraceSlots; ++k) {
        ClearEventSlot(k);
    }
    EventCategories.fill(0);
    EventVerdicts.fill(0);
    // No slot is classified any more; -1 matches no slot number, so FillSummary cannot take the
    // cleared verdicts for a slot's own.
    ClassifiedSlot = -1;
    ClassifiedCount = 0;
    DataSource = kTracesMeasured;
    FillSlotsFromModule(TestParameters.WavelengthMask);
    host_.RefreshTracePreview();
    Invalidate(false);
}

// The one source of a slot's sample spacing for analysis, bend reference and drawing, so that the
// three agree. The spacing of the slot's own wavelength is only a candidate; AnalysisSpacing
// settles it together with the data source and the loaded file's value.
double EventMapPage::SlotSpacing(int slot) const {
    if (!IsTraceSlot(slot)) {
        return PointSpacing();
    }
    const int code = Slots[slot].WavelengthCode;
    const double own =
        IsKnownCode(code) ? PointSpacingForWavelength(static_cast<uint16_t>(code)) : PointSpacing();
    return AnalysisSpacing(DataSource, host_.LoadedSpacingCounts() ? 1 : 0,
                           host_.LoadedFile().spacing[slot], own);
}

void EventMapPage::AnalyseSlotEvents(int slot) {
    // Cleared before the checks, so a slot that cannot be analysed ends up empty and does not keep
    // the events of an earlier trace.
    ClearEventSlot(slot);
    TraceAnalyzer* engine = host_.AnalysisEngine();
    const int code = Slots[slot].WavelengthCode;
    if (Slots[slot].Measured != 1 || engine == nullptr || !IsKnownCode(code)) {
        return;
    }
    // The analysis leaves the spacing and the event flag of its trace behind; the OTDR screen's
    // trace keeps its own.
    const double spacing = MetresPerSample;
    const int32_t found = EventsFound;
    ::AnalyseCurrentTrace(*engine, SlotAnalysisRequest(slot, static_cast<uint16_t>(code),
                                                       SlotSpacing(slot), DataSource));
    MetresPerSample = spacing;
    EventsFound = found;
}

// Judging follows even when the analysis found nothing or could not run, because RefreshVerdicts
// then sets the slot's summary back to zeros.
void EventMapPage::AnalyseTrace(int slot) {
    if (slot < 0 || slot >= TestTraceCount()) {
        return;
    }
    AnalyseSlotEvents(slot);
    RefreshVerdicts(slot);
}

// Only slot 1 gets a reference, and only as a measured 1550 nm trace beside a measured 1310 nm
// trace in slot 0; the same pair in the other order gets none. The result names slot 0 and the
// event resolution in kilometres for the current pulse, where a pulse index outside the table
// counts as 0 ns.
BendReference EventMapPage::BendReferenceFor(int slot) const {
    const EventMapSlot& first = Slots[0];
    const EventMapSlot& second = Slots[1];
    if (slot != 1 || first.WavelengthCode != kWavelengthCode1310 || first.Measured != 1 ||
        second.WavelengthCode != kWavelengthCode1550 || second.Measured != 1) {
        return {};
    }
    const uint16_t pulse = TestParameters.PulseIndex;
    const int pulseNs = pulse < kPulseIndexCount ? PulseWidthNs[pulse] : 0;
    return {0, EventResolutionKm(pulseNs, SlotSpacing(1))};
}

// Gathers what the judging needs for one slot. The table and the samples are passed as pointers to
// the globals, and the criteria are fetched at each call, so the result describes the moment it
// was made and is meant for use at once. The slot must be valid.
SlotToJudge EventMapPage::JudgeInput(int slot) const {
    SlotToJudge in;
    in.table = &EventTable;
    in.slot = slot;
    in.samples = &TraceSamples[slot];
    in.wavelengthCode = Slots[slot].WavelengthCode;
    in.criteria = CurrentPassCriteria();
    in.bend = BendReferenceFor(slot);
    return in;
}

// Fills the page's single set of categories and verdicts and notes in ClassifiedSlot whose they
// are. The arrays are cleared first, so entries past the slot's events hold 0, and an invalid slot
// leaves a count of 0.
void EventMapPage::ClassifyEvents(int slot) {
    EventCategories.fill(0);
    EventVerdicts.fill(0);
    ClassifiedSlot = slot;
    ClassifiedCount = 0;
    if (IsTraceSlot(slot)) {
        // The leading :: is needed, because this member hides the free function of the same name.
        ClassifiedCount = ::ClassifyEvents(JudgeInput(slot), EventCategories, EventVerdicts);
    }
}

// The last event stands for the end of the fibre: its distance is the length and its cumulative
// loss the link loss. Call ClassifyEvents for the same slot first; otherwise the unknown count is
// set to 0.
void EventMapPage::FillSummary(int slot) {
    EventMapSlot& s = Slots[slot];
    const int count = std::min<int>(EventTable.EventCount[slot], kMaxEvents);
    // A slot analysed anew without events must not keep the length of its last result.
    s.FibreLengthKm = count > 0 ? EventTable.EventDistance[slot][count - 1] : 0.0f;
    s.LinkLossDb = count > 0 ? EventTable.EventCumulativeLoss[slot][count - 1] : 0.0f;
    s.EventCount = count;
    s.UnknownCount = ClassifiedSlot == slot ? CountUnknown(EventVerdicts, ClassifiedCount) : 0;
}

void EventMapPage::RefreshVerdicts(int slot) {
    if (!IsTraceSlot(slot)) {
        return;
    }
    ClassifyEvents(slot);
    FillSummary(slot);
    // The arrays now hold this slot's verdicts, but the page shows those of CurrentSlot, so they
    // are worked out again. This happens when a slot is finished while another one is on view.
    if (slot != CurrentSlot) {
        ClassifyEvents(CurrentSlot);
    }
    Invalidate(false);
}

void EventMapPage::RefreshAllVerdicts() {
    for (int k = 0; k < kTraceSlots; ++k) {
        if (Slots[k].WavelengthCode >= 0 && Slots[k].Measured == 1) {
            ClassifyEvents(k);
            FillSummary(k);
        }
    }
    // The loop leaves the last measured slot in the arrays; this brings back the shown one.
    ClassifyEvents(CurrentSlot);
    Invalidate(false);
}

int EventMapPage::CheckFibreEnd(int position, int slot) const {
    return IsTraceSlot(slot)
               ? ::CheckFibreEnd(TraceSamples[slot], position, Slots[slot].WavelengthCode)
               : 0;
}

int EventMapPage::CheckLightPresent(int slot) const {
    return IsTraceSlot(slot) ? ::CheckLightPresent(TraceSamples[slot]) : 0;
}

// ---- What the main window does with the page ----

void EventMapPage::ShowFirstSlotIcons() {
    MapMode = kMapView;
    TouchZone = kZoneIcons;
    CurrentSlot = 0;
    ResetSelection();
    ClassifyEvents(CurrentSlot);
    Invalidate(false);
}

// Gives each slot the code of the wavelength it will measure, in the order of the list, and shows
// slot 0. Codes past the last slot are ignored, and an unknown code leaves its slot empty.
void EventMapPage::PrepareForTest(std::span<const uint16_t> wavelengthCodes) {
    for (size_t k = 0; k < Slots.size(); ++k) {
        EventMapSlot summary; // a slot past the measured wavelengths stays empty
        if (k < wavelengthCodes.size() && IsKnownCode(wavelengthCodes[k])) {
            summary.WavelengthCode = wavelengthCodes[k];
        }
        Slots[k] = summary;
    }
    Model.RestoreScale();
    ShowFirstSlotIcons();
}

// Marks the slot measured and judges the events already in EventTable. It starts no analysis, so
// the slot's events have to be there before the call.
void EventMapPage::FinishTestSlot(int slot) {
    if (!IsTraceSlot(slot)) {
        return;
    }
    Slots[slot].Measured = 1;
    RefreshVerdicts(slot);
    host_.RefreshTracePreview();
}

void EventMapPage::FollowTestSlot(int slot) {
    if (!IsTraceSlot(slot)) {
        return;
    }
    CurrentSlot = slot;
    ResetSelection();
    ClassifyEvents(slot);
    Invalidate(false);
}

void EventMapPage::SelectSlot(int slot) {
    if (slot < 0 || slot >= TestTraceCount()) {
        return;
    }
    CurrentSlot = slot;
    ResetSelection();
    // Three cases: events that are still usable are only judged again, a missing result is
    // analysed now, and during a test an empty slot is left to the test.
    if (Refreshable(slot)) {
        RefreshVerdicts(slot);
    } else if (!host_.TestBusy()) {
        AnalyseTrace(slot);
    } else {
        ClassifyEvents(slot); // the test has not reached it: nothing to judge yet
    }
    Invalidate(false);
}

void EventMapPage::NextSlot() {
    const int count = TestTraceCount();
    if (count > 1) {
        // Wraps round: with three traces, slot 2 is followed by slot 0.
        SelectSlot((CurrentSlot + 1) % count);
    }
}

EventMapRects EventMapPage::Rects() const {
    return ComputeEventMapRects(GetClientRect());
}

void EventMapPage::RepaintRect(const gfx::Rect& rect) {
    gfx::Rect area = rect;
    // One pixel more on each side, so that lines drawn on the rectangle's edge are repainted too.
    area.InflateRect(1, 1);
    InvalidateRect(&area, false);
}

// Collects the settings the painter needs into a scene for this one paint. The page itself goes
// along as the state, and the painter writes the strip layout into it that TapIconStrip later
// compares taps with.
void EventMapPage::DrawPage(gfx::DC& dc) {
    EventMapScene scene;
    for (int k = 0; k < kTraceSlots; ++k) {
        scene.spacing[k] = SlotSpacing(k);
    }
    scene.distanceUnit = TestParameters.DistanceUnit;
    scene.language = UiLanguage;
    scene.measureMode = TestParameters.MeasureMode;
    scene.testProgress = TestProgress;
    scene.combinedModule = ModelCode == kCombinedModule;
    painter_.Paint(*this, scene, dc, GetClientRect());
}

// ---- Keys ----

void EventMapPage::ArrowKey(MapArrow arrow) {
    // Arrows zoom only in the trace view after a tap on the graph. In every other case they walk
    // through the events, up and left to the previous one, down and right to the next.
    if (MapMode == kMapView || TouchZone != kZoneTrace) {
        arrow == MapArrow::Up || arrow == MapArrow::Left ? PrevEvent() : NextEvent();
        return;
    }
    switch (arrow) {
    case MapArrow::Up:
        // The level changes in the model first, and the window is placed anew only if that call
        // returns true.
        if (Model.RaiseVerticalLevel()) {
            ZoomInVertical();
        }
        break;
    case MapArrow::Down:
        if (Model.LowerVerticalLevel()) {
            ZoomOutVertical();
        }
        break;
    case MapArrow::Left:
        if (Model.LowerHorizontalZoom()) {
            ZoomOutHorizontal();
        }
        break;
    case MapArrow::Right:
        if (Model.RaiseHorizontalZoom()) {
            ZoomInHorizontal();
        }
        break;
    }
}

// Moves the selection and scrolls only as far as needed to keep it in sight. From a first row and
// first icon of 0, event 5 makes row 1 and icon 2 the first ones. The event must exist, since its
// position is read from EventTable for the active cursor; the callers check this.
void EventMapPage::SelectEvent(int event, bool iconsFollow) {
    SelectedEvent = event;
    if (event < FirstDetailRow) {
        FirstDetailRow = event;
    } else if (event > FirstDetailRow + kTableRows - 1) {
        FirstDetailRow = event - (kTableRows - 1);
    }
    MoveCursorTo(Model.ActiveCursor & 1, EventTable.EventPosition[CurrentSlot][event]);
    const EventMapRects r = Rects();
    RepaintRect(r.table);
    if (iconsFollow) {
        if (event < FirstIconEvent) {
            FirstIconEvent = event;
        } else if (event > FirstIconEvent + kIconPlaces - 1) {
            FirstIconEvent = event - (kIconPlaces - 1);
        }
        Invalidate(false);
    } else {
        RepaintRect(r.graph);
    }
}

void EventMapPage::PrevEvent() {
    const int count = ShownEventCount();
    if (SelectedEvent < 1 || count == 0) {
        return;
    }
    // A selection past the end, left over from a longer list, steps to the last event: 9 with 4
    // events gives 3.
    SelectEvent(std::min(SelectedEvent, count) - 1, MapMode == kMapView);
}

void EventMapPage::NextEvent() {
    const int count = ShownEventCount();
    if (SelectedEvent >= count - 1) {
        return;
    }
    // A selection of -1 means none, and the next event is then event 0.
    SelectEvent(std::max(SelectedEvent, -1) + 1, MapMode == kMapView);
}

void EventMapPage::MoveCursorTo(int cursor, int sample) {
    Model.PlaceCursor(cursor, sample & kPositionMask);
}

// A null text means the zoom worked, and only the graph is repainted. With a fault the message is
// shown and no repaint is asked for.
void EventMapPage::ShowFault(ViewFault fault, const char* columnText, bool zoomOut) {
    const char* text = ViewFaultText(fault, columnText, zoomOut);
    if (text == nullptr) {
        RepaintRect(Rects().graph);
        return;
    }
    SystemMessageBox(this, text, kMessageBoxOk);
}

void EventMapPage::ZoomInHorizontal() {
    ShowFault(Model.ZoomInHorizontal(false, false), "", false);
}

void EventMapPage::ZoomOutHorizontal() {
    ShowFault(Model.ZoomOutHorizontal(false), "", true);
}

void EventMapPage::RestoreFullView() {
    Model.RestoreScale();
    RepaintRect(Rects().graph);
}

// Makes the same model call as ZoomOutVertical. The direction comes from the level that ArrowKey
// has already raised or lowered; only the message arguments differ.
void EventMapPage::ZoomInVertical() {
    const int slot = IsTraceSlot(CurrentSlot) ? CurrentSlot : 0;
    ShowFault(Model.PlaceVerticalWindow(slot, TraceSamples[slot]), "Vertical Large Failed!", false);
}

void EventMapPage::ZoomOutVertical() {
    const int slot = IsTraceSlot(CurrentSlot) ? CurrentSlot : 0;
    ShowFault(Model.PlaceVerticalWindow(slot, TraceSamples[slot]), "Vertical Small Failed", true);
}

void EventMapPage::SwitchActiveCursor() {
    Model.SwitchActiveCursor();
    RepaintRect(Rects().graph);
}

// ---- Taps ----

void EventMapPage::OnLButtonDown(ui::UINT flags, ui::Point p) {
    const EventMapRects r = Rects();
    if (TapColumn(p.x, p.y, r.graph.left, r.graph.top, r.graph.bottom)) {
        if (MapMode == kMapView) {
            if (p.y < r.iconStrip.top) {
                TouchZone = kZoneAboveIcons;
            } else {
                TouchZone = kZoneIcons;
                TapIconStrip(r, p);
            }
        } else {
            TouchZone = kZoneTrace;
            TapGraph(r, p);
        }
    } else if (p.y > r.mapBand.bottom && r.table.PtInRect(p)) {
        TouchZone = kZoneTable;
        TapTable(r, p);
    } else if (r.mapBand.PtInRect(p)) {
        TouchZone = kZoneMapBand;
        TapMapBand(r, p);
    }
    InstrumentPage::OnLButtonDown(flags, p);
}

void EventMapPage::TapIconStrip(const EventMapRects& r, ui::Point p) {
    const gfx::Rect& s = r.iconStrip;
    const int count = ShownEventCount();
    if (p.x >= s.left && p.x <= s.right - kIconTapRight && p.y >= s.top + kIconTapTop &&
        p.y <= s.bottom - kIconTapBottom) {
        const int places = std::min(count, kIconPlaces);
        for (int k = 0; k < places; ++k) {
            // Uses the layout stored at the last paint, so taps match what is on the screen. With
            // a first centre of 103 and a step of 129, place 1 takes x from 200 to 264; a tap
            // between two icons selects nothing.
            const int from = IconFirstX - kIconTapHalfWidth + k * IconStep;
            if (p.x < from || p.x > from + 2 * kIconTapHalfWidth) {
                continue;
            }
            const int event = FirstIconEvent + k;
            if (event != SelectedEvent && event < count) {
                SelectedEvent = event;
                if (event < FirstDetailRow || event > FirstDetailRow + kTableRows - 1) {
                    FirstDetailRow = ClampFirstRow(event, count);
                }
                Invalidate(false);
            }
            return;
        }
        return;
    }
    if (p.x < s.right - kPagingColumnWidth) {
        return;
    }
    if (p.y < s.top + kPagingZoneHeight) {
        // Paging moves the strip and the table together but leaves SelectedEvent alone, so the
        // selected event may be out of sight afterwards.
        FirstIconEvent = PreviousIconPage(FirstIconEvent);
    } else if (p.y > s.bottom - kPagingZoneHeight) {
        FirstIconEvent = NextIconPage(FirstIconEvent, count);
    } else {
        return;
    }
    FirstDetailRow = ClampFirstRow(FirstIconEvent, count);
    Invalidate(false);
}

void EventMapPage::TapGraph(const EventMapRects& r, ui::Point p) {
    const gfx::Rect& g = r.graph;
    // The upper right corner of the graph, its top two sevenths beyond column 357, restores the
    // full view. Multiplying before dividing keeps the whole-number result exact for more heights.
    if (p.x > g.left + kRestoreTapRight && p.y < g.top + 2 * g.Height() / 7) {
        RestoreFullView();
        return;
    }
    // The graph's first column starts one pixel inside its left edge: a tap at left + 101 means
    // column 100.
    Model.PlaceActiveAtColumn(p.x - g.left - 1, false);
    RepaintRect(g);
}

void EventMapPage::TapTable(const EventMapRects& r, ui::Point p) {
    const gfx::Rect& t = r.table;
    const int count = ShownEventCount();
    // The header is no row: a tap there selects nothing.
    if (p.y < t.top + kTableHeader) {
        return;
    }
    if (p.x < t.right - kTableScrollWidth) {
        const int row = (p.y - t.top - kTableHeader) / TableRowHeight(t);
        const int event = FirstDetailRow + row;
        // The rows do not fill the table exactly. At a height of 136 each is 19 pixels high and
        // five take 95 of the 98 below the header; a tap on the last 3 pixels gives row 5, which
        // is refused here.
        if (row < kTableRows && event < count) {
            SelectEvent(event, MapMode == kMapView);
        }
        return;
    }
    // A scroll page grows with the list: 23 events move it by 4 rows, while 7 events would give 1
    // and are raised to 2.
    const int page = std::max(count / kTableRows, kMinScrollPage);
    int first = FirstDetailRow;
    // The order of these tests matters, since the later ranges contain the earlier ones. In a
    // table 136 high, offsets 38 to 50 go up a row, 51 to 60 to the top, 61 to 67 up a page, 68 to
    // 113 down a page, 114 to 123 to the end and 124 onwards down a row.
    if (p.y < t.top + kRowUpBelow) {
        first -= 1;
    } else if (p.y < t.top + kFirstRowBelow) {
        first = 0;
    } else if (p.y > t.bottom - kRowDownFromBottom) {
        first += 1;
    } else if (p.y > t.bottom - kLastPageFromBottom) {
        first = count;
    } else if (p.y < t.top + t.Height() / 2) {
        first -= page;
    } else {
        first += page;
    }
    // The steps above may leave the list at either end; the clamp brings them back, so setting
    // first to count shows the last five events.
    FirstDetailRow = ClampFirstRow(first, count);
    RepaintRect(t);
}

void EventMapPage::TapMapBand(const EventMapRects& r, ui::Point p) {
    const gfx::Rect& band = r.mapBand;
    if (p.y >= band.top + kMapBandHeader) {
        // The clamp keeps pixels left over by the row division in the last row. Rows without a
        // trace are then skipped by the count.
        const int row = std::clamp((p.y - band.top - kMapBandHeader) / MapBandRowHeight(band), 0,
                                   kMapBandRows - 1);
        if (row < TestTraceCount()) {
            SelectSlot(row);
        }
        return;
    }
    if (p.x < band.left + band.Width() / 5 && ModelCode == kCombinedModule) {
        ResetForNewTest();
    }
}

// ---- Dump ----

void EventMapPage::RegisterDump() {
    // The values are read when a dump is taken, not at registration, so the page has to be alive
    // for as long as the provider is registered.
    display::RegisterDumpProvider(kDumpName, [this](std::ostream& out) {
        const TraceCursorState& c = Model.Cursors;
        out << "page event_map visible " << (IsWindowVisible() ? 1 : 0) << " map_mode " << MapMode
            << " touch_zone " << TouchZone << " current_slot " << CurrentSlot << " selected_event "
            << SelectedEvent << " first_icon " << FirstIconEvent << " first_row " << FirstDetailRow
            << " horizontal_zoom " << c.HorizontalZoom << " vertical_level " << Model.VerticalLevel
            << " window_start " << c.WindowStart << " active_cursor " << Model.ActiveCursor
            << " cursor_a " << c.CursorSample[0] << " cursor_b " << c.CursorSample[1] << "\n";
        for (int k = 0; k < kTraceSlots; ++k) {
            const EventMapSlot& s = Slots[k];
            const int nm = IsKnownCode(s.WavelengthCode) ? WavelengthTable[s.WavelengthCode] : 0;
            out << ce::Format("event_map_slot %d wavelength_nm %d measured %d length_km %.4f "
                              "link_loss %.3f events %d unknown %d\n",
                              k, nm, s.Measured, s.FibreLengthKm, s.LinkLossDb, s.EventCount,
                              s.UnknownCount);
        }
        // Every measured slot judged as it would be shown, not only the shown one.
        for (int k = 0; k < kTraceSlots; ++k) {
            if (Slots[k].Measured != 1) {
                continue;
            }
            // Local arrays, so that a dump does not replace the verdicts of the shown slot or
            // change ClassifiedSlot.
            MapEventValues categories{};
            MapEventValues verdicts{};
            const int n = ::ClassifyEvents(JudgeInput(k), categories, verdicts);
            for (int i = 0; i < n; ++i) {
                out << "event_map_event " << k << ' ' << i << " category " << categories[i]
                    << " verdict " << verdicts[i] << "\n";
            }
        }
    });
}
