#pragma once

#include "app/ImageButton.h"
#include "app/InstrumentPage.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FittedCaptions.h"
#include "platform/ui/Static.h"
#include "settings/ParameterRules.h"
#include "settings/SettingsDump.h"
#include "settings/TestSettingsRules.h"

#include <array>

class SettingsHost;

// The OTDR test settings page (template 111) of the OTDR and event-map modes, created once at
// start-up and shown on the settings screens. Eleven row buttons on the left; on the right the
// page of the current row. The main window's keys move the row and the focused item and act
// on it; OK applies the controls to the test parameters, Cancel leaves them.
class TestSettingsDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 111;
    static constexpr int kRowCount = kSettingsRowCount;
    // The row buttons, row 0..10.
    static constexpr std::array<int, kRowCount> kRowButtonIds = {1144, 1145, 1146, 1147, 1148, 1149,
                                                                 1150, 1151, 1131, 1132, 1133};
    static constexpr std::array<int, kModuleSlotCount> kSlotBoxIds = {1152, 1153, 1154, 1155};
    static constexpr int kCombinedBoxId = 1159;
    static constexpr std::array<int, 3> kModeRadioIds = {1156, 1157, 1158};
    static constexpr int kPonBoxId = 1201;
    static constexpr int kUnitListId = 1175;
    static constexpr int kRangeListId = 1178;
    static constexpr int kAttenuationListId = 1191;
    static constexpr int kSlopeListId = 1194;
    static constexpr std::array<int, kPulseIndexCount> kPulseRadioIds = {
        1179, 1180, 1181, 1182, 1183, 1184, 1185, 1186,
        1187, 1192, 1195, 1196, 1197, 1198, 1199, 1200};
    static constexpr int kLockBoxId = 1188;
    static constexpr int kHelpNoteId = 1143;
    static constexpr int kRowArrowId = 1189;
    static constexpr int kFocusMarkerId = 1254;
    static constexpr int kOptionLabelId = 1172;
    // The edits of the rows the main window writes: group index, helix factor, event loss,
    // return-loss and end-loss thresholds.
    static constexpr std::array<int, 5> kThresholdEditIds = {1043, 1044, 1045, 1046, 1047};

    TestSettingsDialog(ui::Window* parent, SettingsHost& host);

    bool OnInitDialog() override;
    bool DestroyWindow() override;

    // Reads every control into the test parameters, with their range checks.
    void ApplyToParameters();
    // Sets every control from the test parameters.
    void LoadFromParameters();
    void SetLanguageTexts(int uiLanguage);
    void ShowPage();
    void PlaceFocusMarker(int row, int subItem);
    // Re-texts one row button from its controls.
    void UpdateRowText(int row);

    // ---- For the main window's keys ----
    // Right or Enter on a row button: its first item takes the focus.
    void EnterField();
    // Up and down on an item: the next item of the row.
    void StepSubItem(int step);
    // Enter on an item: the item's action, as a tap on it.
    void RunKeyAction();

    // ---- The controls' handlers, also run by the key actions ----
    void OnSlotClicked(int slot);
    void OnCombinedClicked();
    void OnModeClicked(uint16_t mode);
    void OnPonClicked();
    void OnRangeChanged();
    void OnUnitChanged();
    void OnPulseClicked(int pulse);
    void OnLockClicked();
    // Opens the keypad for one of the numeric edits.
    void OpenEntry(int editId);

    // The list contents and the pulse radios for the boxes, range and mode shown.
    void FillRangeList(uint16_t mask, uint16_t unit);
    void BuildPulseRangeTable(bool pon);
    void EnablePulsesForRange(uint16_t mask, int range, uint16_t mode);

    // The controls as the apply reads them.
    TestSettingsControls ReadControls() const;
    std::string RowText(int row) const;
    // True for the event-map mode's settings screen; set by the main window before it loads
    // the page.
    bool EventMapMode = false;

    // Reset to 0 by the main window when it opens the page.
    int StateFlag = 0; // 1 while an item of a row has the focus
    int CurrentRow = 0;
    int CurrentSubItem = 0;
    PulseRangeRows PulseRangeTable{};

    std::array<ui::Edit, 5> ThresholdEdits;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    void DrawPage(gfx::DC& dc) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;
    bool PreTranslateMessage(ui::MSG* msg) override;

private:
    struct OpenValues {
        uint16_t wavelengthCode = 0;
        uint16_t wavelengthMask = 1;
        uint16_t measureMode = 2;
        uint16_t rangeIndex = 4;
        uint16_t pulseIndex = 6;
        uint16_t attenuationIndex = 3;
        uint32_t ponMode = 0;
    };

    void BindHandlers();
    void CreateLook();
    void TakeFocus(int subItem);
    void SetWavelengthLabels();
    // The boxes and radios whose caption is too wide in the page's face draw smaller.
    void FitButtonCaptions(int language);
    SlotBoxes Boxes() const;
    void ShowBoxes(const SlotBoxes& boxes);
    void ShowWavelengthClick(const SlotClick& click);
    uint16_t CheckedMode() const;
    int CheckedPulse() const;
    void CheckPulse(int pulse);
    void CheckMode(uint16_t mode);
    void ShowAveragingFor(uint16_t mode);
    void ShowGroupIndexOf(int slot);
    void ApplyMode(uint16_t mode);
    void LayOutPulsePage();
    RowItems Items() const;
    PulseLimits CurrentPulseLimits() const;
    int PulseMin() const;
    ui::Edit* EditOf(int editId);
    void ShowEngineeringCode(int editId, bool ok);

    SettingsHost& host_;
    PageDump dump_;
    OpenValues atOpen_;
    bool entryOpen_ = false;

    std::array<ImageButton, kRowCount> rowButtons_;
    std::array<ui::Button, kModuleSlotCount> slots_;
    ui::Button combined_;
    std::array<ui::Button, 3> modes_;
    ui::Button pon_;
    ui::ComboBox units_;
    ui::ComboBox ranges_;
    ui::ComboBox attenuations_;
    ui::ComboBox slopes_;
    std::array<ui::Button, kPulseIndexCount> pulses_;
    ui::Button lock_;
    ui::Edit averaging_;
    ui::Edit bias_;
    ui::Edit offset_;
    ui::Static helpNote_;
    ui::Static rowArrow_;
    ui::Static marker_;
    gfx::ImageList rowImages_;
    gfx::Bitmap arrowBitmap_;
    gfx::Bitmap markerBitmap_;
    gfx::Font chineseFont_;
    gfx::Font latinFont_;
    gfx::Font latinMidFont_;
    gfx::Font latinLargeFont_;
    gfx::Font rowChineseFont_;
    gfx::Font rowLatinFont_;
    ui::FittedCaptions fitted_;
};
