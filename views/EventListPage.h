#pragma once

#include "app/InstrumentPage.h"
#include "app/SkinListCtrl.h"
#include "platform/gfx/Font.h"
#include "platform/ui/FittedCaptions.h"
#include "platform/ui/Static.h"

#include <array>
#include <string>

class EventViewHost;

// The event list under the trace (template 103) on the event-analysis screen: the test
// parameters of the shown trace in one line and its events in a seven-column list; a tap on a
// row puts the trace graph's active cursor on that event. While an automatic test runs it
// shows the test's progress instead. It lies over the information bar at (0, 350).
class EventListPage : public InstrumentPage {
public:
    static constexpr int kTemplateId = 103;
    static constexpr ui::Rect kPageRect = ui::Rect::FromSize(0, 350, 540, 130);
    static constexpr ui::UINT kListId = 1025;
    // Label and value statics of the top line: wavelength, range, pulse, index of refraction.
    static constexpr std::array<ui::UINT, 4> kLabelIds = {1026, 1030, 1032, 1034};
    static constexpr std::array<ui::UINT, 4> kValueIds = {1027, 1031, 1033, 1035};
    static constexpr std::array<ui::UINT, 2> kModeIds = {1036, 1037}; // never shown
    static constexpr int kColumnCount = 7;

    EventListPage(ui::Window* parent, EventViewHost& host);
    ~EventListPage() override;

    bool OnInitDialog() override;
    bool DestroyWindow() override;

    // Labels, columns and the top line's places for the language and the distance unit.
    void SetCaptions();
    // Shows (1) or hides (0) the test-parameter texts and the list together.
    void ShowParameterTexts(int show);
    // The parameter texts and one row per event of the shown trace; the first event selected,
    // or the last one while cursor B is active.
    void FillEventList();
    // Row tap: the active cursor onto that event.
    void OnEventClick();
    // Selects and shows one row; the selected row the main window changes and deletes.
    void SelectRow(int row);

    // The selected row, read by the main window to change or delete that event.
    int SelectedRow = 0;
    int ParameterTextsShown = 1;

    // The texts of the top line's values for the current settings (wavelength, range, pulse,
    // index of refraction).
    static std::array<std::string, 4> ParameterTexts();
    // The range value as the list shows it, by unit.
    static std::string RangeText(uint16_t rangeIndex, uint16_t unit);

    SkinListCtrl& List() { return list_; }

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    void DrawPage(gfx::DC& dc) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;

private:
    bool AutomaticTestRuns() const;
    void DrawTestProgress(gfx::DC& dc, const ui::Rect& client) const;
    void RegisterDump();

    EventViewHost& host_;
    SkinListCtrl list_;
    std::array<ui::Static, 4> labels_;
    std::array<ui::Static, 4> values_;
    gfx::Font textFont_;
    gfx::Font listFont_;
    ui::FittedCaptions fitted_;
};
