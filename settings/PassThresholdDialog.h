#pragma once

#include "app/InstrumentPage.h"

// The pass criteria panel of the event map (template 182), created hidden at start-up.
class PassThresholdDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 182;
    static constexpr ui::Rect kPageRect = ui::Rect::FromSize(8, 33, 525, 304);

    explicit PassThresholdDialog(ui::Window* parent);

    void SetCaptions();

    // The values being edited (dB); the main window copies them to the globals on OK.
    float SpliceLoss = 0.2f;
    float ConnectorLoss = 1.0f;
    float BendLoss = 2.0f;
};
