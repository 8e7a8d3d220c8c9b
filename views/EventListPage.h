#pragma once

#include "app/InstrumentPage.h"

// The event list under the trace (template 103): the events of the current trace with the
// test-parameter texts above them.
class EventListPage : public InstrumentPage {
public:
    static constexpr int kTemplateId = 103;
    static constexpr ui::Rect kPageRect = ui::Rect::FromSize(0, 350, 540, 130);

    explicit EventListPage(ui::Window* parent);

    // Shows (1) or hides (0) the test-parameter texts above the list.
    void ShowParameterTexts(int show);
    // Fills the rows with the events of the current trace.
    void FillEventList();

    // The selected row, read by the main window to change or delete that event.
    int SelectedRow = 0;
    int ParameterTextsShown = 1;
};
