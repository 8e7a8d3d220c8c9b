#pragma once

#include "app/InstrumentPage.h"
#include "platform/ui/Edit.h"

#include <array>

// The OTDR test settings page (template 111), created once at start-up and shown on the
// settings screens.
class TestSettingsDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 111;
    static constexpr int kRowCount = 11;
    // The edits of the rows the main window writes: group index, helix factor, event loss,
    // return-loss and end-loss thresholds.
    static constexpr std::array<int, 5> kThresholdEditIds = {1043, 1044, 1045, 1046, 1047};

    explicit TestSettingsDialog(ui::Window* parent);

    // Reads every control into the test parameters, with their range checks.
    void ApplyToParameters();
    // Sets every control from the test parameters.
    void LoadFromParameters();
    void SetLanguageTexts(int uiLanguage);
    void ShowPage();
    void PlaceFocusMarker(int row, int subItem);
    // Re-texts one of the rows 5..9 from its edit.
    void UpdateRowText(int row);

    // Reset to 0 by the main window when it opens the page.
    int StateFlag = 0; // 1 while an item of a row has the focus
    int CurrentRow = 0;
    int CurrentSubItem = 0;

    std::array<ui::Edit, 5> ThresholdEdits;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
};
