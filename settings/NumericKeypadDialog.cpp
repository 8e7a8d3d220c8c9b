/*
 * Runs the modal number pad, from placing its controls to handing back the typed value. A tap goes
 * through OnKey to ProcessKey, which edits the text, and then to HighlightKey, which marks the
 * key. One key code indexes the control ids, the captions, the places and the button objects, so
 * these must stay in the same order. OK and Cancel get no mapping to OnKey here; they end the box
 * through PressOk and PressCancel. The kind and the start text are read from globals, so both must
 * be set before the box opens.
 */
#include "settings/NumericKeypadDialog.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VirtualKeys.h"
#include "settings/EditKeyPress.h"

#include <ostream>

namespace {

using ui::Rect;

constexpr gfx::COLORREF kWhite = gfx::RGB(255, 255, 255);
constexpr gfx::COLORREF kBlack = gfx::RGB(0, 0, 0);
constexpr int kKeyHeight = 30;
constexpr int kKeyWidth = 42;
constexpr std::array<int, 6> kColumns = {10, 62, 114, 166, 218, 270};
constexpr int kSpanishIndex = 2;

// Key places by code: two rows of six, then the arrows, BackSpace, OK and Cancel.
Rect KeyRect(int code, bool narrowBottomRow) {
    // Codes 0 to 5 index the columns directly, so code 2 lands at x 114.
    if (code < 6) {
        return Rect::FromSize(kColumns[static_cast<size_t>(code)], 59, kKeyWidth, kKeyHeight);
    }
    switch (code) {
    case kKeypadLeft:
        return Rect::FromSize(10, 143, kKeyWidth, kKeyHeight);
    case kKeypadRight:
        return Rect::FromSize(62, 143, kKeyWidth, kKeyHeight);
    case kKeypadDel:
        return Rect::FromSize(270, 101, kKeyWidth, kKeyHeight);
    case kKeypadBackSpace:
        // Both variants keep gaps of 10 and end at x 312. With narrowBottomRow BackSpace ends at
        // 178 and OK spans 188 to 245; otherwise BackSpace ends at 208 and OK spans 218 to 260.
        return Rect::FromSize(114, 143, narrowBottomRow ? 64 : 94, kKeyHeight);
    case kKeypadOk:
        return narrowBottomRow ? Rect::FromSize(188, 143, 57, kKeyHeight)
                               : Rect::FromSize(218, 143, kKeyWidth, kKeyHeight);
    case kKeypadCancel:
        return narrowBottomRow ? Rect::FromSize(255, 143, 57, kKeyHeight)
                               : Rect::FromSize(270, 143, kKeyWidth, kKeyHeight);
    default: // "7" .. "0" and the point on the second row
        // Code 6 maps to x 10 and code 10 to x 218; the sixth column of this row belongs to Del.
        // The index is not checked, so a new code past this row needs its own case.
        return Rect::FromSize(kColumns[static_cast<size_t>(code - 6)], 101, kKeyWidth, kKeyHeight);
    }
}

// The place at 0, 0 is provisional. LayoutKeys moves the key once the language is known at run
// time.
constexpr ui::ControlSpec Key(int code) {
    return {ui::ControlKind::Button,
            static_cast<ui::UINT>(kKeypadKeyIds[static_cast<size_t>(code)]),
            Rect::FromSize(0, 0, kKeyWidth, kKeyHeight), ui::WS_VISIBLE | ui::BS_PUSHBUTTON,
            kKeypadKeyCaptions[static_cast<size_t>(code)]};
}

// The keys in code order over the edit, the range text and the prompt frame.
constexpr auto kControls = [] {
    // The three extra entries are the edit, the range text and the frame. Adding a control means
    // raising this size, and writing past it fails at compile time because the table is constexpr.
    std::array<ui::ControlSpec, kKeypadKeyCount + 3> c{};
    size_t n = 0;
    for (int code = 0; code < kKeypadKeyCount; ++code) {
        c[n++] = Key(code);
    }
    c[n++] = {ui::ControlKind::Edit, NumericKeypadDialog::kValueEditId,
              Rect::FromSize(16, 23, 88, 26), ui::WS_VISIBLE | ui::WS_BORDER | ui::ES_AUTOHSCROLL};
    c[n++] = {ui::ControlKind::Static, NumericKeypadDialog::kRangeTextId,
              Rect::FromSize(112, 28, 205, 20), ui::WS_VISIBLE | ui::SS_LEFT, "数值范围在[0,1000]"};
    c[n++] = {ui::ControlKind::Button, NumericKeypadDialog::kPromptFrameId,
              Rect::FromSize(4, 0, 318, 181), ui::WS_VISIBLE | ui::BS_GROUPBOX, "请输入数值："};
    return c;
}();

const ui::DialogTemplate kLayout{NumericKeypadDialog::kBoxRect, ui::WS_POPUP, kControls};

} // namespace

NumericKeypadDialog::NumericKeypadDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kWhite) {
    // Each handler captures its own copy of the code, so it does not depend on the loop variable.
    for (int code = 0; code < kKeypadOk; ++code) {
        MapClicked(static_cast<ui::UINT>(kKeypadKeyIds[static_cast<size_t>(code)]),
                   [this, code] { OnKey(code); });
    }
}

void NumericKeypadDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kValueEditId, ValueEdit);
    ui::DDX_Control(dx, kPromptFrameId, frame_);
    ui::DDX_Control(dx, kRangeTextId, range_);
    for (int code = 0; code < kKeypadKeyCount; ++code) {
        ui::DDX_Control(dx, kKeypadKeyIds[static_cast<size_t>(code)],
                        keys_[static_cast<size_t>(code)]);
    }
}

bool NumericKeypadDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    ValueEdit.SetFocus();
    MoveWindow(kBoxRect);
    LayoutKeys();
    SetPromptTexts();
    dump_.Start("keypad", [this](std::ostream& out) {
        out << "page keypad kind " << KeypadKind << " text " << Quoted(ValueEdit.GetWindowText())
            << " last_key " << LastKey << "\n";
    });
    // By the Win32 dialog convention, false tells the dialog that the focus is already set, which
    // keeps it on the edit.
    return false;
}

bool NumericKeypadDialog::DestroyWindow() {
    // The dump callback reads ValueEdit, so it has to stop before the window goes away.
    dump_.Stop();
    return InstrumentPage::DestroyWindow();
}

void NumericKeypadDialog::LayoutKeys() {
    const bool narrow = UiLanguage == 2 && ResourceLanguageIndex == kSpanishIndex;
    for (int code = 0; code < kKeypadKeyCount; ++code) {
        keys_[static_cast<size_t>(code)].MoveWindow(KeyRect(code, narrow));
    }
}

void NumericKeypadDialog::SetPromptTexts() {
    keys_[kKeypadOk].SetWindowText(LanguageText("确定", "OK", 44));
    keys_[kKeypadCancel].SetWindowText(LanguageText("取消", "Cancel", 45));
    ValueEdit.SetWindowText(KeypadValueText);
    const int end = ValueEdit.GetWindowTextLength();
    // An empty selection at the end puts the caret after the start text, so the first key
    // continues the number: with "1.5" the caret is at 3.
    ValueEdit.SetSel(end, end);
    const KeypadKindInfo* kind = KeypadKindFor(KeypadKind);
    // An unknown kind keeps the template's prompt and range text and the current digit and length
    // limits, but its captions are still fitted.
    if (kind == nullptr) {
        FitCaptions();
        return;
    }
    DecimalDigits = kind->integer ? 0 : 5;
    LengthLimit = kind->lengthLimit;
    frame_.SetWindowText(KeypadPrompt(KeypadKind, UiLanguage));
    range_.SetWindowText(KeypadRangeText(KeypadKind, UiLanguage));
    // Fitting comes last because it depends on the final caption texts.
    FitCaptions();
}

void NumericKeypadDialog::FitCaptions() {
    // The box draws in the controls' default face; "Cancel" and the longer prompts are too
    // wide for their key and frame in it.
    const ui::Font& face = *ui::DefaultFont();
    for (ui::Button& key : keys_) {
        fitted_.Fit(key, face);
    }
    fitted_.Fit(frame_, face);
}

void NumericKeypadDialog::OnKey(int code) {
    LastKey = code;
    ProcessKey(code);
    HighlightKey(code);
}

void NumericKeypadDialog::ProcessKey(int code) {
    // Tapping a button takes the focus from the edit, so it is given back before the text is
    // handled.
    ValueEdit.SetFocus();
    if (code == kKeypadOk) {
        // OK only converts the text here; closing the box is left to PressOk.
        EnteredValue = KeypadValue(ValueEdit.GetWindowText(), KeypadKind);
        return;
    }
    PressOnEdit(ValueEdit,
                [code](const TextEditState& s) { return ProcessKeypadKey(s, code, KeypadKind); });
}

// The key used last stays shown pressed.
void NumericKeypadDialog::HighlightKey(int code) {
    // A code outside the pad shows key 0 as pressed.
    const int shown = code >= 0 && code < kKeypadKeyCount ? code : 0;
    for (int k = 0; k < kKeypadKeyCount; ++k) {
        keys_[static_cast<size_t>(k)].SetState(k == shown);
    }
}

void NumericKeypadDialog::PressOk() {
    // With an empty text the box stays open, and LastKey and EnteredValue keep their values.
    if (ValueEdit.GetWindowText().empty()) {
        return;
    }
    LastKey = kKeypadOk;
    ProcessKey(kKeypadOk);
    HighlightKey(kKeypadOk);
    // The box ends last, so EnteredValue is already set when the caller continues.
    EndDialog(ui::IDOK);
}

void NumericKeypadDialog::PressCancel() {
    // EnteredValue is not touched, so the caller must go by the dialog result and not by the
    // value.
    LastKey = kKeypadCancel;
    HighlightKey(kKeypadCancel);
    EndDialog(ui::IDCANCEL);
}

// Every key stops here; OK and Back first go to the main window's filter, which answers the
// box on their release.
bool NumericKeypadDialog::PreTranslateMessage(ui::MSG* msg) {
    return PassKeysToMainWindow(
        msg, [](ui::UINT key) { return key == ui::kKeyOk || key == ui::kKeyBack; });
}

gfx::Brush NumericKeypadDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    // The base runs first so that the colours set below are the ones that remain; its brush is
    // dropped for the white one.
    InstrumentPage::OnCtlColor(dc, control, ctlColor);
    if (control != nullptr && control->GetDlgCtrlID() == kRangeTextId) {
        dc->SetTextColor(kBlack);
        dc->SetBkMode(gfx::TRANSPARENT);
    }
    return WhiteBrush.HasHandle() ? WhiteBrush.Get() : gfx::Brush(kWhite);
}
