#pragma once

#include "app/InstrumentPage.h"
#include "platform/ui/Edit.h"

// The modal numeric keypad: the caller sets `KeypadKind` and `KeypadValueText`, runs it and on
// OK reads `EnteredValue`, checking the range itself.
class NumericKeypadDialog : public InstrumentPage {
public:
    static constexpr int kValueEditId = 1042;
    static constexpr ui::Rect kBoxRect = ui::Rect::FromSize(213, 275, 325, 185);

    explicit NumericKeypadDialog(ui::Window* parent);

    // The hardware OK and Back keys' twins of the box's own buttons.
    void PressOk();
    void PressCancel();

    double EnteredValue = 0;
    ui::Edit ValueEdit;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    bool OnInitDialog() override;
};
