#pragma once

#include "meters/MeterDump.h"
#include "meters/MeterPage.h"
#include "meters/PowerMeterRules.h"
#include "platform/gfx/Font.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Static.h"

#include <array>
#include <string>

// The power-meter page (template 110): the wavelength, the reference and the reading as
// absolute, relative and linear power, the zero's progress bar, and the average-count and
// range choices the settings keys show under it. The main window's commands and its timer set
// the texts; the page lays them out, colours them and keeps the choices.
class PowerMeterDialog : public MeterPage {
public:
    static constexpr int kTemplateId = 110;
    static constexpr int kTitleId = 1028;
    static constexpr int kWavelengthLabelId = 1026;
    static constexpr int kWavelengthId = 1027;
    static constexpr int kNmId = 1041;
    static constexpr int kReferenceLabelId = 1035;
    static constexpr int kReferenceId = 1036;
    static constexpr int kAbsoluteLabelId = 1237;
    static constexpr int kAbsoluteId = 1129;
    static constexpr int kAbsoluteUnitId = 1030;
    static constexpr int kRelativeLabelId = 1238;
    static constexpr int kRelativeId = 1031;
    static constexpr int kRelativeUnitId = 1033;
    static constexpr int kLinearLabelId = 1239;
    static constexpr int kLinearId = 1032;
    static constexpr int kLinearUnitId = 1034;
    static constexpr int kRangeLabelId = 1037;
    static constexpr int kAverageLabelId = 1038;
    static constexpr int kRangeListId = 1039;
    static constexpr int kAverageListId = 1040;
    static constexpr int kProgressId = 1029;
    static constexpr int kTextCount = 17;

    explicit PowerMeterDialog(ui::Window* parent);

    bool OnInitDialog() override;

    void SetCaptions();
    // The wavelength of `OpmWavelengthIndex` and its reference.
    void ShowWavelength();
    void ShowReading(const OpmTexts& texts);

    ui::ComboBox AverageList;
    ui::ComboBox RangeList;
    ui::Static AverageLabel;
    ui::Static RangeLabel;
    ui::ProgressBar Progress;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;

private:
    void FillChoices();
    void RegisterDump();

    std::array<ui::Static, kTextCount - 2> texts_;
    gfx::Font choiceFont_;
    PageDumpLines dump_;
};
