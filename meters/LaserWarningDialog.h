#pragma once

#include "app/InstrumentPage.h"

// The fault-locator page (template 118): the laser-safety notice.
class LaserWarningDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 118;

    explicit LaserWarningDialog(ui::Window* parent);
};
