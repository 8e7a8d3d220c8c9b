#pragma once

#include "app/InstrumentPage.h"

// The help page (template 116).
class HelpDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 116;

    explicit HelpDialog(ui::Window* parent);
};
