/*
 * Builds the settings page from one table of controls and carries values between those controls
 * and the global TestParameters. Start-up creates fonts and images, then texts and list contents,
 * then loads the parameters, because each step uses what the one before has set up. ShowPage hides
 * the controls of every row and shows those of CurrentRow. PlaceFocusMarker sets CurrentRow and
 * CurrentSubItem and shows the marker while StateFlag is set. ApplyToParameters takes the way
 * back: ReadControls gathers the raw selections and texts, and ApplyTestSettings turns them into
 * parameters.
 */
#include "settings/TestSettingsDialog.h"

#include "app/Globals.h"
#include "platform/ce/Format.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Screen.h"
#include "settings/SettingsArtwork.h"
#include "settings/TestSettingsEntries.h"
#include "settings/TestSettingsTexts.h"

#include <algorithm>
#include <ostream>

namespace {

using ui::Rect;
using D = TestSettingsDialog;

constexpr gfx::COLORREF kBlack = gfx::RGB(0, 0, 0);
constexpr gfx::COLORREF kPageBlue = gfx::RGB(26, 188, 255);
constexpr gfx::COLORREF kWhite = gfx::RGB(255, 255, 255);
// Slightly off white, for boxes, radios and plain labels; the option label and the help note get
// kWhite, which OnCtlColor picks by id.
constexpr gfx::COLORREF kPageText = gfx::RGB(250, 250, 250);
constexpr gfx::COLORREF kButtonFace = gfx::RGB(0, 47, 108);
// Left, top, right and bottom edges. The page controls in the table keep inside it: 250 + 130 and
// 246 + 134 both end at x 380, and the help note ends at y 428.
constexpr Rect kPageRect(242, 11, 382, 431);
// Row buttons are 36 high, so this leaves gaps of 3 pixels. The arrow moves by the same pitch and
// stays level with its button: in row 4 the button starts at y 162 and the arrow at y 170, and
// both have their middle at 180.
constexpr int kRowPitch = 39;
constexpr int kArrowX = 217;
constexpr int kMarkerSize = 13;

constexpr ui::DWORD kShown = ui::WS_VISIBLE;
// The controls of the row pages start without WS_VISIBLE and wait for ShowPage.
constexpr ui::DWORD kHidden = 0;
constexpr ui::DWORD kBox = ui::BS_CHECKBOX;
constexpr ui::DWORD kRadio = ui::BS_RADIOBUTTON;
constexpr ui::DWORD kLabel = ui::SS_LEFT;
constexpr ui::DWORD kList = ui::CBS_DROPDOWNLIST;
constexpr ui::DWORD kEdit = ui::WS_BORDER | ui::ES_AUTOHSCROLL;

// Looks the id up by row instead of counting from the first one, because the ids jump from 1151 in
// row 7 to 1131 in row 8.
constexpr ui::ControlSpec RowButton(int row) {
    return {ui::ControlKind::Button,
            static_cast<ui::UINT>(D::kRowButtonIds[static_cast<size_t>(row)]),
            Rect::FromSize(6, 6 + kRowPitch * row, 207, 36), kShown | ui::BS_OWNERDRAW};
}

// The pulse radios where the engineering page shows all sixteen; the normal page moves those
// of the range's row.
constexpr ui::ControlSpec PulseRadio(int k) {
    // Sixteen radios at a pitch of 24 just fit: k = 15 starts at y 39 + 360 = 399 and ends at 423,
    // above the page's lower edge at 431.
    return {ui::ControlKind::Button,
            static_cast<ui::UINT>(D::kPulseRadioIds[static_cast<size_t>(k)]),
            Rect::FromSize(250, 39 + 24 * k, 100, 24), kHidden | kRadio};
}

constexpr ui::ControlSpec C(ui::ControlKind kind, int id, Rect r, ui::DWORD style) {
    return {kind, static_cast<ui::UINT>(id), r, style};
}
using K = ui::ControlKind;

// The first control lies on top: the marker over everything, the help note under the page.
constexpr ui::ControlSpec kControls[] = {
    C(K::Static, D::kFocusMarkerId, Rect::FromSize(345, 53, kMarkerSize, kMarkerSize),
      kHidden | ui::SS_BITMAP),
    C(K::Static, D::kRowArrowId, Rect::FromSize(kArrowX, 14, 20, 20), kShown | ui::SS_BITMAP),
    RowButton(0),
    RowButton(1),
    RowButton(2),
    RowButton(3),
    RowButton(4),
    RowButton(5),
    RowButton(6),
    RowButton(7),
    RowButton(8),
    RowButton(9),
    RowButton(10),
    // Row 0: the slot boxes and the combined box.
    C(K::Button, 1152, Rect::FromSize(250, 46, 95, 28), kHidden | kBox),
    C(K::Button, 1153, Rect::FromSize(250, 86, 95, 28), kHidden | kBox),
    C(K::Button, 1154, Rect::FromSize(250, 126, 95, 28), kHidden | kBox),
    C(K::Button, 1155, Rect::FromSize(250, 166, 95, 28), kHidden | kBox),
    C(K::Button, D::kCombinedBoxId, Rect::FromSize(246, 146, 134, 30), kHidden | kBox),
    // Row 1: the modes and PON.
    C(K::Button, 1156, Rect::FromSize(250, 46, 100, 28), kHidden | kRadio),
    C(K::Button, 1157, Rect::FromSize(250, 86, 100, 28), kHidden | kRadio),
    C(K::Button, 1158, Rect::FromSize(250, 126, 100, 28), kHidden | kRadio),
    C(K::Static, 1050, Rect::FromSize(250, 190, 128, 24), kHidden | kLabel),
    C(K::Button, D::kPonBoxId, Rect::FromSize(250, 226, 100, 28), kHidden | kBox),
    // Row 2: range and unit, in engineering mode attenuation and slope.
    C(K::Static, 1177, Rect::FromSize(250, 40, 128, 26), kHidden | kLabel),
    C(K::ComboBox, D::kRangeListId, Rect::FromSize(250, 70, 105, 26), kHidden | kList),
    C(K::Static, 1176, Rect::FromSize(250, 160, 128, 26), kHidden | kLabel),
    C(K::ComboBox, D::kUnitListId, Rect::FromSize(250, 190, 105, 26), kHidden | kList),
    C(K::Static, 1190, Rect::FromSize(250, 248, 128, 26), kHidden | kLabel),
    C(K::ComboBox, D::kAttenuationListId, Rect::FromSize(250, 278, 105, 26), kHidden | kList),
    C(K::Static, 1193, Rect::FromSize(250, 338, 128, 26), kHidden | kLabel),
    C(K::ComboBox, D::kSlopeListId, Rect::FromSize(250, 368, 105, 26), kHidden | kList),
    // Row 3: the pulses.
    PulseRadio(0),
    PulseRadio(1),
    PulseRadio(2),
    PulseRadio(3),
    PulseRadio(4),
    PulseRadio(5),
    PulseRadio(6),
    PulseRadio(7),
    PulseRadio(8),
    PulseRadio(9),
    PulseRadio(10),
    PulseRadio(11),
    PulseRadio(12),
    PulseRadio(13),
    PulseRadio(14),
    PulseRadio(15),
    // Row 4: averaging, in engineering mode the bias and offset codes.
    C(K::Static, 1038, Rect::FromSize(250, 36, 130, 42), kHidden | kLabel),
    C(K::Edit, kAveragingEditId, Rect::FromSize(250, 80, 100, 28), kHidden | kEdit),
    C(K::Static, 1041, Rect::FromSize(250, 146, 130, 30), kHidden | kLabel),
    C(K::Edit, kBiasEditId, Rect::FromSize(250, 180, 100, 28), kHidden | kEdit),
    C(K::Static, 1040, Rect::FromSize(250, 246, 130, 30), kHidden | kLabel),
    C(K::Edit, kOffsetEditId, Rect::FromSize(250, 280, 100, 28), kHidden | kEdit),
    // Rows 5..9: one value each.
    C(K::Static, 1034, Rect::FromSize(250, 36, 130, 42), kHidden | kLabel),
    C(K::Edit, kGroupIndexEditId, Rect::FromSize(250, 80, 100, 28), kHidden | kEdit),
    C(K::Static, 1035, Rect::FromSize(250, 36, 130, 42), kHidden | kLabel),
    C(K::Edit, kHelixEditId, Rect::FromSize(250, 80, 100, 28), kHidden | kEdit),
    C(K::Static, 1036, Rect::FromSize(250, 36, 130, 42), kHidden | kLabel),
    C(K::Edit, kEventLossEditId, Rect::FromSize(250, 80, 100, 28), kHidden | kEdit),
    C(K::Static, 1037, Rect::FromSize(250, 36, 130, 42), kHidden | kLabel),
    C(K::Edit, kReturnLossEditId, Rect::FromSize(250, 80, 100, 28), kHidden | kEdit),
    C(K::Static, 1039, Rect::FromSize(250, 36, 130, 42), kHidden | kLabel),
    C(K::Edit, kEndLossEditId, Rect::FromSize(250, 80, 100, 28), kHidden | kEdit),
    // Row 10: lock A/B.
    C(K::Button, D::kLockBoxId, Rect::FromSize(250, 42, 110, 28), kHidden | kBox),
    C(K::Static, D::kOptionLabelId, Rect::FromSize(246, 12, 132, 24), kShown | kLabel),
    C(K::Static, D::kHelpNoteId, Rect::FromSize(246, 318, 132, 110), kShown | kLabel),
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

// The controls of each row's page; the engineering ones only in engineering mode.
struct RowPage {
    // Shown whenever the row is current. ShowPage uses the result of GetDlgItem directly for both
    // lists, so an id named here must also be in kControls.
    std::vector<int> always;
    std::vector<int> engineering;
};
// The index is the row number, so the entries must stay in row order. One entry too few would
// still compile and leave the last row's page empty. The table is built on the first call and
// shared afterwards.
const std::array<RowPage, kSettingsRowCount>& RowPages() {
    static const std::array<RowPage, kSettingsRowCount> pages = {{
        {{}, {}}, // the boxes of the module, shown by SetWavelengthLabels
        {{1156, 1157, 1158, 1050, D::kPonBoxId}, {}},
        {{1177, D::kRangeListId, 1176, D::kUnitListId},
         {1190, D::kAttenuationListId, 1193, D::kSlopeListId}},
        {{}, {}}, // the pulse radios, laid out by LayOutPulsePage
        {{1038, kAveragingEditId}, {1041, kBiasEditId, 1040, kOffsetEditId}},
        {{1034, kGroupIndexEditId}, {}},
        {{1035, kHelixEditId}, {}},
        {{1036, kEventLossEditId}, {}},
        {{1037, kReturnLossEditId}, {}},
        {{1039, kEndLossEditId}, {}},
        {{D::kLockBoxId}, {}},
    }};
    return pages;
}

// Every control the pages show, for hiding them all.
constexpr int kFirstPageControl = 13; // after the marker, the arrow and the row buttons
// Leaves out the option label and the help note, which stay visible on every page and so must
// remain the last two entries of kControls. With 66 controls the page range runs from index 13 to
// 63. A control added ahead of the slot boxes would shift kFirstPageControl as well.
constexpr int kPageControlsEnd = static_cast<int>(std::size(kControls)) - 2;

// Read afresh on each call, so a change of the mode reaches the page at the next ShowPage.
bool IsEngineering() {
    return TestParameters.EngineeringMode != 0;
}

} // namespace

// The host is held by reference and must outlive the page. The control members are attached to
// their windows later, in DoDataExchange.
TestSettingsDialog::TestSettingsDialog(ui::Window* parent, SettingsHost& host)
    : InstrumentPage(kLayout, parent, kBlack), host_(host) {
    BindHandlers();
}

// The arrays are attached by index, so the order of each id list gives a slot, pulse or threshold
// its number. The mode radios are later indexed with the kMode constants, which means
// kModeRadioIds has to follow the values of those constants.
void TestSettingsDialog::DoDataExchange(ui::DataExchange* dx) {
    for (size_t i = 0; i < rowButtons_.size(); ++i) {
        ui::DDX_Control(dx, kRowButtonIds[i], rowButtons_[i]);
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        ui::DDX_Control(dx, kSlotBoxIds[i], slots_[i]);
    }
    for (size_t i = 0; i < modes_.size(); ++i) {
        ui::DDX_Control(dx, kModeRadioIds[i], modes_[i]);
    }
    for (size_t i = 0; i < pulses_.size(); ++i) {
        ui::DDX_Control(dx, kPulseRadioIds[i], pulses_[i]);
    }
    for (size_t i = 0; i < kThresholdEditIds.size(); ++i) {
        ui::DDX_Control(dx, kThresholdEditIds[i], ThresholdEdits[i]);
    }
    ui::DDX_Control(dx, kCombinedBoxId, combined_);
    ui::DDX_Control(dx, kPonBoxId, pon_);
    ui::DDX_Control(dx, kUnitListId, units_);
    ui::DDX_Control(dx, kRangeListId, ranges_);
    ui::DDX_Control(dx, kAttenuationListId, attenuations_);
    ui::DDX_Control(dx, kSlopeListId, slopes_);
    ui::DDX_Control(dx, kLockBoxId, lock_);
    ui::DDX_Control(dx, kAveragingEditId, averaging_);
    ui::DDX_Control(dx, kBiasEditId, bias_);
    ui::DDX_Control(dx, kOffsetEditId, offset_);
    ui::DDX_Control(dx, kHelpNoteId, helpNote_);
    ui::DDX_Control(dx, kRowArrowId, rowArrow_);
    ui::DDX_Control(dx, kFocusMarkerId, marker_);
}

bool TestSettingsDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    // Must come before SetLanguageTexts, which hands these fonts to the controls and measures
    // captions with them.
    CreateLook();
    SetLanguageTexts(UiLanguage);
    SetWavelengthLabels();
    FillRangeList(TestParameters.WavelengthMask, TestParameters.DistanceUnit);
    BuildPulseRangeTable(TestParameters.PonMode != 0);
    LoadFromParameters();
    // The callback captures this and reads the marker and the row buttons, so it must not run once
    // they are gone; DestroyWindow stops the dump before the base class destroys the window.
    dump_.Start("test_settings", [this](std::ostream& out) {
        out << "page test_settings visible " << (IsWindowVisible() ? 1 : 0) << " row " << CurrentRow
            << " sub_item " << CurrentSubItem << " field " << StateFlag << " marker "
            << (marker_.HasVisibleStyle() ? 1 : 0) << "\n";
        for (int row = 0; row < kRowCount; ++row) {
            out << "settings_row " << row << " " << Quoted(RowText(row)) << "\n";
        }
    });
    // False keeps the focus where LoadFromParameters put it, on the first row button.
    return false;
}

void TestSettingsDialog::CreateLook() {
    chineseFont_ = gfx::Font("宋体", 20, 550);
    latinFont_ = gfx::Font("Arial", 18, 600);
    latinMidFont_ = gfx::Font("Arial", 19, 560);
    latinLargeFont_ = gfx::Font("Arial", 22, 560);
    // The row buttons show label and value on one line of their 207 pixels.
    rowChineseFont_ = gfx::Font("宋体", 14, 550);
    rowLatinFont_ = gfx::Font("Arial", 14, 600);
    // A single image of exactly the row button's size, 207 by 36, which all the row buttons share
    // as index 0.
    rowImages_.Create(207, 36, 1, 0);
    rowImages_.AddResource(kRowButtonBitmap, kBlack);
    for (ImageButton& b : rowButtons_) {
        b.SetCaptionStyle(12, 28, kButtonFace);
        b.SetCaptionAlignment(ImageButton::kAlignLeft);
        b.SetImageList(&rowImages_);
        b.SetImageIndex(0);
    }
    gfx::LoadBitmap(kRowArrowBitmap, arrowBitmap_);
    gfx::LoadBitmap(kFocusMarkerBitmap, markerBitmap_);
    rowArrow_.SetBitmap(&arrowBitmap_);
    marker_.SetBitmap(&markerBitmap_);
}

// Undoes CreateLook and OnInitDialog in the order the links need: the buttons let go of the image
// list before it is replaced by an empty one, and the dump stops while the controls still exist.
bool TestSettingsDialog::DestroyWindow() {
    for (ImageButton& b : rowButtons_) {
        b.SetImageList(nullptr);
    }
    rowImages_ = gfx::ImageList();
    dump_.Stop();
    return InstrumentPage::DestroyWindow();
}

// ---- Texts ----

void TestSettingsDialog::SetLanguageTexts(int language) {
    // Language 0 selects the Chinese faces, any other value the Latin ones. Row buttons only
    // change their face here; their text joins a label and a value and needs UpdateRowText for
    // each row afterwards.
    const gfx::Font* font = language == 0 ? &chineseFont_ : &latinFont_;
    for (ImageButton& b : rowButtons_) {
        b.SetFont(language == 0 ? &rowChineseFont_ : &rowLatinFont_, false);
    }
    for (ui::Window* w : GetChildren()) {
        const int id = w->GetDlgCtrlID();
        if (std::find(kRowButtonIds.begin(), kRowButtonIds.end(), id) != kRowButtonIds.end()) {
            continue;
        }
        // The offset code's label and edit keep the Chinese face in every language.
        const bool chinese = language == 0 || id == 1040 || id == kOffsetEditId;
        w->SetFont(chinese ? &chineseFont_ : font, false);
        const std::string caption = SettingsCaption(id, language);
        // Without a caption for this id the control keeps the text it has.
        if (!caption.empty()) {
            w->SetWindowText(caption);
        }
    }
    for (size_t k = 0; k < pulses_.size(); ++k) {
        pulses_[k].SetWindowText(PulseCaption(PulseWidthNs[k]));
    }
    // Refilling drops the old selection, so it is set again each time. An index outside the new
    // items falls back to the first: with three items, 2 is kept, while 3 and -1 become 0.
    const auto refill = [](ui::ComboBox& list, const std::vector<std::string>& items, int sel) {
        list.ResetContent();
        for (const std::string& item : items) {
            list.AddString(item);
        }
        list.SetCurSel(sel < static_cast<int>(items.size()) && sel >= 0 ? sel : 0);
    };
    // The selections are taken from TestParameters, not from what the lists showed before the
    // refill.
    refill(units_, UnitCaptions(language), TestParameters.DistanceUnit);
    refill(attenuations_, AttenuationCaptions(), TestParameters.AttenuationIndex);
    refill(slopes_, SlopeCaptions(language), TestParameters.SlopeMode);
    // Starts with the note of row 0; ShowPage replaces it with that of the current row.
    helpNote_.SetWindowText(RowHelpNote(0, language));
    FitButtonCaptions(language);
    Invalidate(false);
}

// Captions the boxes from the wavelengths of the present module. It reads the real-time radio as
// well, so it has to run after the mode has been checked, as LoadFromParameters does.
void TestSettingsDialog::SetWavelengthLabels() {
    const ModuleDescription module = CurrentModule();
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        const bool present = slot < module.wavelengthCount;
        ui::Button& box = slots_[static_cast<size_t>(slot)];
        if (present) {
            box.SetWindowText(ce::Format(
                "%d nm", WavelengthTable[module.wavelengths[static_cast<size_t>(slot)]]));
        }
        // A slot beyond the module's count is disabled and keeps its old caption; ShowPage also
        // hides it.
        box.EnableWindow(present);
    }
    const bool two = module.wavelengthCount == 2;
    if (two) {
        combined_.SetWindowText(ce::Format("%d/%d nm", WavelengthTable[module.wavelengths[0]],
                                           WavelengthTable[module.wavelengths[1]]));
    }
    // The combined box needs exactly two wavelengths and is barred in real-time mode.
    combined_.EnableWindow(two && !modes_[kModeRealTime].GetCheck());
    FitButtonCaptions(UiLanguage);
}

// Has to run again after each change of face or caption, since the fit depends on both. Both
// callers therefore end with it or come close to it.
void TestSettingsDialog::FitButtonCaptions(int language) {
    const gfx::Font& font = language == 0 ? chineseFont_ : latinFont_;
    for (ui::Window* w : GetChildren()) {
        const int id = w->GetDlgCtrlID();
        const bool row =
            std::find(kRowButtonIds.begin(), kRowButtonIds.end(), id) != kRowButtonIds.end();
        // Row buttons are left out because they use their own smaller fonts and caption style.
        if (!row && dynamic_cast<ui::Button*>(w) != nullptr) {
            fitted_.Fit(*w, font);
        }
    }
}

std::string TestSettingsDialog::RowText(int row) const {
    return row >= 0 && row < kRowCount ? rowButtons_[static_cast<size_t>(row)].GetWindowText()
                                       : std::string();
}

// Composes the button text from what the controls show, not from TestParameters, so a choice
// appears on its row before it is applied. Rows out of range are ignored.
void TestSettingsDialog::UpdateRowText(int row) {
    if (row < 0 || row >= kRowCount) {
        return;
    }
    const int language = UiLanguage;
    std::string value;
    int count = 1;
    switch (row) {
    case kRowWavelength: {
        const ModuleDescription module = CurrentModule();
        std::vector<uint16_t> codes;
        const SlotBoxes b = Boxes();
        for (int slot = 0; slot < module.wavelengthCount && slot < kModuleSlotCount; ++slot) {
            // The combined box stands for slots 0 and 1, whatever the single boxes say. With it
            // checked on a module of two wavelengths, both codes are listed and count becomes 2.
            if (b.combined ? slot < 2 : b.slot[static_cast<size_t>(slot)]) {
                codes.push_back(module.wavelengths[static_cast<size_t>(slot)]);
            }
        }
        value = WavelengthRowValue(codes);
        count = static_cast<int>(codes.size());
        break;
    }
    case kRowMode:
        // No checked mode is passed on as -1, not as the value of kModeNone.
        value = ModeCaption(CheckedMode() == kModeNone ? -1 : CheckedMode(), language);
        break;
    case kRowRange:
        value = ranges_.GetCurSel() >= 0 ? ranges_.GetLBText(ranges_.GetCurSel()) : std::string();
        break;
    case kRowPulse:
        value = PulseRowValue(CheckedPulse());
        break;
    case kRowAveraging:
        value = averaging_.GetWindowText();
        break;
    case kRowLock:
        value = LockRowValue(lock_.GetCheck() != 0, language);
        break;
    default:
        // The remaining rows hold one threshold edit each, in the same order as ThresholdEdits:
        // the group index row gives 0 and the helix row after it gives 1. A new row among them
        // needs its own case or a matching edit.
        value = ThresholdEdits[static_cast<size_t>(row - kRowGroupIndex)].GetWindowText();
        break;
    }
    rowButtons_[static_cast<size_t>(row)].SetWindowText(
        SettingsRowText(row, language, value, count));
}

// ---- Load and apply ----

void TestSettingsDialog::LoadFromParameters() {
    // Not a pure read: the mode and the wavelength code are corrected in TestParameters itself, so
    // that the parameters agree with what the page shows.
    TestParameterSet& p = TestParameters;
    // Taken before the corrections below, so it holds the values as they were on opening.
    // ApplyToParameters later passes on the range index kept here.
    atOpen_ = {p.WavelengthCode, p.WavelengthMask,   p.MeasureMode, p.RangeIndex,
               p.PulseIndex,     p.AttenuationIndex, p.PonMode};
    // A value beyond kModeNone is no mode at all and becomes real time; kModeNone itself is let
    // through and leaves the range at its first entry and no pulse checked.
    if (p.MeasureMode > kModeNone) {
        p.MeasureMode = kModeRealTime;
    }
    const ModuleDescription module = CurrentModule();
    const SlotBoxes boxes = BoxesForMask(p.WavelengthMask, module);
    ShowBoxes(boxes);
    // The code is derived again from the boxes, because BoxesForMask may not show the stored mask
    // as it stands on this module.
    p.WavelengthCode = SelectWavelengths(MaskOfBoxes(boxes, module), module).code;
    modes_[kModeRealTime].EnableWindow(!EventMapMode);
    // Event-map mode has no real-time measurement. This comes after the check for an invalid mode,
    // so a value that was just turned into real time ends up as average here.
    if (EventMapMode && p.MeasureMode == kModeRealTime) {
        p.MeasureMode = kModeAverage;
    }
    CheckMode(p.MeasureMode);
    SetWavelengthLabels();
    pon_.SetCheck(p.PonMode != 0 ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    BuildPulseRangeTable(p.PonMode != 0);
    units_.SetCurSel(p.DistanceUnit < kDistanceUnitCount ? p.DistanceUnit : 0);
    // The range list depends on the unit, so the unit is selected first; the range selection can
    // only be limited once the list has its final count.
    FillRangeList(MaskOfBoxes(boxes, module), units_.GetCurSel());
    const bool modeNone = p.MeasureMode == kModeNone;
    ranges_.SetCurSel(modeNone ? 0 : LimitRangeSelection(p.RangeIndex, ranges_.GetCount()));
    ranges_.EnableWindow(p.MeasureMode == kModeRealTime || p.MeasureMode == kModeAverage);
    attenuations_.SetCurSel(p.AttenuationIndex < kAttenuationStepCount ? p.AttenuationIndex : 0);
    // Follows the range list's state, so it must come after the line that enables or disables that
    // list.
    attenuations_.EnableWindow(ranges_.IsWindowEnabled());
    slopes_.SetCurSel(p.SlopeMode == 1 ? 1 : 0);
    CheckPulse(modeNone ? -1 : SelectPulseIndex(p.PulseIndex));
    // Needs the range selection made above and the table from BuildPulseRangeTable.
    EnablePulsesForRange(MaskOfBoxes(boxes, module), ranges_.GetCurSel(), p.MeasureMode);
    ShowAveragingFor(p.MeasureMode);
    bias_.SetWindowText(ce::Format("%d", p.BiasVoltageCode));
    offset_.SetWindowText(ce::Format("%d", p.OffsetCode));
    // A wavelength code outside the table would read past its end, so 1.468 stands in and shows as
    // 1.46800.
    const float n =
        p.WavelengthCode < kWavelengthCodeCount ? p.GroupIndexTable[p.WavelengthCode] : 1.468f;
    ThresholdEdits[0].SetWindowText(ce::Format("%.5f", n));
    ThresholdEdits[1].SetWindowText(ce::Format("%.5f", p.HelixFactor));
    ThresholdEdits[2].SetWindowText(ce::Format("%.2f", p.EventLossThreshold));
    ThresholdEdits[3].SetWindowText(ce::Format("%.2f", p.ReturnLossThreshold));
    ThresholdEdits[4].SetWindowText(ce::Format("%.2f", p.EndLossThreshold));
    lock_.SetCheck(p.LockAB != 0 ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    // Last of the value steps, because the row texts are read back from the controls filled above.
    for (int row = 0; row < kRowCount; ++row) {
        UpdateRowText(row);
    }
    marker_.ShowWindow(ui::SW_HIDE);
    CurrentRow = 0;
    rowButtons_[0].SetFocus();
}

// Copies the controls as they are, without checks; numbers stay text and an empty list selection
// stays negative. The real-time radio has no field of its own: it leaves both the automatic and
// the average flag false. The bias and offset edits are not part of the result.
TestSettingsControls TestSettingsDialog::ReadControls() const {
    TestSettingsControls c;
    const SlotBoxes b = Boxes();
    c.slotChecked = b.slot;
    c.combinedChecked = b.combined;
    c.automaticChecked = modes_[kModeAutomatic].GetCheck() != 0;
    c.averageChecked = modes_[kModeAverage].GetCheck() != 0;
    c.ponBox = pon_.GetCheck() != 0 ? 1 : 0;
    c.rangeSelection = ranges_.GetCurSel();
    c.unitSelection = units_.GetCurSel();
    for (size_t k = 0; k < pulses_.size(); ++k) {
        c.pulseChecked[k] = pulses_[k].GetCheck() != 0;
    }
    c.averagingText = averaging_.GetWindowText();
    c.groupIndexText = ThresholdEdits[0].GetWindowText();
    c.helixText = ThresholdEdits[1].GetWindowText();
    c.attenuationSelection = attenuations_.GetCurSel();
    c.slopeSelection = slopes_.GetCurSel();
    c.lockBox = lock_.GetCheck() != 0 ? 1 : 0;
    c.eventLossText = ThresholdEdits[2].GetWindowText();
    c.returnLossText = ThresholdEdits[3].GetWindowText();
    c.endLossText = ThresholdEdits[4].GetWindowText();
    return c;
}

void TestSettingsDialog::ApplyToParameters() {
    // Relies on atOpen_, so LoadFromParameters must have run since the page was opened.
    ApplyTestSettings(ReadControls(), atOpen_.rangeIndex);
}

// ---- Pages and the marker ----

void TestSettingsDialog::ShowPage() {
    // Hides the controls of all rows, not just those of the previous one, so the result does not
    // depend on which row was shown before.
    for (int i = kFirstPageControl; i < kPageControlsEnd; ++i) {
        if (ui::Window* w = GetDlgItem(static_cast<int>(kControls[i].id))) {
            w->ShowWindow(ui::SW_HIDE);
        }
    }
    const int row = std::clamp(CurrentRow, 0, kRowCount - 1);
    helpNote_.SetWindowText(RowHelpNote(row, UiLanguage));
    rowArrow_.MoveWindow(kArrowX, 14 + kRowPitch * row, 20, 20);
    const RowPage& page = RowPages()[static_cast<size_t>(row)];
    for (int id : page.always) {
        GetDlgItem(id)->ShowWindow(ui::SW_SHOW);
    }
    if (IsEngineering()) {
        for (int id : page.engineering) {
            GetDlgItem(id)->ShowWindow(ui::SW_SHOW);
        }
    }
    if (row == kRowWavelength) {
        const ModuleDescription module = CurrentModule();
        for (int slot = 0; slot < kModuleSlotCount; ++slot) {
            slots_[static_cast<size_t>(slot)].ShowWindow(
                slot < module.wavelengthCount ? ui::SW_SHOW : ui::SW_HIDE);
        }
        if (module.wavelengthCount == 2) {
            combined_.ShowWindow(ui::SW_SHOW);
        }
    } else if (row == kRowPulse) {
        // Its radios were all hidden above; LayOutPulsePage only shows radios and relies on that.
        LayOutPulsePage();
    }
    Invalidate(false);
}

// The pulse row of the page: the range selected, in the multimode half when the first checked
// wavelength (the combined box counting as slot 0) is a multimode one.
PulseLimits TestSettingsDialog::CurrentPulseLimits() const {
    // With only slot 2 checked the loop stops at 2 and that wavelength decides. With the combined
    // box checked it never starts and slot 0 decides.
    const SlotBoxes b = Boxes();
    const ModuleDescription module = CurrentModule();
    int first = 0;
    while (!b.combined && first < kModuleSlotCount - 1 && !b.slot[static_cast<size_t>(first)]) {
        ++first;
    }
    // The loop stops at the last slot even if that one is unchecked too, so with no box checked
    // slot 0 is used.
    if (!b.combined && !b.slot[static_cast<size_t>(first)]) {
        first = 0;
    }
    const bool multimode =
        first < module.wavelengthCount &&
        IsMultimodeWavelengthCode(module.wavelengths[static_cast<size_t>(first)]);
    // No selection gives -1, which would wrap to 65535 in the unsigned type; it counts as range 0
    // instead.
    const auto range = static_cast<uint16_t>(std::max(ranges_.GetCurSel(), 0));
    return PulseRangeTable[static_cast<size_t>(PulseRangeRow(range, multimode))];
}

int TestSettingsDialog::PulseMin() const {
    return CurrentPulseLimits().min;
}

void TestSettingsDialog::LayOutPulsePage() {
    if (IsEngineering()) {
        for (size_t k = 0; k < pulses_.size(); ++k) {
            // The normal layout moves and enlarges the radios it uses, so the engineering page
            // sets position and size again each time.
            pulses_[k].MoveWindow(250, 39 + 24 * static_cast<int>(k), 100, 24);
            pulses_[k].ShowWindow(ui::SW_SHOW);
        }
        return;
    }
    const PulseLimits limits = CurrentPulseLimits();
    // The shortest allowed index goes to the top: limits of 3 to 5 put the radios at y 40, 78 and
    // 116. The second condition keeps k inside pulses_ whatever the table holds.
    for (int k = limits.min; k <= limits.max && k < kPulseIndexCount; ++k) {
        ui::Button& radio = pulses_[static_cast<size_t>(k)];
        radio.MoveWindow(250, 40 + 38 * (k - limits.min), 100, 40);
        radio.ShowWindow(ui::SW_SHOW);
    }
}

void TestSettingsDialog::PlaceFocusMarker(int row, int subItem) {
    // The row is clamped and a negative item becomes 0; there is no upper limit on the item here,
    // and one without a place leaves the marker where it was.
    CurrentRow = std::clamp(row, 0, kRowCount - 1);
    CurrentSubItem = std::max(subItem, 0);
    const bool two = CurrentModule().wavelengthCount == 2;
    // PulseMin is passed because the normal pulse page starts with that pulse, so the same pulse
    // sits at different heights for different ranges.
    const std::optional<MarkerPlace> place =
        FocusMarkerPlace(CurrentRow, CurrentSubItem, two, IsEngineering(), PulseMin());
    if (place) {
        marker_.MoveWindow(place->x, place->y, kMarkerSize, kMarkerSize);
    }
    marker_.ShowWindow(StateFlag != 0 ? ui::SW_SHOW : ui::SW_HIDE);
}

// ---- Painting and input ----

void TestSettingsDialog::DrawPage(gfx::DC& dc) {
    dc.FillSolidRect(kPageRect, kPageBlue);
}

gfx::Brush TestSettingsDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    // The base class is asked first, so its brush is at hand for the dialog itself and for kinds
    // of control not handled below, such as the drop-down lists.
    const gfx::Brush fallback = InstrumentPage::OnCtlColor(dc, control, ctlColor);
    if (control == nullptr || ctlColor == ui::CTLCOLOR_DLG) {
        return fallback;
    }
    const int id = control->GetDlgCtrlID();
    // The tests by id must precede those by class name: the option label and the help note are
    // statics too and would otherwise get kPageText instead of kWhite.
    if (std::find(kRowButtonIds.begin(), kRowButtonIds.end(), id) != kRowButtonIds.end()) {
        dc->SetTextColor(kPageBlue);
        return gfx::Brush(kBlack);
    }
    if (id == kOptionLabelId || id == kHelpNoteId) {
        dc->SetTextColor(kWhite);
        dc->SetBkMode(gfx::TRANSPARENT);
        return gfx::Brush(kPageBlue);
    }
    const std::string_view kind = control->GetClassName();
    if (kind == "Edit") {
        dc->SetTextColor(kBlack);
        dc->SetBkMode(gfx::TRANSPARENT);
        return gfx::Brush(kWhite);
    }
    if (kind == "Button" || kind == "Static") {
        dc->SetTextColor(kPageText);
        dc->SetBkMode(gfx::TRANSPARENT);
        return gfx::Brush(kPageBlue);
    }
    return fallback;
}

bool TestSettingsDialog::PreTranslateMessage(ui::MSG* msg) {
    // The page acts on no key itself; the main window moves rows and items through the public
    // methods.
    return PassKeysToMainWindow(msg);
}
