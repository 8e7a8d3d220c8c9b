/*
 * Builds the system settings page and handles its focus, painting and touch input. The control
 * table gives the windows, DoDataExchange ties them to members, and OnInitDialog arranges them
 * with or without the network group and fills in texts and lists. FocusIndex is the central state:
 * notifications, keys and taps change it through SetFocusIndex, which also moves the step pictures
 * and digit keys to the focused field. The backlight slider has no window of its own; DrawPage
 * paints it and the mouse handlers test its rectangle. Because network_ selects the slider place,
 * the rows and the reachable fields, it has to be set before any of them is used.
 */
#include "settings/SystemSettingsDialog.h"

#include "app/Globals.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Screen.h"
#include "settings/InstrumentSettings.h"
#include "settings/SettingsArtwork.h"
#include "settings/SettingsHost.h"

#include <ostream>

namespace {

using ui::Rect;

constexpr gfx::COLORREF kWhite = gfx::RGB(255, 255, 255);
constexpr gfx::COLORREF kTitleText = gfx::RGB(42, 167, 226);
constexpr gfx::COLORREF kText = gfx::RGB(113, 113, 114);
constexpr gfx::COLORREF kButtonFace = gfx::RGB(0, 47, 108);
// Passed along as the mask colour when the button pictures are added to their image lists.
constexpr gfx::COLORREF kButtonMask = gfx::RGB(0, 0, 255);
constexpr gfx::COLORREF kSliderDone = gfx::RGB(153, 204, 187);
constexpr gfx::COLORREF kSliderToGo = gfx::RGB(209, 209, 209);
constexpr const char* kFace = "Arial";

// The three rows under the clock: language, backlight and power-off.
struct RowPlaces {
    int language;
    int backlight;
    int powerOff;
};
// With the network group the rows lie 38 apart, so the last list, 26 high at 252, ends at 278,
// above the group at 290. Without it they spread to 48 apart.
constexpr RowPlaces kRowsWithNetwork{176, 214, 252};
constexpr RowPlaces kRowsWithoutNetwork{186, 234, 282};

constexpr int kEditWidth = 78;
constexpr int kEditHeight = 28;
constexpr std::array<int, 3> kClockColumns = {60, 198, 336};
constexpr int kDateRowY = 76;
constexpr int kTimeRowY = 118;
// Each step column starts 2 pixels right of its edit: 60 + 78 = 138 for the first, and the
// pictures stand at 140.
constexpr std::array<int, 3> kStepColumns = {140, 278, 416};
constexpr int kDateStepY = 69;
constexpr int kTimeStepY = 111;
// The two pictures are centred on the edit beside them: in the date row they span 69 to 111, with
// the middle at 90, the same as 76 + 28 / 2. A change to the edit height or row has to be matched
// here.
constexpr int kStepDownOffset = 22;
constexpr int kStepWidth = 24;
constexpr int kStepHeight = 20;

constexpr int kNetworkKeySize = 24;
constexpr int kNetworkBackWidth = 44;
// Indexed by FocusIndex - kFocusAddress. The keys end where the edits begin, 304 + 24 = 328 and
// 344 + 24 = 368, so they do not cover the text being typed.
constexpr std::array<ui::Point, 4> kNetworkKeyRows = {ui::Point(80, 304), ui::Point(232, 304),
                                                      ui::Point(80, 344), ui::Point(232, 344)};

// Three fields to a row: field 4, the minute, takes column 4 % 3 = 1 and the time row, so it lies
// at (198, 118).
constexpr ui::ControlSpec ClockEdit(int field) {
    return {ui::ControlKind::Edit,
            static_cast<ui::UINT>(SystemSettingsDialog::kClockEditIds[static_cast<size_t>(field)]),
            Rect::FromSize(kClockColumns[static_cast<size_t>(field % 3)],
                           field < 3 ? kDateRowY : kTimeRowY, kEditWidth, kEditHeight),
            ui::WS_VISIBLE | ui::WS_BORDER | ui::ES_CENTER};
}

// Starts hidden and without a position; ShowFocusMarker places the keys when a network field has
// the focus.
constexpr ui::ControlSpec NetworkKey(int code) {
    return {ui::ControlKind::Button,
            static_cast<ui::UINT>(SystemSettingsDialog::kNetworkKeyIds[static_cast<size_t>(code)]),
            Rect::FromSize(0, 0, kNetworkKeySize, kNetworkKeySize), ui::BS_PUSHBUTTON,
            kNetworkKeyCaptions[static_cast<size_t>(code)]};
}

using S = SystemSettingsDialog;
constexpr ui::DWORD kLabel = ui::WS_VISIBLE | ui::SS_LEFT;

// Overlays come first and group boxes after the controls they enclose, so keep the order when
// adding entries. The step pictures lack WS_VISIBLE and appear only with a clock field in focus.
// The y values of the three rows are those of the network layout; LayOut moves them when that
// group is absent.
constexpr ui::ControlSpec kControls[] = {
    // The step pictures and the digit keys lie over the fields they serve.
    {ui::ControlKind::Static, S::kStepUpId, Rect::FromSize(140, 69, 24, 20),
     ui::SS_BITMAP | ui::SS_NOTIFY},
    {ui::ControlKind::Static, S::kStepDownId, Rect::FromSize(140, 91, 24, 20),
     ui::SS_BITMAP | ui::SS_NOTIFY},
    NetworkKey(0),
    NetworkKey(1),
    NetworkKey(2),
    NetworkKey(3),
    NetworkKey(4),
    NetworkKey(5),
    NetworkKey(6),
    NetworkKey(7),
    NetworkKey(8),
    NetworkKey(9),
    NetworkKey(10),
    NetworkKey(11),
    {ui::ControlKind::Static, S::kTitleId, Rect::FromSize(30, 10, 320, 24), kLabel},
    ClockEdit(0),
    ClockEdit(1),
    ClockEdit(2),
    ClockEdit(3),
    ClockEdit(4),
    ClockEdit(5),
    {ui::ControlKind::Static, 1195, Rect::FromSize(162, 81, 30, 26), ui::WS_VISIBLE | ui::SS_CENTER,
     "-"},
    {ui::ControlKind::Static, 1196, Rect::FromSize(300, 81, 30, 26), ui::WS_VISIBLE | ui::SS_CENTER,
     "-"},
    {ui::ControlKind::Static, 1199, Rect::FromSize(162, 122, 30, 26),
     ui::WS_VISIBLE | ui::SS_CENTER, ":"},
    {ui::ControlKind::Static, 1201, Rect::FromSize(300, 122, 30, 26),
     ui::WS_VISIBLE | ui::SS_CENTER, ":"},
    {ui::ControlKind::Button, S::kSetClockId, Rect::FromSize(445, 120, 58, 25),
     ui::WS_VISIBLE | ui::BS_OWNERDRAW},
    {ui::ControlKind::Button, S::kClockGroupId, Rect::FromSize(30, 40, 480, 120),
     ui::WS_VISIBLE | ui::BS_GROUPBOX},
    {ui::ControlKind::Static, S::kLanguageLabelId, Rect::FromSize(30, 176, 110, 24), kLabel},
    // The combos are laid out at their field's height: a taller window would take the taps
    // meant for the slider under it. Their lists open below with up to six rows.
    {ui::ControlKind::ComboBox, S::kLanguageListId, Rect::FromSize(142, 176, 140, 26),
     ui::WS_VISIBLE | ui::CBS_DROPDOWNLIST},
    {ui::ControlKind::Static, S::kBacklightLabelId, Rect::FromSize(30, 214, 110, 24), kLabel},
    {ui::ControlKind::Static, S::kPowerOffLabelId, Rect::FromSize(30, 252, 110, 24), kLabel},
    {ui::ControlKind::ComboBox, S::kPowerOffListId, Rect::FromSize(142, 252, 140, 26),
     ui::WS_VISIBLE | ui::CBS_DROPDOWNLIST},
    {ui::ControlKind::Static, 1210, Rect::FromSize(45, 330, 80, 28), kLabel},
    {ui::ControlKind::Edit, 1214, Rect::FromSize(125, 328, 135, 28),
     ui::WS_VISIBLE | ui::WS_BORDER},
    // The right-hand labels end where their edits start: over an edit, a label's background
    // would cut the edit's first characters.
    {ui::ControlKind::Static, 1211, Rect::FromSize(285, 330, 70, 28), kLabel},
    {ui::ControlKind::Edit, 1216, Rect::FromSize(355, 328, 135, 28),
     ui::WS_VISIBLE | ui::WS_BORDER},
    {ui::ControlKind::Static, 1212, Rect::FromSize(45, 370, 80, 28), kLabel},
    {ui::ControlKind::Edit, 1215, Rect::FromSize(125, 368, 135, 28),
     ui::WS_VISIBLE | ui::WS_BORDER},
    {ui::ControlKind::Static, 1213, Rect::FromSize(285, 370, 70, 28), kLabel},
    {ui::ControlKind::Edit, 1217, Rect::FromSize(355, 368, 135, 28),
     ui::WS_VISIBLE | ui::WS_BORDER},
    {ui::ControlKind::Button, S::kSetId, Rect::FromSize(310, 404, 80, 29),
     ui::WS_VISIBLE | ui::BS_OWNERDRAW},
    {ui::ControlKind::Button, S::kListenId, Rect::FromSize(412, 404, 80, 29),
     ui::WS_VISIBLE | ui::BS_OWNERDRAW},
    {ui::ControlKind::Button, S::kNetworkGroupId, Rect::FromSize(30, 290, 480, 150),
     ui::WS_VISIBLE | ui::BS_GROUPBOX},
};

// The page lies at (0, 0) of the main window's page area; the main window moves it there.
const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

// The page's texts; the resource language shows the English ones where the language file has
// no entry for them.
struct PageText {
    int id;
    const char* chinese;
    const char* english;
    int resourceEntry; // -1: none
};
// Each id must also stand in kControls, because SetTexts uses the window it looks up directly. The
// listen button is left out, as its caption depends on the server state and comes from
// ShowListenCaption.
constexpr PageText kTexts[] = {
    {S::kTitleId, "系统设置......", "System Set...", -1},
    {S::kClockGroupId, "系统时间", "Date And Time", -1},
    {S::kSetClockId, "确定", "OK", 44},
    {S::kLanguageLabelId, "语言选择:", "Language:", -1},
    {S::kBacklightLabelId, "背光亮度:", "BackLight:", -1},
    {S::kPowerOffLabelId, "自动关机:", "PowerOff:", -1},
    {S::kNetworkGroupId, "网络", "NetWork", -1},
    {1210, "IP地址:", "Ip Addr:", -1},
    {1211, "端口号:", "Port:", -1},
    {1212, "子网掩码:", "Mask:", -1},
    {1213, "网关:", "Gateway:", -1},
    {S::kSetId, "设置", "Reset", -1},
};

// UiLanguage 0 gives Chinese, 2 the language file and any other value English. With 2, the clock
// button shows entry 44 if that is not empty and "OK" otherwise; the entry >= 0 test must come
// before the lookup, as -1 would become a huge index.
std::string Text(const char* chinese, const char* english, int entry) {
    if (UiLanguage == 0) {
        return chinese;
    }
    if (UiLanguage == 2 && entry >= 0 && !ResourceTextTable[static_cast<size_t>(entry)].empty()) {
        return ResourceTextTable[static_cast<size_t>(entry)];
    }
    return english;
}

} // namespace

SystemSettingsDialog::SystemSettingsDialog(ui::Window* parent, SettingsHost& host)
    : InstrumentPage(kLayout, parent, kWhite), host_(host) {
    BindNotifications();
}

// Edits and lists report when they gain the keyboard focus, so a tap on one updates FocusIndex
// just as the keys do. The handlers hold `this` and must not outlive the page.
void SystemSettingsDialog::BindNotifications() {
    MapCommand(kStepUpId, ui::STN_CLICKED, [this] { StepUp(); });
    MapCommand(kStepDownId, ui::STN_CLICKED, [this] { StepDown(); });
    MapClicked(kSetClockId, [this] { OnSetClock(); });
    MapClicked(kSetId, [this] {
        // The two network buttons have no focus notification bound, so their click handlers set
        // the index themselves, before acting.
        SetFocusIndex(kFocusSet);
        OnNetworkSet();
    });
    MapClicked(kListenId, [this] {
        SetFocusIndex(kFocusListen);
        OnListenToggle();
    });
    for (int code = 0; code < kNetworkKeyCount; ++code) {
        // The code is captured by value, since the loop variable is gone by the time a key is
        // pressed.
        MapClicked(static_cast<ui::UINT>(kNetworkKeyIds[static_cast<size_t>(code)]),
                   [this, code] { OnKeypadKey(code); });
    }
    for (int field = 0; field < kClockFieldCount; ++field) {
        MapCommand(static_cast<ui::UINT>(kClockEditIds[static_cast<size_t>(field)]),
                   ui::EN_SETFOCUS, [this, field] { SetFocusIndex(kFocusYear + field); });
    }
    for (int i = 0; i < 4; ++i) {
        MapCommand(static_cast<ui::UINT>(kNetworkEditIds[static_cast<size_t>(i)]), ui::EN_SETFOCUS,
                   [this, i] { SetFocusIndex(kFocusAddress + i); });
    }
    MapCommand(kLanguageListId, ui::CBN_SETFOCUS, [this] { SetFocusIndex(kFocusLanguage); });
    MapCommand(kPowerOffListId, ui::CBN_SETFOCUS, [this] { SetFocusIndex(kFocusPowerOff); });
    MapCommand(kLanguageListId, ui::CBN_SELCHANGE, [this] { OnLanguageChange(); });
    MapCommand(kPowerOffListId, ui::CBN_SELCHANGE, [this] { OnPowerOffChange(); });
}

// The member controls can be used only after this has tied them to their windows, which
// OnInitDialog counts on right after its base call.
void SystemSettingsDialog::DoDataExchange(ui::DataExchange* dx) {
    for (int field = 0; field < kClockFieldCount; ++field) {
        ui::DDX_Control(dx, kClockEditIds[static_cast<size_t>(field)],
                        clock_[static_cast<size_t>(field)]);
    }
    for (size_t i = 0; i < networkEdits_.size(); ++i) {
        ui::DDX_Control(dx, kNetworkEditIds[i], networkEdits_[i]);
    }
    for (size_t i = 0; i < networkKeys_.size(); ++i) {
        ui::DDX_Control(dx, kNetworkKeyIds[i], networkKeys_[i]);
    }
    ui::DDX_Control(dx, kStepUpId, stepUp_);
    ui::DDX_Control(dx, kStepDownId, stepDown_);
    ui::DDX_Control(dx, kLanguageListId, languageList_);
    ui::DDX_Control(dx, kPowerOffListId, powerOffList_);
    ui::DDX_Control(dx, kSetClockId, setClock_);
    ui::DDX_Control(dx, kSetId, set_);
    ui::DDX_Control(dx, kListenId, listen_);
}

bool SystemSettingsDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    const bool networkInstrument = ProductVariant == 1 || ProductVariant == 2;
    // The network fields are read only for variants 1 and 2. If reading them fails, the page is
    // laid out as if the instrument had no network.
    network_ = networkInstrument && ReadNetworkFields();
    languageAtOpen_ = UiLanguage;
    ChosenLanguage = UiLanguage;

    // The fonts, image lists and step bitmaps are members because the controls are given pointers
    // to them, so they have to live as long as the page uses them.
    textFont_ = gfx::Font(kFace, 19, 500);
    titleFont_ = gfx::Font(kFace, 22, 600);
    for (ui::Window* w : GetChildren()) {
        w->SetFont(w->GetDlgCtrlID() == kTitleId ? &titleFont_ : &textFont_, false);
    }
    // The image size equals the button's size in kControls, 58 by 25 here and 80 by 29 for the
    // wide pair.
    clockButtonImages_.Create(58, 25, 1, 0);
    clockButtonImages_.AddResource(kClockButtonBitmap, kButtonMask);
    wideButtonImages_.Create(80, 29, 1, 0);
    wideButtonImages_.AddResource(372, kButtonMask);
    setClock_.SetCaptionStyle(12, 22, kButtonFace);
    setClock_.SetImageList(&clockButtonImages_);
    for (ImageButton* b : {&set_, &listen_}) {
        b->SetCaptionStyle(12, 24, kButtonFace);
        b->SetImageList(&wideButtonImages_);
    }
    gfx::LoadBitmap(kStepUpBitmap, stepUpBitmap_);
    gfx::LoadBitmap(kStepDownBitmap, stepDownBitmap_);
    stepUp_.SetBitmap(&stepUpBitmap_);
    stepDown_.SetBitmap(&stepDownBitmap_);

    // LayOut depends on network_, and SetTexts fits the labels with textFont_, so both have to
    // wait until those are set.
    LayOut();
    SetTexts();
    // The same condition makes FieldOffered skip the list, so a disabled list cannot be reached
    // with the keys either.
    languageList_.EnableWindow(LanguageChoiceOpen(LanguageSet));
    RefreshClockFields(ce::GetLocalTime());
    FocusIndex = kFocusNone;
    SetFocus();
    ShowFocusMarker();
    // The callback reads the page's controls, so it has to be stopped before they are destroyed;
    // DestroyWindow does that.
    dump_.Start("system_settings", [this](std::ostream& out) {
        out << "page system_settings focus " << FocusIndex << " network " << (network_ ? 1 : 0)
            << " language_entry " << languageList_.GetCurSel() << " power_off_entry "
            << powerOffList_.GetCurSel() << "\n";
        out << "system_clock";
        for (int field = 0; field < kClockFieldCount; ++field) {
            out << " " << Quoted(ClockFieldText(field));
        }
        out << "\nsystem_network";
        for (int field = 0; field < 4; ++field) {
            out << " " << Quoted(NetworkFieldText(field));
        }
        out << "\n";
    });
    // False tells the dialog code that the focus has been set here; with true it would go to a
    // control, whose notification would change FocusIndex.
    return false;
}

bool SystemSettingsDialog::DestroyWindow() {
    // Must come before the base call, while the controls that the dump callback reads still exist.
    dump_.Stop();
    return InstrumentPage::DestroyWindow();
}

// Runs after network_ is known. The slider needs no move here, as Slider picks its place each time
// it is asked.
void SystemSettingsDialog::LayOut() {
    const RowPlaces rows = network_ ? kRowsWithNetwork : kRowsWithoutNetwork;
    // Changes only the vertical place; left edge and size stay as in kControls. Without a network
    // the language row goes from 176 to 186.
    const auto place = [this](int id, int y) {
        ui::Window* w = GetDlgItem(id);
        const Rect r = w->GetRectInParent();
        w->MoveWindow(r.left, y, r.Width(), r.Height());
    };
    place(kLanguageLabelId, rows.language);
    place(kLanguageListId, rows.language);
    place(kBacklightLabelId, rows.backlight);
    place(kPowerOffLabelId, rows.powerOff);
    place(kPowerOffListId, rows.powerOff);
    // These controls are visible in the template and have to be hidden one by one. The digit keys
    // need nothing here, since ShowFocusMarker shows them only when network_ is set.
    if (!network_) {
        for (int id : {static_cast<int>(kNetworkGroupId), static_cast<int>(kSetId),
                       static_cast<int>(kListenId)}) {
            GetDlgItem(id)->ShowWindow(ui::SW_HIDE);
        }
        for (size_t i = 0; i < 4; ++i) {
            GetDlgItem(kNetworkLabelIds[i])->ShowWindow(ui::SW_HIDE);
            networkEdits_[i].ShowWindow(ui::SW_HIDE);
        }
    }
}

// Used at start-up and again after each language change, so whatever depends on the language has
// to be refreshed from here.
void SystemSettingsDialog::SetTexts() {
    for (const PageText& t : kTexts) {
        GetDlgItem(t.id)->SetWindowText(Text(t.chinese, t.english, t.resourceEntry));
    }
    // Fitting follows the new texts, because a caption's length changes with the language.
    for (int id : kNetworkLabelIds) {
        fitted_.Fit(*GetDlgItem(id), textFont_);
    }
    for (int id : {kLanguageLabelId, kBacklightLabelId, kPowerOffLabelId}) {
        fitted_.Fit(*GetDlgItem(id), textFont_);
    }
    ShowListenCaption();
    FillLanguageList();
    FillPowerOffList();
}

// The caption names what a press will do: "Stop" while the server runs, "Listen" otherwise. With
// entry -1, a resource language shows the English words.
void SystemSettingsDialog::ShowListenCaption() {
    listen_.SetWindowText(host_.RemoteServerRunning() ? Text("停止", "Stop", -1)
                                                      : Text("监听", "Listen", -1));
}

// List entries and languages_ must stay in the same order, because OnLanguageChange uses the
// list's selection as an index into languages_.
void SystemSettingsDialog::FillLanguageList() {
    languages_ = LanguageChoices(LanguageSet, ResourceLanguageIndex);
    languageList_.ResetContent();
    for (const std::string& caption : LanguageCaptions(languages_, UiLanguage)) {
        languageList_.AddString(caption);
    }
    languageList_.SetCurSel(LanguageSelection(languages_, UiLanguage, ResourceLanguageIndex));
}

// One entry for each element of PowerOffTable, in table order, so that the selected index can be
// used directly as a table index.
void SystemSettingsDialog::FillPowerOffList() {
    powerOffList_.ResetContent();
    for (uint32_t seconds : PowerOffTable) {
        powerOffList_.AddString(PowerOffCaption(seconds, UiLanguage));
    }
    powerOffList_.SetCurSel(PowerOffIndex(AutoPowerOffTime));
}

SliderRect SystemSettingsDialog::Slider() const {
    return network_ ? kSliderWithNetwork : kSliderWithoutNetwork;
}

// ---- Focus ----

void SystemSettingsDialog::SetFocusIndex(int index) {
    // Changes the marker only; the keyboard focus is moved separately by FocusControl. That lets
    // focus notifications call this without setting off another focus change.
    FocusIndex = index;
    ShowFocusMarker();
}

void SystemSettingsDialog::ShowFocusMarker() {
    // Brings an index outside the known range back to no focus, so the subtractions and table
    // lookups below stay within bounds.
    if (FocusIndex < kFocusNone || FocusIndex > kFocusListen) {
        FocusIndex = kFocusNone;
    }
    // Repainted on each change, since the knob picture differs with and without the focus.
    InvalidateSlider();
    const bool clockField = FocusIndex >= kFocusYear && FocusIndex <= kFocusSecond;
    if (clockField) {
        const int field = FocusIndex - kFocusYear;
        // For the minute, field 4, this gives x = 278 and y = 111, with the down picture at 111 +
        // 22 = 133.
        const int x = kStepColumns[static_cast<size_t>(field % 3)];
        const int y = field < 3 ? kDateStepY : kTimeStepY;
        stepUp_.MoveWindow(x, y, kStepWidth, kStepHeight);
        stepDown_.MoveWindow(x, y + kStepDownOffset, kStepWidth, kStepHeight);
    }
    stepUp_.ShowWindow(clockField ? ui::SW_SHOW : ui::SW_HIDE);
    stepDown_.ShowWindow(clockField ? ui::SW_SHOW : ui::SW_HIDE);

    const bool networkField =
        network_ && FocusIndex >= kFocusAddress && FocusIndex <= kFocusGateway;
    if (networkField) {
        const ui::Point origin = kNetworkKeyRows[static_cast<size_t>(FocusIndex - kFocusAddress)];
        for (int code = 0; code < kNetworkKeyCount; ++code) {
            // The narrow keys stand 24 apart and the wider back key follows them at 11 x 24 = 264.
            // For the first origin it starts at 344 and ends at 388.
            const int x =
                code == kNetworkKeyBack ? origin.x + 264 : origin.x + kNetworkKeySize * code;
            const int width = code == kNetworkKeyBack ? kNetworkBackWidth : kNetworkKeySize;
            networkKeys_[static_cast<size_t>(code)].MoveWindow(x, origin.y, width, kNetworkKeySize);
        }
    }
    // Runs for each focus change, so the keys also disappear when the focus leaves the network
    // fields.
    for (ui::Button& key : networkKeys_) {
        key.ShowWindow(networkField ? ui::SW_SHOW : ui::SW_HIDE);
    }
}

// The key filter moves the focus between the fields the page offers: the clock, its button,
// the language (when more than one is offered), the backlight and the power-off, then the
// four addresses of the network group.
int SystemSettingsDialog::FieldCount() const {
    // This is the highest focus index the keys can reach, not a number of controls. The backlight
    // is included although it has no window.
    return network_ ? kFocusGateway : kFocusPowerOff;
}

bool SystemSettingsDialog::FieldOffered(int index) const {
    return index != kFocusLanguage || LanguageChoiceOpen(LanguageSet);
}

void SystemSettingsDialog::MoveFocus(int direction) {
    const int count = FieldCount();
    // With no field focused, or one beyond the reachable range, the search starts just outside the
    // range. Going back, it begins at count + 1 and lands on the last field.
    int index = FocusIndex < kFocusYear || FocusIndex > count ? (direction > 0 ? 0 : count + 1)
                                                              : FocusIndex;
    // Wraps at both ends and passes over the language when there is no choice. The loop ends
    // because FieldOffered refuses no other index.
    do {
        index += direction > 0 ? 1 : -1;
        if (index > count) {
            index = kFocusYear;
        } else if (index < kFocusYear) {
            index = count;
        }
    } while (!FieldOffered(index));
    // The index is set before the control takes the focus, since the clock button and the slider
    // have no focus notification that would set it.
    SetFocusIndex(index);
    FocusControl();
}

// The control of the focus index takes the keyboard focus, so the field shows as focused.
void SystemSettingsDialog::FocusControl() {
    if (FocusIndex >= kFocusYear && FocusIndex <= kFocusSecond) {
        clock_[static_cast<size_t>(FocusIndex - kFocusYear)].SetFocus();
    } else if (FocusIndex == kFocusSetClock) {
        setClock_.SetFocus();
    } else if (FocusIndex == kFocusLanguage) {
        languageList_.SetFocus();
    } else if (FocusIndex == kFocusPowerOff) {
        powerOffList_.SetFocus();
    } else if (ui::Edit* edit = FocusedNetworkEdit()) {
        edit->SetFocus();
    } else {
        // The slider has no window to focus, so the page itself takes the keyboard focus away from
        // whichever edit or list had it.
        SetFocus();
    }
}

// Up raises a clock value or the backlight, but moves to the previous entry in a list.
void SystemSettingsDialog::StepFocused(bool up) {
    if (FocusIndex >= kFocusYear && FocusIndex <= kFocusSecond) {
        StepClock(up);
    } else if (FocusIndex == kFocusBacklight) {
        up ? IncreaseBacklight() : DecreaseBacklight();
    } else if (FocusIndex == kFocusPowerOff) {
        // The lists move as the combo's own keys do: down to the next entry.
        powerOffList_.SetCurSel(StepPowerOff(up ? -1 : 1));
    } else if (FocusIndex == kFocusLanguage && languageList_.IsWindowEnabled()) {
        StepLanguage(up ? -1 : 1);
    }
}

void SystemSettingsDialog::ConfirmFocused() {
    // Any clock field confirms the whole clock, not just itself. Backlight, power-off and language
    // take effect as they are changed and need no confirmation.
    if (FocusIndex >= kFocusYear && FocusIndex <= kFocusSetClock) {
        OnSetClock();
    }
}

// ---- Painting, colours and input ----

void SystemSettingsDialog::InvalidateSlider() {
    const SliderRect s = Slider();
    // The margins cover what is painted outside the bar: the left cap begins 7 pixels before it,
    // the knob up to 12 before it and 6 above it. Larger pictures would need larger margins, or
    // traces would stay behind.
    const Rect area(s.left - 20, s.top - 8, s.right + 20, s.bottom + 8);
    InvalidateRect(&area, false);
}

void SystemSettingsDialog::DrawPage(gfx::DC& dc) {
    const SliderRect s = Slider();
    gfx::Bitmap cap;
    if (gfx::LoadBitmap(kSliderLeftCapBitmap, cap)) {
        dc.BitBlt(s.left - 7, s.top, cap.Width(), cap.Height(), cap, 0, 0);
    }
    if (gfx::LoadBitmap(kSliderRightCapBitmap, cap)) {
        dc.BitBlt(s.right, s.top, cap.Width(), cap.Height(), cap, 0, 0);
    }
    // The stored level may lie outside 1 to 10, and both the bar and the knob place are computed
    // from it.
    const int level = std::clamp<int>(BacklightLevel, 1, 10);
    // Ten levels make nine steps. On a bar 180 wide each step is 20, so level 4 fills 3 x 20 = 60
    // pixels and level 1 none.
    const int done = s.left + (level - 1) * ((s.right - s.left) / 9);
    dc.FillSolidRect(Rect(s.left, s.top, done, s.bottom), kSliderDone);
    dc.FillSolidRect(Rect(done, s.top, s.right, s.bottom), kSliderToGo);
    const bool focused = FocusIndex == kFocusBacklight;
    // The two end levels have knob pictures of their own, each with a focused and an unfocused
    // form.
    const int knob = level == 1    ? (focused ? kKnobFocusedLowBitmap : kKnobLowBitmap)
                     : level == 10 ? (focused ? kKnobFocusedHighBitmap : kKnobHighBitmap)
                                   : (focused ? kKnobFocusedBitmap : kKnobBitmap);
    gfx::Bitmap picture;
    if (gfx::LoadBitmap(knob, picture)) {
        // Multiplying before dividing makes level 10 reach the right edge exactly, whatever the
        // width. On a bar 180 wide, level 4 puts the knob at 60 - 12 = 48 from the left.
        const int x = s.left + (s.right - s.left) * (level - 1) / 9 - 12;
        dc.TransparentBlt(x, s.top - 6, picture.Width(), picture.Height(), picture, 0, 0,
                          picture.Width(), picture.Height(), kKnobMask);
    }
}

gfx::Brush SystemSettingsDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    // The page itself, or a missing control, counts as id 0 and gets the ordinary text colour.
    const int id = control != nullptr && ctlColor != ui::CTLCOLOR_DLG ? control->GetDlgCtrlID() : 0;
    dc->SetTextColor(id == kTitleId ? kTitleText : kText);
    dc->SetBkMode(gfx::TRANSPARENT);
    return gfx::Brush(kWhite);
}

bool SystemSettingsDialog::PreTranslateMessage(ui::MSG* msg) {
    // Keys are offered to the main window before the focused control sees them, and the result
    // tells whether the message has been used up.
    return PassKeysToMainWindow(msg);
}

void SystemSettingsDialog::OnLButtonDown(ui::UINT, ui::Point p) {
    const SliderRect s = Slider();
    const int m = kSliderTouchMargin;
    // The touch area is wider than the bar on all sides, so a tap slightly off it still counts.
    if (p.x < s.left - m || p.x > s.right + m || p.y < s.top - m || p.y > s.bottom + m) {
        return;
    }
    // Takes the keyboard focus from an edit or list, so that it agrees with the backlight focus
    // set next.
    SetFocus();
    SetFocusIndex(kFocusBacklight);
    dragging_ = true;
    // Capture keeps the moves and the release coming here even when the pointer leaves the page;
    // otherwise dragging_ could stay set.
    SetCapture();
    SetBacklight(BacklightLevelAt(p.x, s));
}

void SystemSettingsDialog::OnMouseMove(ui::UINT, ui::Point p) {
    const SliderRect s = Slider();
    // Straying too far above or below the bar pauses the drag without ending it. The sideways
    // position is not tested, since SetBacklight limits the level to 1 to 10.
    if (dragging_ && p.y >= s.top - kSliderDragMargin && p.y <= s.bottom + kSliderDragMargin) {
        SetBacklight(BacklightLevelAt(p.x, s));
    }
}

void SystemSettingsDialog::OnLButtonUp(ui::UINT, ui::Point) {
    // Only a press that began on the slider took the capture, so only then is it released.
    if (dragging_) {
        dragging_ = false;
        ReleaseCapture();
    }
}
