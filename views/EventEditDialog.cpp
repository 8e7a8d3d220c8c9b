/*
 * Runs the page that adds an event or changes an existing one, as Mode says. OnInitDialog sets up
 * fonts and button images, then SetCaptions fills the texts and the type list, and ShowEventValues
 * arranges the controls and loads the event in EventRow. ShowNewPosition may then update the
 * position field, while the two buttons pass straight to the host. Both SetCaptions and
 * ShowEventValues read Mode, so a change of mode needs both to run again.
 */
#include "views/EventEditDialog.h"

#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "platform/ce/Format.h"
#include "platform/display/Dump.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "settings/TestParameters.h"
#include "views/EventMapArtwork.h"
#include "views/EventViewHost.h"
#include "views/TraceTexts.h"
#include "views/ViewText.h"

#include <algorithm>
#include <ostream>

namespace {

using ui::Rect;

constexpr const char* kDumpName = "event_edit";
constexpr gfx::COLORREF kBackground = gfx::RGB(23, 50, 97);
constexpr gfx::COLORREF kTitleColour = gfx::RGB(255, 255, 0);
constexpr gfx::COLORREF kLabelColour = gfx::RGB(25, 188, 255);
constexpr gfx::COLORREF kButtonBand = gfx::RGB(0, 47, 108);
constexpr gfx::COLORREF kButtonText = gfx::RGB(255, 255, 255);
constexpr int kButtonBandHeight = 23;
constexpr int kButtonSizeValue = 12;
constexpr int kButtonWidth = 86;
constexpr int kButtonHeight = 30;
constexpr int kRowHeight = 24;
// A combo box's height includes its dropped list: 24 * (1 + 3) = 96 pixels gives the field and
// three rows.
constexpr int kComboListRows = 3;
// Index of the reflection in kTypeEntries. It is the default choice and also the highest entry an
// event's type code may select.
constexpr int kReflectEntry = 2;
constexpr double kMetresToKm = 0.001;

constexpr Rect kTitleRect = Rect::FromSize(20, 20, 300, 30);
constexpr Rect kOkRect = Rect::FromSize(340, 102, kButtonWidth, kButtonHeight);
constexpr Rect kCancelRect = Rect::FromSize(440, 102, kButtonWidth, kButtonHeight);

// Labels keep to one line: a Chinese label's last character may be cut by the field after it,
// never wrapped under it.
constexpr ui::ControlSpec kControls[] = {
    {ui::ControlKind::Static, EventEditDialog::kTitleId, kTitleRect},
    {ui::ControlKind::Static, EventEditDialog::kNewLabelId, Rect::FromSize(20, 66, 110, 24),
     ui::WS_VISIBLE | ui::SS_LEFTNOWORDWRAP},
    {ui::ControlKind::Edit, EventEditDialog::kNewPositionId, Rect::FromSize(130, 64, 130, 24),
     ui::WS_VISIBLE | ui::ES_READONLY},
    {ui::ControlKind::Static, EventEditDialog::kOldLabelId, Rect::FromSize(285, 66, 110, 24),
     ui::WS_VISIBLE | ui::SS_LEFTNOWORDWRAP},
    {ui::ControlKind::Edit, EventEditDialog::kOldPositionId, Rect::FromSize(395, 64, 130, 24),
     ui::WS_VISIBLE | ui::ES_READONLY},
    {ui::ControlKind::Static, EventEditDialog::kTypeLabelId, Rect::FromSize(20, 107, 110, 24),
     ui::WS_VISIBLE | ui::SS_LEFTNOWORDWRAP},
    {ui::ControlKind::ComboBox, EventEditDialog::kTypeComboId,
     Rect::FromSize(130, 105, 130, kRowHeight*(1 + kComboListRows)),
     ui::WS_VISIBLE | ui::CBS_DROPDOWNLIST},
    {ui::ControlKind::Button, EventEditDialog::kOkId, kOkRect, ui::WS_VISIBLE | ui::BS_OWNERDRAW},
    {ui::ControlKind::Button, EventEditDialog::kCancelId, kCancelRect,
     ui::WS_VISIBLE | ui::BS_OWNERDRAW},
};
const ui::DialogTemplate kLayout{EventEditDialog::kPageRect, ui::WS_CHILD, kControls};

constexpr ViewText kAddTitle = {"增加事件:", "Add Event:", 61};
constexpr ViewText kChangeTitle = {"修改事件:", "Change Event:", 60};
constexpr ViewText kNewLabel = {"新事件点位置：", "New Position:", 62};
constexpr ViewText kOldLabel = {"原事件点位置：", "Old Position:", 63};
constexpr ViewText kTypeLabel = {"新事件类型：", "Event Type:", 64};
// The order must follow the event type codes 0 to 2, because ShowEventValues uses the code as the
// list index.
constexpr ViewText kTypeEntries[] = {{"下降事件", "Down Event", 35},
                                     {"上升事件", "Up Event", 36},
                                     {"反射事件", "Reflect Event", 37}};
constexpr ViewText kAddButton = {"添 加", "Add", 66};
constexpr ViewText kUpdateButton = {"修 改", "Update", 65};
constexpr ViewText kCancelButton = {"取 消", "Cancel", 46};

std::string Text(int language, const ViewText& t) {
    return LanguageText(language, t.chinese, t.english, t.resourceEntry);
}

// True only when the resource language is active and its index is 2; LayOut then gives the labels
// more room at the cost of the fields.
bool WideLabels() {
    return UiLanguage == kLanguageResource && ResourceLanguageIndex == 2;
}

} // namespace

// The host is kept by reference and called from the button handlers, so it must outlive the page.
EventEditDialog::EventEditDialog(ui::Window* parent, EventViewHost& host)
    : InstrumentPage(kLayout, parent, kBackground), host_(host) {
    // OK and Cancel run the main window's own operations: the ids are also main-window ids,
    // so a re-posted command would reach another button.
    MapClicked(kOkId, [this] { host_.ConfirmPage(); });
    MapClicked(kCancelId, [this] { host_.GoBack(); });
}

EventEditDialog::~EventEditDialog() {
    // Repeated here for a page destroyed without DestroyWindow: the registered callback holds this
    // and must not outlast the object.
    display::UnregisterDumpProvider(kDumpName);
}

// Ties the control members to their ids. This has to happen before OnInitDialog sets fonts and
// captions through those members.
void EventEditDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kTitleId, title_);
    ui::DDX_Control(dx, kNewLabelId, newLabel_);
    ui::DDX_Control(dx, kNewPositionId, newPosition_);
    ui::DDX_Control(dx, kOldLabelId, oldLabel_);
    ui::DDX_Control(dx, kOldPositionId, oldPosition_);
    ui::DDX_Control(dx, kTypeLabelId, typeLabel_);
    ui::DDX_Control(dx, kTypeComboId, type_);
    ui::DDX_Control(dx, kOkId, ok_);
    ui::DDX_Control(dx, kCancelId, cancel_);
}

bool EventEditDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    // The fonts are members because the controls are given their addresses, so they must live on
    // after this function returns.
    titleFont_ = gfx::Font(kLatinFace, 22, 600);
    textFont_ = gfx::Font(kLatinFace, 18, 560);
    title_.SetFont(&titleFont_, false);
    for (ui::Window* w :
         std::initializer_list<ui::Window*>{&newLabel_, &newPosition_, &oldLabel_, &oldPosition_,
                                            &typeLabel_, &type_, &ok_, &cancel_}) {
        w->SetFont(&textFont_, false);
    }
    // One 86 x 30 image serves both buttons, hence index 0 for each; the captions are drawn over
    // it.
    buttonImages_.Create(kButtonWidth, kButtonHeight, 1, 0);
    buttonImages_.AddResource(kEventDialogButtonBitmap, kEventDialogButtonMask);
    for (ImageButton* b : {&ok_, &cancel_}) {
        b->SetImageList(&buttonImages_);
        b->SetImageIndex(0);
        b->SetCaptionStyle(kButtonSizeValue, kButtonBandHeight, kButtonBand);
    }
    title_.MoveWindow(kTitleRect);
    // Captions come first because they fill the type list; ShowEventValues needs the entries in
    // place before it can select one.
    SetCaptions(UiLanguage);
    ShowEventValues();
    RegisterDump();
    return true;
}

bool EventEditDialog::DestroyWindow() {
    // The callback queries the window and the type list, so it is withdrawn before they are
    // destroyed. The buttons likewise let go of the image list while they still exist.
    display::UnregisterDumpProvider(kDumpName);
    ok_.SetImageList(nullptr);
    cancel_.SetImageList(nullptr);
    return InstrumentPage::DestroyWindow();
}

void EventEditDialog::SetCaptions(int uiLanguage) {
    const auto language = static_cast<int16_t>(uiLanguage);
    const bool change = Mode == kChangeMode;
    title_.SetWindowText(LanguageLabel(language, change ? kChangeTitle : kAddTitle));
    newLabel_.SetWindowText(LanguageLabel(language, kNewLabel));
    oldLabel_.SetWindowText(LanguageLabel(language, kOldLabel));
    typeLabel_.SetWindowText(LanguageLabel(language, kTypeLabel));
    // Emptying the list loses its selection, so the index is kept and set again after refilling:
    // entry 1 stays entry 1 in another language. With nothing selected the index is negative and
    // the reflection is chosen.
    const int selected = type_.GetCurSel();
    type_.ResetContent();
    for (const ViewText& entry : kTypeEntries) {
        type_.AddString(Text(language, entry));
    }
    type_.SetCurSel(selected >= 0 ? selected : kReflectEntry);
    ok_.SetWindowText(Text(language, change ? kUpdateButton : kAddButton));
    cancel_.SetWindowText(Text(language, kCancelButton));
    Invalidate(false);
}

// An unrecognised unit is first mapped by KnownUnit, so that suffix and conversion agree. Kilofeet
// get four decimals, the others five, and a leading space sets the number off from the field's
// edge: 3.4 km reads " 3.40000 km".
std::string EventEditDialog::PositionText(double km, uint16_t unit) {
    const uint16_t known = KnownUnit(unit);
    const char* format = known == kUnitKft    ? " %.4f kft"
                         : known == kUnitMile ? " %.5f mi"
                                              : " %.5f km";
    return ce::Format(format, KmInUnit(km, known));
}

// Stores the sample number itself as well as showing it. With a spacing of 1 m, sample 4000 gives
// 4000 * 1 * 0.001 = 4 km. The spacing is that of the trace shown now, so the text has to be
// refreshed through here if that trace changes.
void EventEditDialog::ShowNewPosition(int sample) {
    NewPosition = sample;
    newKm_ = sample * host_.ShownTraceSpacing() * kMetresToKm;
    newPosition_.SetWindowText(PositionText(newKm_, TestParameters.DistanceUnit));
}

// Places labels and fields for the mode and label width. Widening a label narrows its field by the
// same amount, which keeps the right edges fixed.
void EventEditDialog::LayOut() {
    const bool wide = WideLabels();
    if (Mode == kChangeMode) {
        // Label and field widths always add up to 240: the first pair ends at x = 260 and the
        // second at 525, split 110 + 130 or, with wide labels, 130 + 110.
        const int b = wide ? 130 : 110;
        const int a = wide ? 110 : 130;
        newLabel_.MoveWindow(Rect::FromSize(20, 66, b, kRowHeight));
        newPosition_.MoveWindow(Rect::FromSize(b + 20, 64, a, kRowHeight));
        oldLabel_.MoveWindow(Rect::FromSize(285, 66, b, kRowHeight));
        oldPosition_.MoveWindow(Rect::FromSize(b + 285, 64, a, kRowHeight));
        typeLabel_.MoveWindow(Rect::FromSize(20, 107, b, kRowHeight));
        type_.MoveWindow(Rect::FromSize(b + 20, 105, a, kRowHeight * (1 + kComboListRows)));
        return;
    }
    // Here c is the left edge of the fields, which end at 265 either way: 135 + 130 or 155 + 110.
    // The old position's controls are hidden in this mode and are not moved.
    const int c = wide ? 155 : 135;
    const int b = wide ? 110 : 130;
    const int a = wide ? 130 : 120;
    newLabel_.MoveWindow(Rect::FromSize(20, 66, c - 25, kRowHeight));
    newPosition_.MoveWindow(Rect::FromSize(c, 64, b, kRowHeight));
    typeLabel_.MoveWindow(Rect::FromSize(20, 107, a, kRowHeight));
    type_.MoveWindow(Rect::FromSize(c, 105, b, kRowHeight * (1 + kComboListRows)));
}

// Reloads the page from the event table. The type list is always set again, so calling this while
// the user is editing discards the type chosen.
void EventEditDialog::ShowEventValues() {
    const bool change = Mode == kChangeMode;
    oldLabel_.ShowWindow(change ? ui::SW_SHOW : ui::SW_HIDE);
    oldPosition_.ShowWindow(change ? ui::SW_SHOW : ui::SW_HIDE);
    LayOut();
    int entry = kReflectEntry;
    // Cleared first, so that a row outside the table shows position 0 and the reflection instead
    // of values from an earlier event.
    oldKm_ = 0.0;
    if (change) {
        const int slot = IsTraceSlot(CurrentTrace) ? CurrentTrace : 0;
        const int count = std::min<int>(EventTable.EventCount[slot], kMaxEvents);
        if (EventRow >= 0 && EventRow < count) {
            oldKm_ = EventTable.EventDistance[slot][EventRow];
            const auto code = static_cast<int>(EventTable.EventType[slot][EventRow]);
            // A splitter has code 3 but no entry in this list, so it is offered as a reflection:
            // min(3, 2) = 2.
            entry = std::min(code, kReflectEntry);
        }
        oldPosition_.SetWindowText(PositionText(oldKm_, TestParameters.DistanceUnit));
    }
    type_.SetCurSel(entry);
    Invalidate(false);
}

// The base class runs first and its brush is returned for anything but statics. Buttons only get
// white text here; statics get their own colours, a transparent text background and the page's
// background brush.
gfx::Brush EventEditDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    gfx::Brush brush = InstrumentPage::OnCtlColor(dc, control, ctlColor);
    if (dc != nullptr && ctlColor == ui::CTLCOLOR_BTN) {
        dc->SetTextColor(kButtonText);
    }
    if (dc == nullptr || control == nullptr || ctlColor != ui::CTLCOLOR_STATIC) {
        return brush;
    }
    const ui::UINT id = static_cast<ui::UINT>(control->GetDlgCtrlID());
    dc->SetTextColor(id == kTitleId ? kTitleColour : kLabelColour);
    dc->SetBkMode(gfx::TRANSPARENT);
    return gfx::Brush(kBackground);
}

void EventEditDialog::RegisterDump() {
    // Values are read when a dump is requested, not at registration, so the line shows the page's
    // state at that moment. Outside change mode the old position is reported as 0.
    display::RegisterDumpProvider(kDumpName, [this](std::ostream& out) {
        out << ce::Format("page event_edit visible %d mode %d row %d new_sample %d new_km %.5f "
                          "old_km %.5f type_entry %d\n",
                          IsWindowVisible() ? 1 : 0, Mode, EventRow, NewPosition, newKm_,
                          Mode == kChangeMode ? oldKm_ : 0.0, type_.GetCurSel());
    });
}
