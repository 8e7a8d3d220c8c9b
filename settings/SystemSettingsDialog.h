#pragma once

#include "app/InstrumentPage.h"

// The system settings page (template 114): date and time, language, backlight, power-off and
// network addresses.
class SystemSettingsDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 114;

    explicit SystemSettingsDialog(ui::Window* parent);

    // The language chosen on the page, read by the main window on Cancel.
    int ChosenLanguage = 0;

protected:
    bool OnInitDialog() override;
};
