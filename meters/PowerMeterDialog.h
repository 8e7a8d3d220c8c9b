#pragma once

#include "app/InstrumentPage.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Static.h"

// The power-meter page (template 110): the reading, and the average-count and range choices
// the settings keys show under it.
class PowerMeterDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 110;
    static constexpr int kRangeLabelId = 1037;
    static constexpr int kAverageLabelId = 1038;
    static constexpr int kRangeListId = 1039;
    static constexpr int kAverageListId = 1040;

    explicit PowerMeterDialog(ui::Window* parent);

    ui::ComboBox AverageList;
    ui::ComboBox RangeList;
    ui::Static AverageLabel;
    ui::Static RangeLabel;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
};
