#include "analysis/EventTable.h"
#include "app/EventMapSummary.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/MainDialog.h"
#include "app/ScreenCodes.h"
#include "settings/TestParameters.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"

namespace {

constexpr int kEventListButtonId = 1026;
constexpr int kAnalyseAgain = 1;
constexpr int kFromCommand = 2;

int CurrentEventCount() {
    return IsTraceSlot(CurrentTrace) ? EventTable.EventCount[CurrentTrace] : 0;
}

bool Visible(const ui::Window* page) {
    return page != nullptr && page->IsCreated() && page->IsWindowVisible();
}

// Column of a sample on the plot for the pane's window and zoom (32 samples per column at 1).
int32_t ColumnOf(const TraceCursorState& cursors, int sample) {
    return static_cast<int32_t>((sample - cursors.WindowStart) * cursors.HorizontalZoom * 0.03125);
}

} // namespace

void MainDialog::SetEventListCaption(bool listOpen) {
    if (ImageButton* button = SoftKey(kEventListButtonId)) {
        button->SetWindowText(listOpen ? LanguageText("显示条件", "Condition", 225)
                                       : LanguageText("事件列表", "Evt List", 208));
    }
}

void MainDialog::ShowEventAnalysis(int mode) {
    if (TestBusy()) {
        return;
    }
    if (mode >= kAnalyseAgain) {
        AnalyseCurrentTrace();
    }
    if (!Visible(TraceGraph.get())) {
        if (EventMap && IsTraceSlot(CurrentTrace)) {
            SummariseEventMapSlot(EventMap->Slots[CurrentTrace], CurrentTrace);
            EventMap->Invalidate(false);
        }
        return;
    }
    if (mode == kFromCommand) {
        ScreenCode = kScreenEventAnalysis;
        ShowSoftKeys();
        SetEventListCaption(true);
    }
    if (InfoBar) {
        InfoBar->ShowWindow(ui::SW_HIDE);
    }
    const int count = CurrentEventCount();
    if (count > 0) {
        TraceCursorState& cursors = TraceGraph->Model.Cursors;
        cursors.CursorSample[1] = EventTable.EventPosition[CurrentTrace][count - 1];
        cursors.CursorSample[0] = 0;
        cursors.CursorColumn[1] = ColumnOf(cursors, cursors.CursorSample[1]);
        cursors.CursorColumn[0] = ColumnOf(cursors, 0);
    }
    ShowEventListPanel();
}

void MainDialog::ShowEventListPanel() {
    if (!EventList) {
        auto page = std::make_unique<EventListPage>(this);
        if (!page->Create(this)) {
            return;
        }
        page->MoveWindow(EventListPage::kPageRect);
        EventList = std::move(page);
    }
    EventList->ShowWindow(ui::SW_SHOW);
    // While an automatic test runs the page shows its progress instead of the events.
    if (TestParameters.MeasureMode != kModeAutomatic || TestProgress < 0) {
        EventList->ShowParameterTexts(1);
        EventList->FillEventList();
    } else {
        EventList->ShowParameterTexts(0);
        EventList->Invalidate(false);
    }
    const int count = CurrentEventCount();
    if (count > 0 && (EventList->SelectedRow < 0 || EventList->SelectedRow >= count)) {
        EventList->SelectedRow = 0;
    }
    if (InfoBar && InfoBar->IsWindowVisible()) {
        InfoBar->ShowWindow(ui::SW_HIDE);
    }
    if (TraceGraph) {
        TraceGraph->Invalidate(false);
    }
}
