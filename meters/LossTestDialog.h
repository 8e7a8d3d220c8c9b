#pragma once

#include "app/InstrumentPage.h"

#include <cstdint>

// The loss-test page (template 181): light source and power meter side by side.
class LossTestDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 181;

    explicit LossTestDialog(ui::Window* parent);

    uint16_t SourceRow = 0; // index into `ModuleWavelengths` of the source's wavelength
};
