/*
 * Runs the save form: it fills the controls from the global settings and header fields, splits
 * them over pages, and types into the edits from its own keyboard. The control table drives most
 * of the work, so message binding, layout, texts and paging all loop over it. FocusFieldIndex ties
 * the parts together: focus handlers record the field last entered, and the keyboard and list
 * stepping act on that field even after a key button has taken the focus. Mode clicks go from the
 * buttons through the shared mode rules back to the buttons, the globals and the stored
 * configuration.
 */
#include "files/SaveFileDialog.h"

#include "app/Globals.h"
#include "app/SystemMessageBox.h"
#include "files/FileArtwork.h"
#include "files/FilePageLook.h"
#include "files/OnScreenKeyboard.h"
#include "files/SaveFormLayout.h"
#include "files/TraceStorage.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TextUnits.h"
#include "platform/ui/VirtualKeys.h"
#include "settings/InstrumentSettings.h"
#include "settings/SettingsFiles.h"
#include "views/FileNameNumber.h"

#include <algorithm>

namespace sf = save_form;

namespace {

constexpr gfx::COLORREF kWhite = kFilePageWhite;
constexpr gfx::COLORREF kTitleText = kFilePageTitleText;
constexpr gfx::COLORREF kLabelText = kFilePageLabelText;
constexpr const char* kFace = "Arial";
constexpr int kFontHeight = 19;
constexpr int kFontWeight = 560;
constexpr int kTitleHeight = 22;
constexpr int kTitleWeight = 600;
constexpr int kRadioHeight = 17;
constexpr const char* kPageError = "Save File Interface Error!";

// The form's name proposal counts at most this many digits at the end of the name.
constexpr size_t kProposalDigits = 8;

// Must stay in the same order as kModes in BindMessages, which pairs the two arrays by index.
constexpr std::array<int, 6> kModeIds = {sf::kFastSave, sf::kByTime,     sf::kByName,
                                         sf::kAutoSave, sf::kByAutoTest, sf::kByAllTest};
// These four get the smaller radio font in CreateFonts.
constexpr std::array<int, 4> kRadioIds = {sf::kByTime, sf::kByName, sf::kByAutoTest,
                                          sf::kByAllTest};
// The lists whose entries SetTexts loads.
constexpr std::array<int, 4> kListIds = {sf::kStorage, sf::kFileType, sf::kDataFlag,
                                         sf::kFibreType};

// The header edits and the field each shows.
struct HeaderEdit {
    int id;
    // A pointer to the string member, so one loop can fill every edit from the header field set.
    std::string TraceHeaderFieldSet::*field;
    const char* dumpName;
};
// Used both to fill the edits and to write the dump, so a header text added here appears in both.
// The user offset is a number and the two header lists need an entry lookup, so they are handled
// apart.
const std::array<HeaderEdit, 7> kHeaderEdits = {{
    {sf::kCableId, &TraceHeaderFieldSet::CableId, "cable_id"},
    {sf::kCableCode, &TraceHeaderFieldSet::CableCode, "cable_code"},
    {sf::kFibreId, &TraceHeaderFieldSet::FibreId, "fibre_id"},
    {sf::kOriginating, &TraceHeaderFieldSet::OriginatingLocation, "originating"},
    {sf::kTerminating, &TraceHeaderFieldSet::TerminatingLocation, "terminating"},
    {sf::kOperator, &TraceHeaderFieldSet::Operator, "operator"},
    {sf::kComment, &TraceHeaderFieldSet::Comment, "comment"},
}};

// A flag that matches no entry selects the default entry, so the list never starts without a
// choice.
int DataFlagEntry(const std::string& flag) {
    const auto& flags = sf::kDataFlagByEntry;
    const auto it = std::find(flags.begin(), flags.end(), flag);
    return it == flags.end() ? sf::kDefaultDataFlagEntry : static_cast<int>(it - flags.begin());
}

int FibreTypeEntry(uint16_t type) {
    const auto& types = sf::kFibreTypeByEntry;
    const auto it = std::find(types.begin(), types.end(), type);
    return it == types.end() ? sf::kDefaultFibreTypeEntry : static_cast<int>(it - types.begin());
}

bool IsPageControl(int id) {
    // Asks with a fixed count of 3 instead of PageCount, so what gets hidden does not depend on
    // how many pages the language uses. The page arrows belong to no single page and are named
    // separately.
    return sf::PageOf(id, 3) >= 0 || id == sf::kPrevPage || id == sf::kNextPage;
}

void Show(ui::Window* w, bool show) {
    if (w != nullptr) {
        w->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
    }
}

} // namespace

SaveFileDialog::SaveFileDialog(ui::Window* parent)
    : InstrumentPage(ui::DialogTemplate{kFullPageRect, ui::WS_CHILD, sf::Controls()}, parent,
                     kWhite) {
    BindMessages();
}

// Edits and combo boxes record their focus index when they gain the focus. The keyboard buttons
// deliberately get only a click handler: if they recorded a focus too, a key press would lose
// track of the edit it should type into.
void SaveFileDialog::BindMessages() {
    for (const ui::ControlSpec& c : sf::Controls()) {
        const int id = static_cast<int>(c.id);
        const int focus = sf::FocusIndexOf(id);
        if (c.kind == ui::ControlKind::Edit) {
            MapCommand(c.id, ui::EN_SETFOCUS, [this, focus] { FocusFieldIndex = focus; });
        } else if (c.kind == ui::ControlKind::ComboBox) {
            MapCommand(c.id, ui::CBN_SETFOCUS, [this, focus] { FocusFieldIndex = focus; });
        }
    }
    for (size_t i = 0; i < KeyboardKeys().size(); ++i) {
        // The index is captured by value, since the handler runs long after the loop has ended.
        MapClicked(static_cast<ui::UINT>(KeyboardKeys()[i].id),
                   [this, i] { OnKey(static_cast<int>(i)); });
    }
    // Static, so the click handlers can still read it after this method has returned.
    static constexpr std::array<SaveModeButton, 6> kModes = {
        SaveModeButton::FastSave, SaveModeButton::ByTime,     SaveModeButton::ByName,
        SaveModeButton::AutoSave, SaveModeButton::ByAutoTest, SaveModeButton::ByAllTest};
    for (size_t i = 0; i < kModeIds.size(); ++i) {
        const int id = kModeIds[i];
        MapClicked(static_cast<ui::UINT>(id), [this, i, id] { OnModeClick(kModes[i], id); });
    }
    MapCommand(sf::kPrevPage, ui::STN_CLICKED, [this] { PrevPage(); });
    MapCommand(sf::kNextPage, ui::STN_CLICKED, [this] { NextPage(); });
    MapCommand(sf::kSwapLocations, ui::STN_CLICKED, [this] { OnSwapLocations(); });
}

void SaveFileDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kFileNameEditId, FileNameEdit);
    ui::DDX_Control(dx, kStorageListId, StorageList);
    ui::DDX_Control(dx, kFileTypeListId, FileTypeList);
}

// The order matters: the page count is needed before a page can be shown, and the lists must be
// filled before an entry can be selected. The page itself is shown near the end, once texts,
// selections and key captions are in place.
bool SaveFileDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    CreateFonts();
    PageCount = sf::PageCountFor(UiLanguage);
    LayoutControls();
    SetTexts();

    // Opening the form moves the stored base name on to its next number, and the edit then shows
    // that as the proposal.
    AdvanceFileName();
    FileNameEdit.SetWindowText(FileNameBase);
    // A choice other than the two storages falls back to internal memory, and the global is
    // corrected too, so that list and setting agree.
    if (SaveStorageChoice != kStorageInternal && SaveStorageChoice != kStorageUsbDisk) {
        SaveStorageChoice = kStorageInternal;
    }
    StorageList.SetCurSel(SaveStorageChoice);
    FileTypeList.SetCurSel(0);
    // Each call reads the buttons back, applies its own mode and shows the result, so the second
    // call builds on what the first one left.
    SetFastSaveMode(FastSaveMode);
    SetAutoSaveMode(AutoSaveMode);
    FillHeaderControls();

    KeyIndex = 0;
    CapsLock = false;
    SetKeyCase();
    // The page goes up once its texts are in, so its first edit's whole text is selected and
    // the first key typed replaces the proposal.
    PageIndex = 0;
    ShowPage();
    // Set explicitly so that the first key press finds the file name edit as its target.
    FocusFieldIndex = sf::FocusIndexOf(kFileNameEditId);
    // Language 0 uses the system's input panel in place of the form's own keys, which are hidden
    // but still exist as controls.
    if (UiLanguage == 0) {
        for (const KeyboardKey& key : KeyboardKeys()) {
            Show(GetDlgItem(key.id), false);
        }
        UseSystemInputPanel();
    }
    return true;
}

// All children get the common font first; the title and the radio buttons are changed afterwards,
// so swapping these steps would undo their special fonts. The fonts and bitmaps are members
// because the controls are handed pointers to them.
void SaveFileDialog::CreateFonts() {
    whiteBrush_ = gfx::Brush(kWhite);
    font_ = gfx::Font(kFace, kFontHeight, kFontWeight);
    titleFont_ = gfx::Font(kFace, kTitleHeight, kTitleWeight);
    radioFont_ = gfx::Font(kFace, kRadioHeight, kFontWeight);
    SetFont(&font_, false);
    for (ui::Window* child : GetChildren()) {
        child->SetFont(&font_, false);
    }
    GetDlgItem(sf::kTitle)->SetFont(&titleFont_, false);
    for (int id : kRadioIds) {
        GetDlgItem(id)->SetFont(&radioFont_, false);
    }
    gfx::LoadBitmap(kPrevPageBitmap, prevBitmap_);
    gfx::LoadBitmap(kNextPageBitmap, nextBitmap_);
    gfx::LoadBitmap(kSwapLocationsBitmap, swapBitmap_);
    static_cast<ui::Static*>(GetDlgItem(sf::kPrevPage))->SetBitmap(&prevBitmap_);
    static_cast<ui::Static*>(GetDlgItem(sf::kNextPage))->SetBitmap(&nextBitmap_);
    static_cast<ui::Static*>(GetDlgItem(sf::kSwapLocations))->SetBitmap(&swapBitmap_);
}

void SaveFileDialog::LayoutControls() {
    for (const ui::ControlSpec& c : sf::Controls()) {
        const auto place = sf::PlaceOf(static_cast<int>(c.id), UiLanguage, ResourceLanguageIndex);
        // A control without a place for this language keeps the position it got from the template.
        if (place) {
            GetDlgItem(static_cast<int>(c.id))->MoveWindow(*place, false);
        }
    }
}

void SaveFileDialog::SetTexts() {
    for (const ui::ControlSpec& c : sf::Controls()) {
        const int id = static_cast<int>(c.id);
        if (c.kind == ui::ControlKind::Static || c.kind == ui::ControlKind::Button) {
            const std::string text = sf::TextOf(id);
            // A control without a text of its own keeps its present caption.
            if (!text.empty()) {
                GetDlgItem(id)->SetWindowText(text);
            }
        }
    }
    for (int id : kListIds) {
        auto* list = static_cast<ui::ComboBox*>(GetDlgItem(id));
        // Emptied first, so that filling a list again does not double its entries. This also drops
        // the selection, which has to be set afterwards.
        list->ResetContent();
        for (const std::string& entry : sf::ListEntries(id)) {
            list->AddString(entry);
        }
    }
}

void SaveFileDialog::FillHeaderControls() {
    const TraceHeaderFieldSet& h = TraceHeaderFields;
    for (const HeaderEdit& e : kHeaderEdits) {
        // Reads the member that the table entry points to out of the header field set.
        GetDlgItem(e.id)->SetWindowText(h.*e.field);
    }
    GetDlgItem(sf::kUserOffset)->SetWindowText(std::to_string(h.UserOffsetDistance));
    static_cast<ui::ComboBox*>(GetDlgItem(sf::kDataFlag))
        ->SetCurSel(DataFlagEntry(h.BuildCondition));
    static_cast<ui::ComboBox*>(GetDlgItem(sf::kFibreType))->SetCurSel(FibreTypeEntry(h.FibreType));
}

// ---- Pages ----

void SaveFileDialog::PrevPage() {
    // At the first page the index stays 0 and the page is shown again. The clamp needs a PageCount
    // of at least 1, as does the one in NextPage.
    PageIndex = std::clamp(PageIndex - 1, 0, PageCount - 1);
    ShowPage();
}

void SaveFileDialog::NextPage() {
    PageIndex = std::clamp(PageIndex + 1, 0, PageCount - 1);
    ShowPage();
}

void SaveFileDialog::FirstPage() {
    PageIndex = 0;
    ShowPage();
}

void SaveFileDialog::HidePageControls() {
    for (const ui::ControlSpec& c : sf::Controls()) {
        if (IsPageControl(static_cast<int>(c.id))) {
            Show(GetDlgItem(static_cast<int>(c.id)), false);
        }
    }
}

// Everything that belongs to a page is hidden before the current page's controls are shown, so
// nothing of the previous page is left behind.
void SaveFileDialog::ShowPage() {
    HidePageControls();
    const int focus = sf::FocusOfPage(PageIndex, PageCount);
    // A focus control of 0 means there is no such page for this page count. The error box appears
    // and the paged controls stay hidden.
    if (focus == 0) {
        SystemMessageBox(this, kPageError, kMessageBoxOk);
        return;
    }
    for (const ui::ControlSpec& c : sf::Controls()) {
        const int id = static_cast<int>(c.id);
        if (sf::PageOf(id, PageCount) == PageIndex) {
            Show(GetDlgItem(id), true);
        }
    }
    // With three pages, page 0 shows only the next arrow, page 1 both and page 2 only the previous
    // one; a single page shows neither.
    Show(GetDlgItem(sf::kPrevPage), PageIndex > 0);
    Show(GetDlgItem(sf::kNextPage), PageIndex < PageCount - 1);
    ui::Window* target = GetDlgItem(focus);
    target->SetFocus();
    // A page may start with a control that is not an edit; only an edit has text to select. The
    // range 0 to -1 selects all of it, so the next key typed replaces it.
    if (auto* edit = dynamic_cast<ui::Edit*>(target)) {
        edit->SetSel(0, -1);
    }
    Invalidate(false);
}

// ---- Names and modes ----

void SaveFileDialog::AdvanceFileName() {
    FileNameBase = NextNumberedName(FileNameBase, kProposalDigits);
}

ui::Button* SaveFileDialog::ButtonOf(int id) const {
    // Gives null for a control that is not a button. The mode methods use the result unchecked, so
    // the ids passed here must be those of buttons.
    return dynamic_cast<ui::Button*>(GetDlgItem(id));
}

SaveModeButtons SaveFileDialog::ReadModeButtons() const {
    const auto checked = [this](int id) { return ButtonOf(id)->GetCheck() == ui::BST_CHECKED; };
    SaveModeButtons b;
    b.fastSave = checked(sf::kFastSave);
    b.byTime = checked(sf::kByTime);
    b.byName = checked(sf::kByName);
    b.autoSave = checked(sf::kAutoSave);
    b.byAutoTest = checked(sf::kByAutoTest);
    b.byAllTest = checked(sf::kByAllTest);
    // One button stands for its pair, because ShowModeButtons enables or disables both buttons of
    // a pair together.
    b.namingEnabled = ButtonOf(sf::kByTime)->IsWindowEnabled();
    b.scopeEnabled = ButtonOf(sf::kByAutoTest)->IsWindowEnabled();
    return b;
}

// Counterpart of ReadModeButtons: it writes the whole state back, so a caller must start from a
// state it has read, or the buttons it did not mean to touch would change.
void SaveFileDialog::ShowModeButtons(const SaveModeButtons& b) {
    const auto check = [this](int id, bool on) {
        ButtonOf(id)->SetCheck(on ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    };
    check(sf::kFastSave, b.fastSave);
    check(sf::kByTime, b.byTime);
    check(sf::kByName, b.byName);
    check(sf::kAutoSave, b.autoSave);
    check(sf::kByAutoTest, b.byAutoTest);
    check(sf::kByAllTest, b.byAllTest);
    for (int id : {sf::kByTime, sf::kByName}) {
        ButtonOf(id)->EnableWindow(b.namingEnabled);
    }
    for (int id : {sf::kByAutoTest, sf::kByAllTest}) {
        ButtonOf(id)->EnableWindow(b.scopeEnabled);
    }
}

// Changes only the button state. The automatic mode is passed along because the rules for what to
// show take both modes into account; SetAutoSaveMode does the same the other way round.
void SaveFileDialog::SetFastSaveMode(int32_t mode) {
    SaveModeButtons b = ReadModeButtons();
    ShowFastSaveMode(b, mode, AutoSaveMode);
    ShowModeButtons(b);
}

void SaveFileDialog::SetAutoSaveMode(int32_t mode) {
    SaveModeButtons b = ReadModeButtons();
    ShowAutoSaveMode(b, mode, FastSaveMode);
    ShowModeButtons(b);
}

void SaveFileDialog::OnModeClick(SaveModeButton button, int id) {
    FocusFieldIndex = sf::FocusIndexOf(id);
    SaveModeButtons b = ReadModeButtons();
    // The rules work on copies of both modes, and both are stored back below, as one click may
    // change either.
    SaveModes modes{FastSaveMode, AutoSaveMode};
    OnSaveModeClick(button, b, modes);
    ShowModeButtons(b);
    FastSaveMode = modes.fast;
    AutoSaveMode = modes.automatic;
    const bool fastSaveChanged = button == SaveModeButton::FastSave ||
                                 button == SaveModeButton::ByTime ||
                                 button == SaveModeButton::ByName;
    // The callback is optional and runs only for the three fast-save buttons, after the globals
    // hold the new modes, so it can read them.
    if (fastSaveChanged && FastSaveModeChanged) {
        FastSaveModeChanged();
    }
    // Every mode click stores the configuration, including clicks on the automatic save buttons.
    SaveOtdrConfig();
}

// ---- Keyboard ----

ui::Edit* SaveFileDialog::FocusedEdit() const {
    if (!sf::IsEditFocusIndex(FocusFieldIndex)) {
        return nullptr;
    }
    return dynamic_cast<ui::Edit*>(GetDlgItem(sf::ControlOfFocusIndex(FocusFieldIndex)));
}

void SaveFileDialog::OnKey(int index) {
    // Clamped so that OnKeyboardKey can use KeyIndex as a table index without checking it again.
    KeyIndex = std::clamp(index, 0, kKeyboardKeyCount - 1);
    OnKeyboardKey();
}

void SaveFileDialog::OnKeyboardKey() {
    ui::Edit* edit = FocusedEdit();
    if (edit != nullptr) {
        // The key button took the focus; the edit kept its selection meanwhile.
        edit->SetFocus();
    }
    const KeyboardKey& key = KeyboardKeys()[static_cast<size_t>(KeyIndex)];
    // Handled before the check for an edit, so Caps Lock works even when no edit was entered. It
    // changes the captions and leaves the text alone.
    if (key.action == KeyboardAction::CapsLock) {
        CapsLock = !CapsLock;
        SetKeyCase();
        return;
    }
    if (edit == nullptr) {
        return;
    }
    int start = 0;
    int end = 0;
    // Read before the text is replaced, since the selection decides where the key acts. With "ab",
    // the caret at 1 and the key x, the edit ends up with "axb" and the caret at 2.
    edit->GetSel(start, end);
    const KeyboardEdit result =
        ApplyKeyboardKey(edit->GetWindowText(), start, end, KeyIndex, CapsLock);
    SetFocusedEditText(result.text, result.caret);
}

void SaveFileDialog::SetFocusedEditText(const std::string& text, int caret) {
    ui::Edit* edit = FocusedEdit();
    if (edit == nullptr) {
        return;
    }
    edit->SetWindowText(text);
    // Set after the text, because the position refers to the new content; equal ends mean a caret
    // with nothing selected.
    edit->SetSel(caret, caret);
}

// Called at start-up and on each Caps Lock press. Only letters get a new caption, but every key is
// fitted, so the first call covers the others too.
void SaveFileDialog::SetKeyCase() {
    for (const KeyboardKey& key : KeyboardKeys()) {
        ui::Window* button = GetDlgItem(key.id);
        if (IsKeyboardLetter(key)) {
            button->SetWindowText(KeyboardCaption(key, CapsLock));
        }
        fitted_.Fit(*button, font_);
    }
}

void SaveFileDialog::OnSwapLocations() {
    ui::Window* from = GetDlgItem(sf::kOriginating);
    ui::Window* to = GetDlgItem(sf::kTerminating);
    // Kept before the first edit is overwritten, or both would end up with the same text. The swap
    // changes the edits and not the header field set.
    const std::string text = from->GetWindowText();
    from->SetWindowText(to->GetWindowText());
    to->SetWindowText(text);
}

void SaveFileDialog::UseSystemInputPanel() {
    InputStyle = kSaveFormInputPanel;
    ui::SipShowIM(true);
}

// Moves the selection by `direction` without wrapping: in a list of four entries, a step of +1
// from entry 3 stays at 3. It does nothing when the field last entered is not a list.
void SaveFileDialog::StepFocusedList(int direction) {
    const int id = sf::ControlOfFocusIndex(FocusFieldIndex);
    auto* list = dynamic_cast<ui::ComboBox*>(GetDlgItem(id));
    // An empty list must leave here, since the clamp below would otherwise get an upper bound of
    // -1.
    if (list == nullptr || list->GetCount() == 0) {
        return;
    }
    list->SetCurSel(std::clamp(list->GetCurSel() + direction, 0, list->GetCount() - 1));
    list->SetFocus();
}

// ---- Colours and keys ----

gfx::Brush SaveFileDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    // The dialog's own background and a missing control count as id 0, so they skip the special
    // cases below and get the white brush.
    const int id = ctlColor == ui::CTLCOLOR_DLG || control == nullptr ? 0 : control->GetDlgCtrlID();
    if (id == sf::kFileName || id == kStorageListId || id == kFileTypeListId) {
        // These three keep the brush the base page chooses and only take the label colour, which
        // is set after the base call so that it wins.
        gfx::Brush brush = InstrumentPage::OnCtlColor(dc, control, ctlColor);
        if (dc != nullptr) {
            dc->SetTextColor(kLabelText);
            dc->SetBkMode(gfx::TRANSPARENT);
        }
        return brush;
    }
    const bool label = control != nullptr && dynamic_cast<ui::Static*>(control) != nullptr;
    const bool mode = std::find(kModeIds.begin(), kModeIds.end(), id) != kModeIds.end();
    // Static texts and mode buttons are drawn transparently in the label colour, with the title in
    // its own. Other controls keep their text colour but still get the white brush.
    if (dc != nullptr && (id == sf::kTitle || label || mode)) {
        dc->SetTextColor(id == sf::kTitle ? kTitleText : kLabelText);
        dc->SetBkMode(gfx::TRANSPARENT);
    }
    return whiteBrush_;
}

// The hardware keys go to the main window's filter, which knows the save screen; the menu key
// does nothing on this page.
bool SaveFileDialog::PreTranslateMessage(ui::MSG* msg) {
    if (msg->message != ui::WM_KEYDOWN && msg->message != ui::WM_KEYUP) {
        return InstrumentPage::PreTranslateMessage(msg);
    }
    const auto key = static_cast<ui::UINT>(msg->wParam);
    const bool up = msg->message == ui::WM_KEYUP;
    // Both the press and the release are swallowed here.
    if (key == ui::kKeyMenu) {
        return true;
    }
    // Up and Down are passed on only when released; their press goes to the base page like any
    // other key. The remaining keys in this test are passed on for both press and release.
    const bool passed = (key >= ui::kKeySoft1 && key <= ui::kKeySoft5) || key == ui::kKeyOk ||
                        key == ui::kKeyBack || (up && (key == ui::kKeyUp || key == ui::kKeyDown));
    if (passed) {
        return PassKeyToMainWindow(msg);
    }
    return InstrumentPage::PreTranslateMessage(msg);
}

// ---- Dump ----

void SaveFileDialog::WriteDump(std::ostream& out) const {
    const auto selection = [this](int id) {
        // The cast is unchecked, so this may be used only with the ids of combo boxes.
        return static_cast<const ui::ComboBox*>(GetDlgItem(id))->GetCurSel();
    };
    out << "page save_form visible " << (IsWindowVisible() ? 1 : 0) << " page " << PageIndex
        << " pages " << PageCount << " focus " << FocusFieldIndex << " caps " << (CapsLock ? 1 : 0)
        << " input_style " << InputStyle << " keys "
        << (GetDlgItem(KeyboardKeys()[0].id)->HasVisibleStyle() ? 1 : 0) << " storage "
        << selection(kStorageListId) << " file_type " << selection(kFileTypeListId) << " data_flag "
        << selection(sf::kDataFlag) << " fibre_type " << selection(sf::kFibreType) << '\n';
    // Read from the buttons, including whether each pair is enabled, in the same way as the click
    // handler does.
    const SaveModeButtons b = ReadModeButtons();
    out << "save_form_modes fast_save " << b.fastSave << " by_time " << b.byTime << " by_name "
        << b.byName << " auto_save " << b.autoSave << " by_auto_test " << b.byAutoTest
        << " by_all_test " << b.byAllTest << " naming_enabled " << b.namingEnabled
        << " scope_enabled " << b.scopeEnabled << '\n';
    int start = 0;
    int end = 0;
    // The file name is the one field dumped with its selection, which shows whether the proposal
    // is still marked for replacement.
    FileNameEdit.GetSel(start, end);
    out << "save_form_field file_name sel " << start << ' ' << end << " text "
        << FileNameEdit.GetWindowText() << '\n';
    for (const HeaderEdit& e : kHeaderEdits) {
        out << "save_form_field " << e.dumpName << " text " << GetDlgItem(e.id)->GetWindowText()
            << '\n';
    }
    out << "save_form_field user_offset text " << GetDlgItem(sf::kUserOffset)->GetWindowText()
        << '\n';
}
