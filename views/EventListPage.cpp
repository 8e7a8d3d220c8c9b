/*
 * Builds the event list page from a fixed control template, fills it from shared globals
 * (TestParameters, EventTable, CurrentTrace, UiLanguage) and passes row taps to the host as cursor
 * positions. OnInitDialog sets fonts and captions, then either hides the controls, so that
 * DrawPage can paint the progress of an automatic test, or fills the list. SetCaptions makes the
 * columns that FillEventList writes into, so it has to run first. SelectedRow is the state the
 * main window reads; filling, selecting and tapping all update it.
 */
#include "views/EventListPage.h"

#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "platform/ce/Format.h"
#include "platform/display/Dump.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "settings/TestParameters.h"
#include "views/EventColumnTexts.h"
#include "views/EventViewHost.h"
#include "views/TestProgressPanel.h"
#include "views/TraceDisplayModel.h"
#include "views/TraceTexts.h"
#include "views/ViewText.h"

#include <algorithm>
#include <ostream>

namespace {

using ui::Rect;

constexpr const char* kDumpName = "event_list";
constexpr gfx::COLORREF kPageColour = gfx::RGB(91, 173, 255);
constexpr gfx::COLORREF kLabelColour = gfx::RGB(0, 0, 0);
constexpr gfx::COLORREF kValueColour = gfx::RGB(128, 0, 0);
constexpr gfx::COLORREF kListText = gfx::RGB(0, 0, 255);
constexpr gfx::COLORREF kHeaderCaption = gfx::RGB(255, 200, 100);
constexpr gfx::COLORREF kProgressText = gfx::RGB(0, 0, 0);
constexpr int kHeaderTop[3] = {100, 255, 100};
constexpr int kHeaderStep = 8;
constexpr int kHeaderFontHeight = 16;
constexpr int kCentred = 2;

constexpr int kLineTop = 3;
constexpr int kLineHeight = 24;
constexpr Rect kListRect = Rect::FromSize(2, 23, 536, 109);
constexpr int kProgressMargin = 70;
constexpr int kProgressTextTop = 40;
constexpr int kProgressTextBottom = 60;
constexpr int kProgressBarTop = 75;
constexpr int kProgressBarBottom = 100;
constexpr int kDefaultRangeIndex = 4;
constexpr double kMetresPerKm = 1000.0;

// The places of the visible statics repeat kEnglishPlaces; SetCaptions moves them to the places of
// the language in use. The last two statics carry style 0, so nothing asks for them to be visible.
constexpr ui::ControlSpec kControls[] = {
    {ui::ControlKind::ListView, EventListPage::kListId, kListRect,
     ui::WS_VISIBLE | ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS, "",
     ui::WS_EX_CLIENTEDGE},
    {ui::ControlKind::Static, 1026, Rect::FromSize(5, kLineTop, 53, kLineHeight)},
    {ui::ControlKind::Static, 1027, Rect::FromSize(58, kLineTop, 80, kLineHeight)},
    {ui::ControlKind::Static, 1030, Rect::FromSize(142, kLineTop, 60, kLineHeight)},
    {ui::ControlKind::Static, 1031, Rect::FromSize(207, kLineTop, 75, kLineHeight)},
    {ui::ControlKind::Static, 1032, Rect::FromSize(279, kLineTop, 50, kLineHeight)},
    {ui::ControlKind::Static, 1033, Rect::FromSize(329, kLineTop, 80, kLineHeight)},
    {ui::ControlKind::Static, 1034, Rect::FromSize(422, kLineTop, 50, kLineHeight)},
    {ui::ControlKind::Static, 1035, Rect::FromSize(470, kLineTop, 90, kLineHeight)},
    {ui::ControlKind::Static, 1036, Rect::FromSize(0, 0, 1, 1), 0},
    {ui::ControlKind::Static, 1037, Rect::FromSize(0, 0, 1, 1), 0},
};
const ui::DialogTemplate kLayout{EventListPage::kPageRect, ui::WS_CHILD, kControls};

// Label and value places (x, width) of the top line by language.
struct Place {
    int x;
    int width;
};
// Entry k of both arrays belongs to the same parameter, in the order of kLabelIds and kValueIds.
struct LinePlaces {
    std::array<Place, 4> labels;
    std::array<Place, 4> values;
};
constexpr LinePlaces kChinesePlaces = {{{{5, 45}, {145, 45}, {275, 45}, {406, 60}}},
                                       {{{55, 80}, {195, 80}, {325, 80}, {465, 90}}}};
constexpr LinePlaces kEnglishPlaces = {{{{5, 53}, {142, 60}, {279, 50}, {422, 50}}},
                                       {{{58, 80}, {207, 75}, {329, 80}, {470, 90}}}};
constexpr LinePlaces kResourceOnePlaces = {{{{5, 53}, {142, 60}, {276, 50}, {418, 50}}},
                                           {{{58, 80}, {202, 75}, {326, 80}, {469, 90}}}};
constexpr LinePlaces kResourceTwoPlaces = {{{{5, 53}, {142, 60}, {276, 50}, {422, 45}}},
                                           {{{58, 80}, {202, 75}, {326, 80}, {469, 90}}}};
constexpr LinePlaces kResourceOtherPlaces = {{{{5, 53}, {142, 60}, {274, 50}, {418, 50}}},
                                             {{{58, 80}, {200, 75}, {324, 80}, {469, 90}}}};

// A language that is neither Chinese nor the resource language gets the English places;
// resourceIndex counts only for the resource language.
const LinePlaces& PlacesFor(int16_t language, uint16_t resourceIndex) {
    if (language == kLanguageChinese) {
        return kChinesePlaces;
    }
    if (language != kLanguageResource) {
        return kEnglishPlaces;
    }
    // Index 3 shares the Chinese places; 0 and anything above 3 end at the default.
    switch (resourceIndex) {
    case 1:
        return kResourceOnePlaces;
    case 2:
        return kResourceTwoPlaces;
    case 3:
        return kChinesePlaces;
    default:
        return kResourceOtherPlaces;
    }
}

// Same order as kLabelIds, since SetCaptions pairs text and control by index.
constexpr ViewText kLabels[] = {{"波长:", "Wave:", 9},
                                {"量程:", "Range:", 10},
                                {"脉宽:", "Pulse:", 403},
                                {"折射率:", "Ior :", 48}};

struct ColumnWidths {
    std::array<int, EventListPage::kColumnCount> widths;
};
// Each set of widths adds up to 533, just inside the 536 of kListRect: here 27 + 75 + 75 + 107 + 3
// x 83. A column made wider needs another made narrower to keep that sum.
constexpr ColumnWidths kChineseWidths = {{27, 75, 75, 107, 83, 83, 83}};
constexpr ColumnWidths kEnglishWidths = {{30, 65, 73, 100, 90, 90, 85}};
constexpr ColumnWidths kResourceWidths = {{30, 65, 73, 100, 90, 90, 85}};
constexpr ColumnWidths kResourceTwoWidths = {{28, 65, 71, 90, 90, 97, 92}};

// The captions come in column order. FillEventList writes its cells in the same order, so a column
// moved here has to move there and in the width tables too.
std::array<std::string, EventListPage::kColumnCount> ColumnCaptions(int16_t language,
                                                                    uint16_t unit) {
    // The resource texts for distance and attenuation are numbered in runs, one entry per unit, so
    // the unit is added to the first number: with known at 1 the entries are 50 and 53.
    const uint16_t known = KnownUnit(unit);
    if (language == kLanguageResource) {
        const auto entry = [](int k) { return LanguageText(kLanguageResource, "", "", k); };
        return {"No",
                entry(23),
                entry(49 + known),
                entry(52 + known),
                entry(55) + "(dB)",
                entry(27) + "(dB)",
                entry(56) + "(dB)"};
    }
    const bool chinese = language == kLanguageChinese;
    return {"No",
            chinese ? "事件类型" : "Type",
            (chinese ? "距离" : "Dis") + DistanceUnitSuffix(unit),
            (chinese ? "平均损耗" : "Av.-L") + AttenuationUnitSuffix(unit),
            chinese ? "事件损耗(dB)" : "Event-L(dB)",
            chinese ? "回波损耗(dB)" : "Return-L(dB)",
            chinese ? "链路损耗(dB)" : "Link-L(dB)"};
}

// Unlike the places, the widths differ only for resource index 2; the other resource languages
// share one set.
const ColumnWidths& WidthsFor(int16_t language, uint16_t resourceIndex) {
    if (language == kLanguageChinese) {
        return kChineseWidths;
    }
    if (language != kLanguageResource) {
        return kEnglishWidths;
    }
    return resourceIndex == 2 ? kResourceTwoWidths : kResourceWidths;
}

// The range index, not the length, fixes the decimals: a length of 12.4 reads "12.40 mi" at index
// 0, "12.4 mi" at index 1 and "12 mi" at index 9.
std::string MileRangeText(uint16_t index, float length) {
    switch (index) {
    case 1:
    case 6:
    case 7:
    case 8:
        return ce::Format("%.1f mi", length);
    case 9:
        return ce::Format("%.0f mi", length);
    default:
        return ce::Format("%.2f mi", length);
    }
}

} // namespace

EventListPage::EventListPage(ui::Window* parent, EventViewHost& host)
    : InstrumentPage(kLayout, parent, kPageColour), host_(host) {
    // A tap arrives as NM_CLICK. The result 0 lets the list carry on with its own handling of the
    // click.
    MapNotify(kListId, ui::NM_CLICK, [this](ui::NMHDR*, ui::LRESULT* result) {
        OnEventClick();
        *result = 0;
    });
}

EventListPage::~EventListPage() {
    // The provider captures this, so it has to be gone before the page is. DestroyWindow removes
    // it as well; this call covers a page deleted without passing through there.
    display::UnregisterDumpProvider(kDumpName);
}

void EventListPage::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kListId, list_);
    for (size_t k = 0; k < labels_.size(); ++k) {
        ui::DDX_Control(dx, static_cast<int>(kLabelIds[k]), labels_[k]);
        ui::DDX_Control(dx, static_cast<int>(kValueIds[k]), values_[k]);
    }
}

bool EventListPage::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    // Both fonts are members because the controls are given their addresses and SetCaptions and
    // FillEventList measure with textFont_ later.
    textFont_ = gfx::Font(kLatinFace, 18, 600);
    listFont_ = gfx::Font(kLatinFace, 16, 560);
    for (size_t k = 0; k < labels_.size(); ++k) {
        labels_[k].SetFont(&textFont_, false);
        values_[k].SetFont(&textFont_, false);
    }
    list_.SetFont(&listFont_, false);
    list_.SetExtendedStyle(ui::LVS_EX_FULLROWSELECT);
    list_.SetTextColor(kListText);
    list_.SetHeaderTextColour(kHeaderCaption);
    list_.SetHeaderGradient(kHeaderTop[0], kHeaderTop[1], kHeaderTop[2], kHeaderStep);
    list_.SetHeaderFont(kHeaderFontHeight, 0);
    list_.SetHeaderHeightScale(1.0f);
    SetCaptions();
    // The columns stand by now, as FillEventList needs. During an automatic test the list stays
    // hidden and empty, so a later caller has to both fill it and show it.
    if (AutomaticTestRuns()) {
        ShowParameterTexts(0);
    } else {
        ShowParameterTexts(1);
        FillEventList();
    }
    RegisterDump();
    return true;
}

bool EventListPage::DestroyWindow() {
    // Removed before the window goes, since the provider reads the list control and the page's
    // visibility.
    display::UnregisterDumpProvider(kDumpName);
    return InstrumentPage::DestroyWindow();
}

// A progress of 0 already counts as running; a negative TestProgress means there is none to show.
bool EventListPage::AutomaticTestRuns() const {
    return TestParameters.MeasureMode == kModeAutomatic && TestProgress >= 0;
}

// Can run again after a change of language or unit, as it replaces the columns. It rewrites
// neither the rows nor the value texts, so FillEventList has to follow for them to take the new
// unit.
void EventListPage::SetCaptions() {
    const int16_t language = UiLanguage;
    const LinePlaces& places = PlacesFor(language, ResourceLanguageIndex);
    for (size_t k = 0; k < labels_.size(); ++k) {
        labels_[k].SetWindowText(LanguageLabel(language, kLabels[k]));
        labels_[k].MoveWindow(
            Rect::FromSize(places.labels[k].x, kLineTop, places.labels[k].width, kLineHeight));
        // A value ends where the next label starts: its background would cut that label's first
        // letter.
        const Place& value = places.values[k];
        // In the English places the range value starts at 207 and the next label at 279, so its
        // width of 75 is cut to 72. The last value has no label after it and keeps its full width.
        const int width = k + 1 < labels_.size()
                              ? std::min(value.width, places.labels[k + 1].x - value.x)
                              : value.width;
        values_[k].MoveWindow(Rect::FromSize(value.x, kLineTop, width, kLineHeight));
        // Fitting comes after the label's text and place are set. FillEventList fits the values
        // once more when it changes their texts.
        fitted_.Fit(labels_[k], textFont_);
        fitted_.Fit(values_[k], textFont_);
    }
    // Column 0 is deleted each time because the rest move down by one; an index counting up would
    // skip every second column.
    while (list_.GetColumnCount() > 0) {
        list_.DeleteColumn(0);
    }
    const auto captions = ColumnCaptions(language, TestParameters.DistanceUnit);
    const ColumnWidths& widths = WidthsFor(language, ResourceLanguageIndex);
    for (int c = 0; c < kColumnCount; ++c) {
        list_.InsertAlignedColumn(c, captions[c], kCentred, widths.widths[c]);
    }
}

// Any value but 0 means shown, and ParameterTextsShown is stored as 0 or 1. The page is
// invalidated because DrawPage paints the progress where the hidden controls were.
void EventListPage::ShowParameterTexts(int show) {
    ParameterTextsShown = show != 0 ? 1 : 0;
    const int state = show != 0 ? ui::SW_SHOW : ui::SW_HIDE;
    for (size_t k = 0; k < labels_.size(); ++k) {
        labels_[k].ShowWindow(state);
        values_[k].ShowWindow(state);
    }
    list_.ShowWindow(state);
    Invalidate(false);
}

std::string EventListPage::RangeText(uint16_t rangeIndex, uint16_t unit) {
    // An index past the table falls back to kDefaultRangeIndex, which keeps the lookup inside its
    // row. The corrected index also chooses the number format below.
    const uint16_t index = rangeIndex < kRangeIndexCount ? rangeIndex : kDefaultRangeIndex;
    const uint16_t known = KnownUnit(unit);
    const float length = RangeLengthTables[known][index];
    if (known == kUnitKft) {
        return ce::Format(index <= 2 ? "%.1f kft" : "%.0f kft", length);
    }
    if (known == kUnitMile) {
        return MileRangeText(index, length);
    }
    // The first two kilometre ranges are shown in metres: a table length of 0.5 gives 0.5 x 1000
    // and reads "500 m". The cast drops any fraction of a metre.
    if (index <= 1) {
        return ce::Format("%d m", static_cast<int>(length * kMetresPerKm));
    }
    return ce::Format(index <= 3 ? "%.1f km" : "%.0f km", length);
}

std::array<std::string, 4> EventListPage::ParameterTexts() {
    const TestParameterSet& p = TestParameters;
    // A code outside the table becomes 1310 nm. The checked code picks both the wavelength and its
    // group index, so the two values shown belong together.
    const uint16_t code =
        p.WavelengthCode < kWavelengthCodeCount ? p.WavelengthCode : kWavelengthCode1310;
    const uint16_t pulse = p.PulseIndex < kPulseIndexCount ? p.PulseIndex : 0;
    return {ce::Format("%d nm", WavelengthTable[code]), RangeText(p.RangeIndex, p.DistanceUnit),
            ce::Format("%d ns", PulseWidthNs[pulse]), ce::Format("%.5f", p.GroupIndexTable[code])};
}

// Reads parameters and events afresh and empties the list first, so repeated calls do not pile up
// rows.
void EventListPage::FillEventList() {
    const auto texts = ParameterTexts();
    for (size_t k = 0; k < values_.size(); ++k) {
        values_[k].SetWindowText(texts[k]);
        fitted_.Fit(values_[k], textFont_);
    }
    list_.DeleteAllItems();
    // CurrentTrace may name no slot, and slot 0 then stands in. OnEventClick makes the same
    // choice, so a tapped row refers to the trace that was listed.
    const int slot = IsTraceSlot(CurrentTrace) ? CurrentTrace : 0;
    const int count = std::min<int>(EventTable.EventCount[slot], kMaxEvents);
    for (int e = 0; e < count; ++e) {
        const EventColumns c =
            EventColumnTexts(EventTable, slot, e, TestParameters.DistanceUnit, UiLanguage);
        // Rows count from 0 but the numbers shown from 1, padded to two places: event 0 reads "
        // 1".
        const int row = list_.InsertItem(e, ce::Format("%2d", e + 1));
        // Column 0 holds the number, so cells[k] goes to column k + 1.
        const std::string cells[] = {c.type,      c.distance,   c.attenuation,
                                     c.eventLoss, c.returnLoss, c.linkLoss};
        for (int k = 0; k < kColumnCount - 1; ++k) {
            list_.SetItemText(row, k + 1, cells[k]);
        }
    }
    // Set before the early return, so an empty list does not keep the row of an earlier trace. A
    // value of 0 is therefore no proof that an event exists.
    SelectedRow = 0;
    if (count == 0) {
        return;
    }
    // With cursor B active the list starts at the end; the row the main window changes or
    // deletes is the row shown selected.
    const TraceDisplayModel* pane = host_.TraceGraphModel();
    // With five events and ActiveCursor at 1, row 4 is selected; with ActiveCursor at 0, or
    // without a graph model, row 0.
    SelectRow(pane != nullptr && (pane->ActiveCursor & 1) == 1 ? count - 1 : 0);
}

// A row outside the list changes nothing: the earlier selection and SelectedRow stay.
void EventListPage::SelectRow(int row) {
    const int count = list_.GetItemCount();
    if (row < 0 || row >= count) {
        return;
    }
    SelectedRow = row;
    list_.SetItemState(row, ui::LVIS_SELECTED | ui::LVIS_FOCUSED,
                       ui::LVIS_SELECTED | ui::LVIS_FOCUSED);
    // OnEventClick reads the selection mark, not the selected state, so the mark has to move along
    // with it.
    list_.SetSelectionMark(row);
    list_.EnsureVisible(row, false);
}

void EventListPage::OnEventClick() {
    // The mark is -1 while no row is marked, which the lower bound below catches.
    const int row = list_.GetSelectionMark();
    const int slot = IsTraceSlot(CurrentTrace) ? CurrentTrace : 0;
    // Counted from the table rather than the list, because the table is what gets read below; a
    // row still listed after the table has shrunk is refused.
    const int count = std::min<int>(EventTable.EventCount[slot], kMaxEvents);
    if (row < 0 || row >= count) {
        return;
    }
    SelectedRow = row;
    const TraceDisplayModel* pane = host_.TraceGraphModel();
    const int cursor = pane != nullptr ? (pane->ActiveCursor & 1) : 0;
    // Only the bits under kPositionMask form the position, so the others are cleared before the
    // value reaches the cursor.
    host_.PlaceTraceCursor(cursor, EventTable.EventPosition[slot][row] & kPositionMask);
}

// The state is asked at each paint, so no progress is drawn once TestProgress turns negative.
// Bringing the controls back takes a call of ShowParameterTexts.
void EventListPage::DrawPage(gfx::DC& dc) {
    if (AutomaticTestRuns()) {
        DrawTestProgress(dc, GetClientRect());
    }
}

void EventListPage::DrawTestProgress(gfx::DC& dc, const Rect& client) const {
    dc.SelectFont(gfx::Font(kLatinFace, 16, 450));
    dc.SetTextColor(kProgressText);
    dc.SetBkMode(gfx::TRANSPARENT);
    dc.DrawText(TestProgressText(kModeAutomatic, TestProgress, UiLanguage),
                Rect(client.left, client.top + kProgressTextTop, client.right,
                     client.top + kProgressTextBottom),
                gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
    // On the 540 wide page the bar runs from 70 to 470. Its height, 100 - 75 = 25, equals
    // kProgressCapHeight, so the end caps match the bar; change both together.
    DrawProgressBar(dc, client.left + kProgressMargin, client.right - kProgressMargin,
                    client.top + kProgressBarTop, client.top + kProgressBarBottom, TestProgress,
                    kEventListProgressCaps);
}

gfx::Brush EventListPage::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    gfx::Brush brush = InstrumentPage::OnCtlColor(dc, control, ctlColor);
    if (dc == nullptr || control == nullptr || ctlColor != ui::CTLCOLOR_STATIC) {
        return brush;
    }
    const ui::UINT id = static_cast<ui::UINT>(control->GetDlgCtrlID());
    // Values are told from labels by control id alone, so a new value static has to be listed in
    // kValueIds to get the value colour.
    const bool value = std::find(kValueIds.begin(), kValueIds.end(), id) != kValueIds.end();
    dc->SetTextColor(value ? kValueColour : kLabelColour);
    dc->SetBkMode(gfx::TRANSPARENT);
    // The text is drawn transparent, so the brush has to carry the page colour for the statics to
    // blend into the page.
    return gfx::Brush(kPageColour);
}

// selected_row comes from the member and highlighted_row from the control, so a dump shows whether
// the two agree.
void EventListPage::RegisterDump() {
    display::RegisterDumpProvider(kDumpName, [this](std::ostream& out) {
        out << "page event_list visible " << (IsWindowVisible() ? 1 : 0) << " rows "
            << list_.GetItemCount() << " selected_row " << SelectedRow << " highlighted_row "
            << list_.GetNextItem(-1, ui::LVNI_SELECTED) << " parameters_shown "
            << ParameterTextsShown << "\n";
        for (int row = 0; row < list_.GetItemCount(); ++row) {
            out << "event_list_row " << row;
            // Starts at 1 because column 0 holds just the event number; the row printed counts
            // from 0, so event_list_row 0 is the event shown as 1.
            for (int c = 1; c < kColumnCount; ++c) {
                out << ' ' << list_.GetItemText(row, c);
            }
            out << "\n";
        }
    });
}
