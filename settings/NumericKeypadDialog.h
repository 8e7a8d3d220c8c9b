#pragma once

#include "app/InstrumentPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FittedCaptions.h"
#include "platform/ui/Static.h"
#include "settings/KeypadKeys.h"
#include "settings/SettingsDump.h"

#include <array>

// The modal numeric keypad: the caller sets `KeypadKind` and `KeypadValueText`, runs it and on
// OK reads `EnteredValue`, checking the range itself. The text changes only through the pad's
// keys; the main window routes the hardware OK and Back keys to PressOk and PressCancel.
class NumericKeypadDialog : public InstrumentPage {
public:
    static constexpr int kValueEditId = 1042;
    static constexpr int kPromptFrameId = 1160;
    static constexpr int kRangeTextId = 1162;
    static constexpr ui::Rect kBoxRect = ui::Rect::FromSize(213, 275, 325, 185);

    explicit NumericKeypadDialog(ui::Window* parent);

    // The hardware OK and Back keys' twins of the box's own buttons. OK does nothing while the
    // text is empty.
    void PressOk();
    void PressCancel();
    void OnOK() override { PressOk(); }
    void OnCancel() override { PressCancel(); }
    // A key of the pad by its code (as a tap on it does).
    void OnKey(int code);
    void ProcessKey(int code);
    void HighlightKey(int code);

    bool PreTranslateMessage(ui::MSG* msg) override;
    bool DestroyWindow() override;

    double EnteredValue = 0;
    int DecimalDigits = 5;
    int LengthLimit = 7;
    int LastKey = 0;
    ui::Edit ValueEdit;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    bool OnInitDialog() override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;

private:
    void LayoutKeys();
    void SetPromptTexts();
    // Captions too wide for their key or frame draw in a smaller face.
    void FitCaptions();

    PageDump dump_;
    std::array<ui::Button, kKeypadKeyCount> keys_;
    ui::Button frame_;
    ui::Static range_;
    ui::FittedCaptions fitted_;
};
