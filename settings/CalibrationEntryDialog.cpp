/*
 * Runs the box in which one calibration value is typed. CalibrationKind must be set before the box
 * opens, because it decides the font, the layout, the prompt and which stored value is shown
 * first. Key taps edit the text, and OK parses it into EnteredValue and closes the box. The
 * calibration tables are just read here; storing the new value is left to the code that opened the
 * box.
 */
#include "settings/CalibrationEntryDialog.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "platform/ce/Format.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VirtualKeys.h"
#include "settings/CalibrationTables.h"
#include "settings/EditKeyPress.h"
#include "settings/TestParameters.h"

#include <ostream>

namespace {

using ui::Rect;

constexpr gfx::COLORREF kGrey = gfx::RGB(200, 200, 200);
constexpr gfx::COLORREF kPromptText = gfx::RGB(0, 128, 0);
constexpr const char* kFace = "Arial";
constexpr int kFontWeight = 560;
constexpr int kMeterFontHeight = 18;
constexpr int kOtdrFontHeight = 19;
constexpr uint16_t kFirstMeterKind = 7;
constexpr ui::UINT kKeyMarkerAlias = 0x52;

// Where each group puts its controls, in pixels of the box.
struct BoxLayout {
    Rect window;
    Rect prompt;
    Rect value;
    // Whether the reference and wavelength buttons are shown; the OTDR kinds hide them.
    bool buttons;
};
constexpr BoxLayout kMeterLayout{Rect::FromSize(108, 30, 325, 166), Rect::FromSize(1, 1, 323, 26),
                                 Rect::FromSize(1, 30, 120, 30), true};
constexpr BoxLayout kOtdrLayout{Rect::FromSize(125, 54, 290, 220), Rect::FromSize(1, 1, 288, 26),
                                Rect::FromSize(1, 29, 288, 26), false};
constexpr Rect kReferenceRect = Rect::FromSize(130, 30, 100, 30);
constexpr Rect kWavelengthRect = Rect::FromSize(240, 30, 80, 30);

// Kinds 7 and 8: 34 x 34 keys, "1".."7" on the first row, "8".."9", "0" and the editing keys
// on the second, "Del" as a tall key at the right.
Rect MeterKeyRect(int code) {
    constexpr int kSize = 34;
    // Codes count from 0, so code 0 is "1" and code 7 starts the second row at x = 6. Del is
    // tested first because it has a place of its own: its height of 80 runs from the top of the
    // first row (74) to the bottom of the second (154).
    if (code == kCalibrationKeyDel) {
        return Rect::FromSize(286, 74, kSize, 80);
    }
    if (code < 7) {
        return Rect::FromSize(6 + 40 * code, 74, kSize, kSize);
    }
    return Rect::FromSize(6 + 40 * (code - 7), 120, kSize, kSize);
}

// The OTDR kinds: 36 x 36 keys, "1".."5", then "6".."9" and "0", then the editing keys.
Rect OtdrKeyRect(int code) {
    constexpr int kSize = 36;
    constexpr int kRows[] = {70, 122, 174};
    // Code 12 falls in the third row at column 2, so its corner is at 127, 174.
    const int row = code < 5 ? 0 : (code < 10 ? 1 : 2);
    const int column = code < 5 ? code : (code < 10 ? code - 5 : code - 10);
    return Rect::FromSize(19 + 54 * column, kRows[row], kSize, kSize);
}

// The rectangle is a placeholder; LayOut gives each key its real place. The id is the first key's
// id plus the code, a rule the constructor and DoDataExchange repeat, so the three must change
// together.
constexpr ui::ControlSpec Key(int code) {
    return {ui::ControlKind::Button,
            static_cast<ui::UINT>(CalibrationEntryDialog::kFirstKeyId + code),
            Rect::FromSize(0, 0, 36, 36), ui::WS_VISIBLE | ui::BS_PUSHBUTTON,
            kCalibrationKeyCaptions[static_cast<size_t>(code)]};
}

// The value and prompt lines, the spare static, the keys in code order, the two buttons.
constexpr auto kControls = [] {
    // The size counts three text controls, the keys and two buttons, and must match the entries
    // filled in below. The array is built at compile time, so one entry too many does not compile,
    // but one too few leaves an empty control at the end.
    std::array<ui::ControlSpec, 3 + kCalibrationKeyCount + 2> c{};
    size_t n = 0;
    c[n++] = {ui::ControlKind::Edit, CalibrationEntryDialog::kPromptId, kOtdrLayout.prompt,
              ui::WS_VISIBLE | ui::ES_READONLY};
    c[n++] = {ui::ControlKind::Edit, CalibrationEntryDialog::kValueEditId, kOtdrLayout.value,
              ui::WS_VISIBLE | ui::ES_AUTOHSCROLL};
    c[n++] = {ui::ControlKind::Static, CalibrationEntryDialog::kSpareStaticId,
              Rect::FromSize(1, 1, 10, 10), 0};
    for (int code = 0; code < kCalibrationKeyCount; ++code) {
        c[n++] = Key(code);
    }
    // These two buttons start without the visible style; LayOut shows them for the meter kinds.
    c[n++] = {ui::ControlKind::Button, CalibrationEntryDialog::kReferenceButtonId, kReferenceRect,
              ui::BS_PUSHBUTTON};
    c[n++] = {ui::ControlKind::Button, CalibrationEntryDialog::kWavelengthButtonId, kWavelengthRect,
              ui::BS_PUSHBUTTON};
    return c;
}();

// The template uses the OTDR places, and LayOut moves everything once the kind is known.
const ui::DialogTemplate kLayout{kOtdrLayout.window, ui::WS_POPUP, kControls};

// One prompt per kind, found by `kind` and not by position, so the gap between 2 and 7 is
// harmless. A kind without a row gets the general text at the end of CalibrationPrompt.
struct KindText {
    int kind;
    const char* chinese;
    const char* english;
    int resourceEntry;
};
constexpr KindText kKindTexts[] = {
    {0, "长度修正值(0.0,100.0)m", "Length Adjust value", 138},
    {1, "全局长度修正值(0.0,100.0)m", "Whole Length Adjust value", 139},
    {2, "损耗校准因子(0.5,1.5)", "Loss Adjust value (0.5,1.5)", 140},
    {7, "OPM全局校准因子(-100.0,100.0)", "OPM Whole Adjust value", 141},
    {8, "OPM校准因子(-100.0,100.0)", "OPM Adjust value (-100.0,100.0)", 143},
};
constexpr int kOpmAdjustEntry = 8;

} // namespace

std::string CalibrationPrompt(int kind, int language) {
    for (const KindText& t : kKindTexts) {
        if (t.kind == kind) {
            std::string text = LanguageText(language, t.chinese, t.english, t.resourceEntry);
            // The two built-in texts of kind 8 already end with the range; the resource text used
            // for language 2 gets it added here.
            if (language == 2 && kind == kOpmAdjustEntry) {
                text += " (-100.0,100.0)";
            }
            return text;
        }
    }
    // Reached for kinds such as 3, and the same in every language.
    return "Not have the adjust value";
}

CalibrationEntryDialog::CalibrationEntryDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kGrey) {
    // `code` is captured by value, because the loop variable is gone by the time a key is tapped.
    for (int code = 0; code < kCalibrationKeyCount; ++code) {
        MapClicked(static_cast<ui::UINT>(kFirstKeyId + code), [this, code] { PressKey(code); });
    }
    MapClicked(kReferenceButtonId, [this] { OnReferenceCalibrate(); });
    MapClicked(kWavelengthButtonId, [this] { OnSwitchWavelength(); });
}

void CalibrationEntryDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kValueEditId, ValueEdit);
    ui::DDX_Control(dx, kPromptId, Prompt);
    ui::DDX_Control(dx, kSpareStaticId, spare_);
    for (int code = 0; code < kCalibrationKeyCount; ++code) {
        ui::DDX_Control(dx, kFirstKeyId + code, keys_[static_cast<size_t>(code)]);
    }
    ui::DDX_Control(dx, kReferenceButtonId, reference_);
    ui::DDX_Control(dx, kWavelengthButtonId, wavelength_);
}

// Anything from 7 up counts as a meter kind, so a new kind 9 would get the meter layout but no
// prompt row or stored value until those are added.
bool CalibrationEntryDialog::MeterKinds() const {
    return CalibrationKind >= kFirstMeterKind;
}

bool CalibrationEntryDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    // The font is a member because the windows are given its address and go on using it after this
    // call. It must also be set before ShowEntryForKind, which fits the button captions with it.
    font_ = gfx::Font(kFace, MeterKinds() ? kMeterFontHeight : kOtdrFontHeight, kFontWeight);
    SetFont(&font_, false);
    for (ui::Window* w : GetChildren()) {
        w->SetFont(&font_, false);
    }
    LayOut();
    ShowEntryForKind();
    // The callback reads the edit controls through `this`, so it may run just while the box
    // exists; DestroyWindow ends it.
    dump_.Start("calibration_entry", [this](std::ostream& out) {
        out << "page calibration_entry kind " << CalibrationKind << " text "
            << Quoted(ValueEdit.GetWindowText()) << " prompt " << Quoted(Prompt.GetWindowText())
            << "\n";
    });
    return false; // the focus is on the value already
}

bool CalibrationEntryDialog::DestroyWindow() {
    // Stopped before the base class destroys the window, so that no dump reads controls that are
    // gone.
    dump_.Stop();
    return InstrumentPage::DestroyWindow();
}

// Runs for both groups, not just the meter kinds, and covers the window, the two text lines, the
// keys and the buttons. The reference and wavelength buttons keep one position and are just shown
// or hidden.
void CalibrationEntryDialog::LayOut() {
    const bool meter = MeterKinds();
    const BoxLayout& layout = meter ? kMeterLayout : kOtdrLayout;
    MoveWindow(layout.window);
    Prompt.MoveWindow(layout.prompt);
    ValueEdit.MoveWindow(layout.value);
    for (int code = 0; code < kCalibrationKeyCount; ++code) {
        keys_[static_cast<size_t>(code)].MoveWindow(meter ? MeterKeyRect(code) : OtdrKeyRect(code));
    }
    reference_.ShowWindow(layout.buttons ? ui::SW_SHOW : ui::SW_HIDE);
    wavelength_.ShowWindow(layout.buttons ? ui::SW_SHOW : ui::SW_HIDE);
}

// Returns false and leaves `*value` alone when the kind has no table or an index is out of range.
// `value` must not be null.
bool CalibrationEntryDialog::StoredValue(double* value) const {
    const TestParameterSet& p = TestParameters;
    const uint16_t w = p.WavelengthCode;
    const uint16_t r = p.RangeIndex;
    const uint16_t pulse = p.PulseIndex;
    // All three indexes must be in range even for kinds 1 and 2, which use two of them. The check
    // stands left of && in each case, so no table is read with a bad index; the comma then yields
    // true, so a stored 0 still counts as found.
    const bool cell = w < kWavelengthCodeCount && r < kRangeIndexCount && pulse < kPulseIndexCount;
    const uint16_t mw = MeterWavelengthIndex();
    const uint16_t mg = MeterGainRange();
    const bool meterCell = mw < kOpmWavelengthCount && mg < kOpmGainRangeCount;
    switch (CalibrationKind) {
    case 0:
        return cell && (*value = LengthCorrectionTable[w][r][pulse], true);
    case 1:
        return cell && (*value = WholeLengthTable[w][r], true);
    case 2:
        return cell && (*value = LossFactorTable[w][pulse], true);
    case 7:
        return meterCell && (*value = OpmWholeAdjust[mw], true);
    case 8:
        return meterCell && (*value = OpmLevelAdjust[mw][mg], true);
    default:
        return false;
    }
}

// Without a stored value the field starts empty. Otherwise it shows two decimals, with the whole
// text selected so that the first typed character replaces it.
void CalibrationEntryDialog::ShowEntryForKind() {
    Prompt.SetWindowText(CalibrationPrompt(CalibrationKind, UiLanguage));
    double value = 0;
    ValueEdit.SetWindowText(StoredValue(&value) ? ce::Format("%.2f", value) : std::string());
    if (MeterKinds()) {
        ShowMeterCaptions();
    }
    ValueEdit.SetFocus();
    ValueEdit.SetSel(0, -1);
}

// The level is written without decimals, so -10 reads "-10dBm Adjust". Both captions are set
// before the fitting, which works on the buttons as they stand.
void CalibrationEntryDialog::ShowMeterCaptions() {
    const double level = CalibrationReferenceLevel(MeterWavelengthIndex());
    std::string caption;
    switch (UiLanguage) {
    case 0:
        caption = ce::Format("%.0fdBm校准", level);
        break;
    case 2:
        caption = ce::Format("%.0fdBm %s", level, ResourceTextTable[142].c_str());
        break;
    default:
        caption = ce::Format("%.0fdBm Adjust", level);
        break;
    }
    reference_.SetWindowText(caption);
    wavelength_.SetWindowText(LanguageText("切换波长", "Wave", 9));
    fitted_.Fit(reference_, font_);
    fitted_.Fit(wavelength_, font_);
}

// The editing rule is ApplyCalibrationKey, which maps the current text state and a key code to the
// next state; PressOnEdit applies it to the value field.
void CalibrationEntryDialog::PressKey(int code) {
    PressOnEdit(ValueEdit, [code](const TextEditState& s) { return ApplyCalibrationKey(s, code); });
}

void CalibrationEntryDialog::PressOk() {
    const std::optional<double> value = ParseCalibrationValue(ValueEdit.GetWindowText());
    if (!value) {
        // Not a number: the box stays open with the text as typed.
        ValueEdit.SetFocus();
        return;
    }
    // Stored before the box closes, so it is ready when the opener sees IDOK. After a failed parse
    // or a cancel it keeps its earlier value.
    EnteredValue = *value;
    EndDialog(ui::IDOK);
}

void CalibrationEntryDialog::PressCancel() {
    EndDialog(ui::IDCANCEL);
}

// Only OK, Back and the two marker codes reach the main window's filter; a tap goes up the
// walk to it, then to the box's key.
bool CalibrationEntryDialog::PreTranslateMessage(ui::MSG* msg) {
    return PassKeysToMainWindow(msg, [](ui::UINT key) {
        return key == kKeyMarkerAlias || key == ui::kKeyOk || key == ui::kKeyBack ||
               key == ui::kKeyMarker;
    });
}

gfx::Brush CalibrationEntryDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    const gfx::Brush brush = InstrumentPage::OnCtlColor(dc, control, ctlColor);
    // `control` may be null, and id 0 then selects none of the special cases.
    const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
    // Recolours the prompt and the spare static. Transparent text over a grey brush makes the
    // read-only prompt blend into the box; other controls, and the box itself, keep the base
    // class's brush.
    if (ctlColor != ui::CTLCOLOR_DLG && (id == kPromptId || id == kSpareStaticId)) {
        dc->SetTextColor(kPromptText);
        dc->SetBkMode(gfx::TRANSPARENT);
        return gfx::Brush(kGrey);
    }
    return brush;
}
