#pragma once

#include "app/InstrumentPage.h"

#include <cstdint>

// The add / change event panel under the trace (template 180).
class EventEditDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 180;
    static constexpr ui::Rect kPageRect = ui::Rect::FromSize(0, 320, 540, 160);
    static constexpr int kAddMode = 0;
    static constexpr int kChangeMode = 1;

    explicit EventEditDialog(ui::Window* parent);

    void SetCaptions(int uiLanguage);
    // The sample the new event would take (the active cursor's).
    void ShowNewPosition(int sample);
    void ShowEventValues();

    int Mode = kAddMode; // set by the main window before the calls above
    int EventRow = 0;    // the event to change in change mode
    int NewPosition = 0;
};
