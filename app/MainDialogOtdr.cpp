#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "settings/TestParameters.h"
#include "views/EventListPage.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"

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
    int count = IsTraceSlot(CurrentTrace) ? EventTable.EventCount[CurrentTrace] : 0;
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
