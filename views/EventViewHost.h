#pragma once

#include "files/LoadedTraceRecord.h"

#include <cstdint>

class TraceAnalyzer;
class TraceDisplayModel;

// What the event pages (the event map, the event list and the add / change event dialog) need
// of the main window. MainDialog's view host implements it; tests pass a fake. The pages call
// these operations rather than posting their own button ids, which the main window's buttons
// also use.
class EventViewHost {
public:
    virtual ~EventViewHost() = default;

    // The numbered message box, modal; returns its answer (ui::IDOK or ui::IDCANCEL).
    virtual int AskMessage(uint32_t messageId) = 0;
    // `MainDialog::ConfirmPage` and `MainDialog::GoBack`: OK and Cancel of the event dialog.
    virtual void ConfirmPage() = 0;
    virtual void GoBack() = 0;
    // A test is busy (`TestRunning`, or an automatic test past its start).
    virtual bool TestBusy() const = 0;

    // The OTDR screen's trace graph: its cursors and window (null while there is none), and
    // `MainDialog::PlaceCursor` for one of its cursors followed by its repaint.
    virtual TraceDisplayModel* TraceGraphModel() = 0;
    virtual void PlaceTraceCursor(int cursor, int sample) = 0;
    // Metres per sample of the trace shown on the OTDR screen.
    virtual double ShownTraceSpacing() const = 0;

    // The analysis engine (null before the start-up made it).
    virtual TraceAnalyzer* AnalysisEngine() = 0;
    // The last trace-file load, and whether its own sample spacings count (a standard file).
    virtual const LoadedTraceRecord& LoadedFile() const = 0;
    virtual bool LoadedSpacingCounts() const = 0;
    // The event map's traces changed: the main window repaints its preview of them.
    virtual void RefreshTracePreview() = 0;
};
