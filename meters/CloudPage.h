#pragma once

#include "app/InstrumentPage.h"

// The cloud page (template 183): the layout of a device-connection and upload browser.
class CloudPage : public InstrumentPage {
public:
    static constexpr int kTemplateId = 183;

    explicit CloudPage(ui::Window* parent);
};
