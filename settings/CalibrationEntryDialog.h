#pragma once

#include "app/InstrumentPage.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FittedCaptions.h"
#include "platform/ui/Static.h"
#include "settings/CalibrationEntryKeys.h"
#include "settings/SettingsDump.h"

#include <array>
#include <cstdint>
#include <string>

// The modal calibration entry (template 109): shows the table entry of `CalibrationKind`, lets
// it be typed with the box's own keys and returns the value on OK. The main window opens it,
// routes OK, Back and the marker key to it and stores the value by kind.
//
// Two layouts: the power-meter kinds 7 and 8 (with the reference and wavelength buttons) and
// the OTDR kinds 0..2. The marker key moves the kind only within its group, so the layout
// chosen at opening stays right.
class CalibrationEntryDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 109;
    static constexpr int kValueEditId = 1023;
    static constexpr int kPromptId = 1042;
    static constexpr int kSpareStaticId = 1022;
    static constexpr int kFirstKeyId = 1024; // + key code, up to 1038 "Del"
    static constexpr int kReferenceButtonId = 1292;
    static constexpr int kWavelengthButtonId = 1293;

    explicit CalibrationEntryDialog(ui::Window* parent);

    // The hardware keys' twins: OK parses the value (and stays open on a text that is not a
    // number), Cancel closes.
    void PressOk();
    void PressCancel();
    // Prompt, captions and stored value of `CalibrationKind`, the whole value selected.
    void ShowEntryForKind();
    // Key `code` of the box's keys (as a tap on it does).
    void PressKey(int code);

    bool PreTranslateMessage(ui::MSG* msg) override;
    bool DestroyWindow() override;
    void OnOK() override { PressOk(); }
    void OnCancel() override { PressCancel(); }

    // ---- The power-meter side (kinds 7 and 8) ----
    // The power-meter wavelength index and gain range the entry belongs to, the reference
    // calibration (button 1292) and the wavelength switch (button 1293). The power meter
    // provides them (CalibrationEntryMeter.cpp); the main window stores an OK value at the
    // same index and range.
    uint16_t MeterWavelengthIndex() const;
    uint16_t MeterGainRange() const;
    void OnReferenceCalibrate();
    void OnSwitchWavelength();

    // The value OK took from the edit; what the main window stores.
    double EnteredValue = 0;
    ui::Edit ValueEdit;
    ui::Edit Prompt;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    bool OnInitDialog() override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;

private:
    bool MeterKinds() const;
    void LayOut();
    void ShowMeterCaptions();
    // The stored entry of the kind, or nothing for a kind without a table.
    bool StoredValue(double* value) const;

    PageDump dump_;
    ui::Static spare_;
    std::array<ui::Button, kCalibrationKeyCount> keys_;
    ui::Button reference_;
    ui::Button wavelength_;
    gfx::Font font_;
    ui::FittedCaptions fitted_;
};

// The prompt line of a kind in a language; "Not have the adjust value" for a kind without a
// table.
std::string CalibrationPrompt(int kind, int language);
// The reference level of the power-meter kinds at a power-meter wavelength (dBm).
double CalibrationReferenceLevel(uint16_t opmWavelengthIndex);
