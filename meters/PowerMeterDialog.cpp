/*
 * Lays out the power-meter page and shows the values it is handed; it takes no readings itself.
 * For the texts, kTexts is the one source of ids, places, fonts and colours: the control template,
 * the bindings in DoDataExchange and the font and colour work of MeterPage all read it.
 * OnInitDialog brings the shared indices into range, then sets the fonts, then the texts. After
 * that the page changes through SetCaptions, ShowWavelength and ShowReading, and through its
 * public controls.
 */
#include "meters/PowerMeterDialog.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/LedFont.h"
#include "meters/MeterArtwork.h"
#include "meters/MeterDump.h"
#include "meters/PowerMeterState.h"
#include "platform/ui/Styles.h"

#include <algorithm>
#include <ostream>

namespace {

using gfx::RGB;
using ui::Rect;

// Must differ from the name of the meters' own provider, because registering a name again replaces
// what stood under it.
constexpr const char* kDumpName = "power_meter_page";
constexpr gfx::COLORREF kBackground = RGB(90, 60, 24);
constexpr gfx::COLORREF kTitle = RGB(0, 90, 180);
constexpr gfx::COLORREF kWhite = RGB(255, 255, 255);
constexpr gfx::COLORREF kValue = RGB(146, 146, 153);
// The absolute and linear rows stand on this band, the relative row between them on the lighter
// one.
constexpr gfx::COLORREF kBand = RGB(244, 244, 244);
constexpr gfx::COLORREF kBandLight = RGB(251, 251, 251);
constexpr gfx::COLORREF kChoiceText = RGB(200, 200, 200);
constexpr gfx::COLORREF kChoiceBand = RGB(8, 8, 8);

// Every text of the page with its place, font and colours; the two choice labels last. The
// places are the template's, widened where a text in its font needs the room.
constexpr MeterText kTexts[PowerMeterDialog::kTextCount] = {
    {PowerMeterDialog::kTitleId, Rect(14, 8, 220, 52), "Arial", 34, 560, kTitle, kBackground},
    {PowerMeterDialog::kWavelengthLabelId, Rect(130, 194, 232, 222), "Arial", 14, 660, kWhite,
     kBackground},
    {PowerMeterDialog::kWavelengthId, Rect(236, 184, 356, 228), kLedFaceName, 36, 600, kWhite,
     kBackground},
    {PowerMeterDialog::kNmId, Rect(362, 196, 404, 224), "Arial", 18, 600, kWhite, kBackground},
    {PowerMeterDialog::kReferenceLabelId, Rect(130, 232, 262, 258), "Arial", 14, 260, kWhite,
     kBackground},
    {PowerMeterDialog::kReferenceId, Rect(268, 231, 440, 258), "Arial", 18, 560, kWhite,
     kBackground},
    {PowerMeterDialog::kAbsoluteLabelId, Rect(164, 276, 282, 308), "Arial", 22, 560, kValue, kBand},
    {PowerMeterDialog::kAbsoluteId, Rect(282, 274, 374, 308), "Arial", 28, 560, kValue, kBand},
    {PowerMeterDialog::kAbsoluteUnitId, Rect(380, 276, 456, 308), "Arial", 24, 580, kValue, kBand},
    {PowerMeterDialog::kRelativeLabelId, Rect(164, 323, 282, 355), "Arial", 22, 560, kValue,
     kBandLight},
    {PowerMeterDialog::kRelativeId, Rect(282, 321, 374, 355), "Arial", 28, 560, kValue, kBandLight},
    {PowerMeterDialog::kRelativeUnitId, Rect(380, 323, 456, 355), "Arial", 24, 580, kValue,
     kBandLight},
    {PowerMeterDialog::kLinearLabelId, Rect(164, 370, 282, 402), "Arial", 22, 560, kValue, kBand},
    {PowerMeterDialog::kLinearId, Rect(282, 368, 374, 402), "Arial", 28, 560, kValue, kBand},
    {PowerMeterDialog::kLinearUnitId, Rect(380, 370, 456, 402), "Arial", 24, 580, kValue, kBand},
    {PowerMeterDialog::kAverageLabelId, Rect::FromSize(150, 415, 120, 30), "Arial", 22, 560,
     kChoiceText, kChoiceBand},
    {PowerMeterDialog::kRangeLabelId, Rect::FromSize(150, 415, 90, 30), "Arial", 22, 560,
     kChoiceText, kChoiceBand},
};
// The last two entries are left out because their controls are the public members AverageLabel and
// RangeLabel; the other 15 match the size of texts_. A new text therefore goes before those two,
// with kTextCount raised and a line added to kControls.
constexpr int kPageTexts = PowerMeterDialog::kTextCount - 2;

// Both lists use this one place, and their labels start at the same point, so only one pair can be
// shown at a time.
constexpr ui::Rect kChoiceRect = ui::Rect::FromSize(270, 415, 120, 200);
constexpr ui::Rect kProgressRect = ui::Rect::FromSize(110, 140, 322, 24);

// Builds the control from the same entry that later gives its font and colours, so the id and the
// place cannot drift apart.
constexpr ui::ControlSpec Text(const MeterText& t, ui::DWORD style) {
    return {ui::ControlKind::Static, static_cast<ui::UINT>(t.id), t.rect, style};
}

constexpr ui::DWORD kShown = ui::WS_VISIBLE;
// This style also marks a text as one-line for MeterPage::SetText, which shrinks only such texts
// when they are too wide.
constexpr ui::DWORD kVCentred = ui::SS_CENTERIMAGE;

// The choices, their labels and the progress bar stay hidden until a key shows them.
const ui::ControlSpec kControls[] = {
    Text(kTexts[0], kShown | kVCentred),
    Text(kTexts[1], kShown | ui::SS_RIGHT | kVCentred),
    Text(kTexts[2], kShown | ui::SS_CENTER | kVCentred),
    Text(kTexts[3], kShown | kVCentred),
    Text(kTexts[4], kShown | ui::SS_RIGHT | kVCentred),
    Text(kTexts[5], kShown | kVCentred),
    Text(kTexts[6], kShown | kVCentred),
    Text(kTexts[7], kShown | ui::SS_RIGHT | kVCentred),
    Text(kTexts[8], kShown | kVCentred),
    Text(kTexts[9], kShown | kVCentred),
    Text(kTexts[10], kShown | ui::SS_RIGHT | kVCentred),
    Text(kTexts[11], kShown | kVCentred),
    Text(kTexts[12], kShown | kVCentred),
    Text(kTexts[13], kShown | ui::SS_RIGHT | kVCentred),
    Text(kTexts[14], kShown | kVCentred),
    Text(kTexts[15], kVCentred),
    Text(kTexts[16], kVCentred),
    {ui::ControlKind::ComboBox, PowerMeterDialog::kAverageListId, kChoiceRect,
     ui::CBS_DROPDOWNLIST | ui::WS_DISABLED},
    {ui::ControlKind::ComboBox, PowerMeterDialog::kRangeListId, kChoiceRect,
     ui::CBS_DROPDOWNLIST | ui::WS_DISABLED},
    {ui::ControlKind::ProgressBar, PowerMeterDialog::kProgressId, kProgressRect, 0},
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

// A caption whose resource text gets the built-in texts' punctuation.
std::string Caption(const char* chinese, const char* english, int entry, const char* suffix) {
    // Language 2 takes the table's entry and adds the suffix, as entry 9 plus " :" for the
    // wavelength. The built-in texts already end in their own punctuation, so they get no suffix.
    return UiLanguage == 2 ? ResourceTextTable[entry] + suffix
                           : LanguageText(chinese, english, entry);
}

// The position in this list is the averaging index, so the order must follow OpmAverageWords:
// index 3 is "128", and 16 << 3 is 128.
constexpr std::array<const char*, 7> kAverageCounts = {"16",  "32",  "64",  "128",
                                                       "256", "512", "1024"};
// "Auto" goes into the list ahead of these, so each level stands one place further down there:
// "-40 dBm" has index 4 here and position 5 in the list.
constexpr std::array<const char*, 8> kRangeLevels = {"0 dBm",   "-10 dBm", "-20 dBm", "-30 dBm",
                                                     "-40 dBm", "-50 dBm", "-60 dBm", "-70 dBm"};

} // namespace

// MeterPage keeps only a span of the texts, so the table has to outlive the page; kTexts lasts as
// long as the program.
PowerMeterDialog::PowerMeterDialog(ui::Window* parent)
    : MeterPage(kLayout, parent, kBackground, kBitmapPowerMeterBackground, kTexts) {}

// Binds the controls to their members. The first loop relies on the order of kTexts, the two
// labels being bound by name after it.
void PowerMeterDialog::DoDataExchange(ui::DataExchange* dx) {
    for (int i = 0; i < kPageTexts; ++i) {
        ui::DDX_Control(dx, kTexts[i].id, texts_[static_cast<size_t>(i)]);
    }
    ui::DDX_Control(dx, kAverageLabelId, AverageLabel);
    ui::DDX_Control(dx, kRangeLabelId, RangeLabel);
    ui::DDX_Control(dx, kAverageListId, AverageList);
    ui::DDX_Control(dx, kRangeListId, RangeList);
    ui::DDX_Control(dx, kProgressId, Progress);
}

bool PowerMeterDialog::OnInitDialog() {
    MeterPage::OnInitDialog();
    // The three indices are shared state and may hold values outside their tables. They are
    // corrected here, before anything on the page uses them; a value in range is kept.
    if (OpmWavelengthIndex >= kOpmWavelengthCount) {
        OpmWavelengthIndex = kOpmDefaultWavelengthIndex;
    }
    if (OpmAverageIndex >= kAverageCounts.size()) {
        OpmAverageIndex = kOpmDefaultAverageIndex;
    }
    if (OpmGainRange >= kOpmGainRangeCount) {
        OpmGainRange = kOpmDefaultGainRange;
    }
    // The fonts come before the texts, for SetText can fit a text only once its font exists, and
    // it skips an unchanged text, so one set too early would not be fitted later.
    ApplyTextFonts();
    // The font is a member because the two lists are given its address and go on using it after
    // this call.
    choiceFont_ = gfx::Font("Arial", 22, 560);
    AverageList.SetFont(&choiceFont_, false);
    RangeList.SetFont(&choiceFont_, false);
    Progress.ShowWindow(ui::SW_HIDE);
    SetCaptions();
    ShowWavelength();
    SetText(kAbsoluteUnitId, "dBm");
    SetText(kRelativeUnitId, "dB");
    // Until the first reading arrives the three values show the overrange text. It brings no
    // linear unit, so that field stays as it was.
    ShowReading(OpmNoReadingTexts(kOpmOverrangeText));
    RegisterDump();
    return true;
}

// Can be called again when the language changes: SetText leaves equal texts alone, and the lists
// are refilled because "Auto" is a translated entry.
void PowerMeterDialog::SetCaptions() {
    SetText(kTitleId, LanguageText("功率计", "OPM", 127));
    SetText(kWavelengthLabelId, Caption("波长 :", "Wave :", 9, " :"));
    SetText(kNmId, "nm");
    SetText(kReferenceLabelId, Caption("参考功率 :", "Reference:", 220, ":"));
    SetText(kAbsoluteLabelId, LanguageText("绝对功率", "Abs. Pow", 241));
    SetText(kRelativeLabelId, LanguageText("相对功率", "Rel. Pow", 242));
    SetText(kLinearLabelId, LanguageText("线性功率", "Lin. Pow", 243));
    SetText(kAverageLabelId, Caption("平均次数 :", "Average Time:", 223, ":"));
    SetText(kRangeLabelId, Caption("量程 :", "Range :", 10, " :"));
    FillChoices();
}

// The lists are emptied first so that a second call does not double the entries. No entry is
// selected here; whoever shows a list has to set its selection.
void PowerMeterDialog::FillChoices() {
    AverageList.ResetContent();
    for (const char* count : kAverageCounts) {
        AverageList.AddString(count);
    }
    RangeList.ResetContent();
    RangeList.AddString(LanguageText("自动", "Auto", 6));
    for (const char* level : kRangeLevels) {
        RangeList.AddString(level);
    }
}

void PowerMeterDialog::ShowWavelength() {
    // An index out of range shows entry 0. The reference is stored per wavelength, so both texts
    // are set together from the same index.
    const uint16_t w = OpmWavelengthIndex < kOpmWavelengthCount ? OpmWavelengthIndex : 0;
    SetText(kWavelengthId, std::to_string(OpmWavelengthTable[w]));
    SetText(kReferenceId, OpmReferenceText(OpmReference[w]));
}

void PowerMeterDialog::ShowReading(const OpmTexts& texts) {
    SetText(kAbsoluteId, texts.absolute);
    SetText(kRelativeId, texts.relative);
    SetText(kLinearId, texts.linear);
    // An empty unit means there was no reading, and the unit shown last stays: after "50.1" with
    // "uW", an overrange replaces the number and leaves "uW".
    if (!texts.linearUnit.empty()) {
        SetText(kLinearUnitId, texts.linearUnit);
    }
}

void PowerMeterDialog::RegisterDump() {
    // The provider captures this page. dump_ is the last member declared and so the first
    // destroyed, which takes the provider out of the dump before the controls it reads are gone.
    dump_.Register(kDumpName, [this](std::ostream& out) {
        // A progress of -1 means that the bar is hidden, which keeps it apart from a bar standing
        // at 0.
        out << "page power_meter visible " << (IsWindowVisible() ? 1 : 0) << " progress "
            << (Progress.HasVisibleStyle() ? Progress.GetPos() : -1) << " choice "
            << (AverageList.HasVisibleStyle() ? "average"
                : RangeList.HasVisibleStyle() ? "range"
                                              : "none")
            << "\n";
        // Each value goes on a line of its own with its control id, trimmed by DumpText, since the
        // texts may carry a leading blank such as the one OpmSignedNumber puts before positive
        // values.
        for (int id :
             {kWavelengthId, kReferenceId, kAbsoluteId, kRelativeId, kLinearId, kLinearUnitId}) {
            out << "power_meter_text " << id << " " << DumpText(Text(id)) << "\n";
        }
    });
}
