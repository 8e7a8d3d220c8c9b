#pragma once

#include "app/InstrumentPage.h"
#include "views/EventMapPainter.h"
#include "views/EventMapState.h"

#include <cstdint>
#include <span>

class EventViewHost;

// The event-map page (template 175): a one-key test of every module wavelength shown as a map
// of event icons with pass / fail / unknown verdicts, a five-row event table, the test
// conditions and, on request, the trace with two cursors. The main window creates it when the
// mode is entered, drives it from its key filter and its test ticks, and deletes it when the
// mode is left. Its view state is the EventMapState base, so the main window and the painter
// read the same fields.
class EventMapPage : public InstrumentPage, public EventMapState {
public:
    static constexpr int kTemplateId = 175;
    static constexpr int kMapView = ::kMapView;
    static constexpr int kTraceView = ::kTraceView;
    static constexpr int kZoneIcons = ::kZoneIcons;
    static constexpr int kZoneTrace = ::kZoneTrace;

    EventMapPage(ui::Window* parent, EventViewHost& host);
    ~EventMapPage() override;

    bool OnInitDialog() override;
    bool DestroyWindow() override;

    // ---- Slots and verdicts ----
    // Asks first when results would be lost, then switches between the single-mode and the
    // multimode pair of the four-wavelength module and empties every result. Refused while a
    // test runs.
    void ResetForNewTest();
    // Analyses the slot's trace with its own wavelength and spacing, then judges its events.
    void AnalyseTrace(int slot);
    // Judges the slot's events again and fills its summary.
    void RefreshVerdicts(int slot);
    // Every slot judged again (the pass thresholds changed), the shown slot last.
    void RefreshAllVerdicts();
    void ClassifyEvents(int slot);
    int CheckFibreEnd(int position, int slot) const;
    int CheckLightPresent(int slot) const;
    // Metres per sample of a slot: a loaded file's own spacing, else that of its wavelength.
    double SlotSpacing(int slot) const;

    // ---- What the main window does with the page ----
    // (Re-)entry: the icons of the first slot, scrolled to its first event.
    void ShowFirstSlotIcons();
    // A test starts: one empty slot per wavelength code, the rest unused, full view.
    void PrepareForTest(std::span<const uint16_t> wavelengthCodes);
    // The test finished the slot's wavelength (its trace has been analysed).
    void FinishTestSlot(int slot);
    // The test moved on to the slot's wavelength: it becomes the one shown.
    void FollowTestSlot(int slot);
    // Shows a slot (tap on its row, OK key): its first event selected, its events judged; while
    // a test runs nothing is analysed.
    void SelectSlot(int slot);
    // OK: the next slot of the test when there is more than one.
    void NextSlot();

    // ---- Keys ----
    // The arrows step the selected event, or zoom the trace view when its graph was tapped last.
    void ArrowKey(MapArrow arrow);
    void PrevEvent();
    void NextEvent();
    void ZoomInHorizontal();
    void ZoomOutHorizontal();
    void RestoreFullView();
    void ZoomInVertical();
    void ZoomOutVertical();
    void SwitchActiveCursor();
    // Cursor 0 (A) or 1 (B) onto a sample, the window following; A stays at or before B.
    void MoveCursorTo(int cursor, int sample);

    EventMapRects Rects() const;

protected:
    void DrawPage(gfx::DC& dc) override;
    void OnLButtonDown(ui::UINT flags, ui::Point point) override;

private:
    void ResetSelection();
    void AnalyseSlotEvents(int slot);
    void FillSummary(int slot);
    BendReference BendReferenceFor(int slot) const;
    SlotToJudge JudgeInput(int slot) const;
    void FillSlotsFromModule(uint16_t mask);
    void SelectEvent(int event, bool iconsFollow);
    void ShowSelectedEventInTable();
    void TapIconStrip(const EventMapRects& r, ui::Point p);
    void TapGraph(const EventMapRects& r, ui::Point p);
    void TapTable(const EventMapRects& r, ui::Point p);
    void TapMapBand(const EventMapRects& r, ui::Point p);
    void ShowFault(ViewFault fault, const char* columnText, bool zoomOut);
    void RepaintRect(const gfx::Rect& rect);
    void RegisterDump();

    EventViewHost& host_;
    EventMapPainter painter_;
};
