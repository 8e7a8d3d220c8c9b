#pragma once

#include "app/InstrumentPage.h"

// The modal calibration entry: shows the table entry of `CalibrationKind` and returns the
// value typed for it.
class CalibrationEntryDialog : public InstrumentPage {
public:
    static constexpr ui::Rect kBoxRect = ui::Rect::FromSize(213, 275, 325, 185);

    explicit CalibrationEntryDialog(ui::Window* parent);

    void PressOk();
    void PressCancel();
    // Re-texts the box for the kind the marker key moved to.
    void ShowEntryForKind();

    double EnteredValue = 0;
};
