#pragma once

#include "app/InstrumentPage.h"

// The device information page (template 115).
class DeviceInfoDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 115;

    explicit DeviceInfoDialog(ui::Window* parent);
};
