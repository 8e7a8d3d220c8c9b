/*
 * Lists the trace files of the chosen storage, previews the selected one and can delete all that
 * are listed. OnInitDialog sets the starting state and starts a timer; its second tick fills the
 * list and selects the first row. Selecting a row loads its preview, which sets the four value
 * texts and the curve that DrawPage paints. A changed combo goes back through RestartListing to
 * the same timer, and deletion ends with a new listing. SelectedPath, StorageIndex and FocusIndex
 * carry the user's choice between these steps.
 */
#include "files/FileBrowseDialog.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/SaveFileName.h"
#include "app/SystemMessageBox.h"
#include "files/FilePageLook.h"
#include "files/TraceStorage.h"
#include "platform/ce/File.h"
#include "platform/ui/Button.h"
#include "platform/ui/Styles.h"

#include <algorithm>
#include <array>

namespace {

using ui::Rect;

constexpr gfx::COLORREF kWhite = kFilePageWhite;
constexpr gfx::COLORREF kLight = gfx::RGB(209, 242, 235);
constexpr gfx::COLORREF kTitleText = kFilePageTitleText;
constexpr gfx::COLORREF kLabelText = kFilePageLabelText;
constexpr gfx::COLORREF kCurve = gfx::RGB(0, 0, 190);
constexpr gfx::COLORREF kFrame = gfx::RGB(0, 0, 0);
constexpr const char* kNoSuchType = "No this type";

constexpr int kTitleId = 1103;
constexpr int kProgressId = 1291;
constexpr int kPathLabel = 1043;
constexpr int kStorageCombo = 1045;
constexpr int kTypeLabel = 1105;
constexpr int kTypeCombo = 1046;
constexpr int kOperationLabel = 1119;
constexpr int kReadRadio = 1107;
constexpr int kDeleteRadio = 1108;
constexpr int kPreviewLabel = 1117;
// Value labels and their values: wavelength, range, pulse, index of refraction.
constexpr std::array<int, 4> kValueLabels = {1109, 1111, 1113, 1115};
// The order is shared with the text array in SetValueTexts and the names in WriteDump; changing
// one means changing all three.
constexpr std::array<int, 4> kValues = {1110, 1112, 1114, 1116};

constexpr Rect kPanels[] = {Rect(20, 304, 209, 430), Rect(212, 304, 374, 430)};
constexpr Rect kPreviewBox(377, 304, 520, 430);

// The table below places both radio buttons at 114; CreateFontsAndLayout moves them to this x,
// which differs only for language 0.
constexpr int kRadioX(int language) {
    return language == 0 ? 112 : 114;
}

constexpr ui::DWORD kLabel = ui::WS_VISIBLE | ui::SS_LEFTNOWORDWRAP;
constexpr ui::DWORD kList = ui::WS_VISIBLE | ui::CBS_DROPDOWNLIST;
constexpr ui::DWORD kRadio = ui::WS_VISIBLE | ui::BS_RADIOBUTTON;

// The progress bar is the one control without WS_VISIBLE, so it stays hidden until ShowProgress.
// WS_GROUP on the read button opens the radio group, and the same style on control 1109 closes it
// after the delete button.
const ui::ControlSpec kControls[] = {
    {ui::ControlKind::Static, kTitleId, Rect::FromSize(20, 10, 150, 24), kLabel},
    {ui::ControlKind::ProgressBar, kProgressId, Rect::FromSize(60, 165, 420, 20), ui::WS_CHILD},
    {ui::ControlKind::ListView, FileBrowseDialog::kFileListId, Rect::FromSize(20, 36, 500, 262),
     ui::WS_VISIBLE | ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS, "",
     ui::WS_EX_CLIENTEDGE},
    {ui::ControlKind::Static, kPathLabel, Rect::FromSize(22, 315, 90, 24), kLabel},
    {ui::ControlKind::ComboBox, kStorageCombo, Rect::FromSize(112, 315, 85, 100), kList},
    {ui::ControlKind::Static, kTypeLabel, Rect::FromSize(22, 345, 90, 24), kLabel},
    {ui::ControlKind::ComboBox, kTypeCombo, Rect::FromSize(112, 345, 85, 60), kList},
    {ui::ControlKind::Static, kOperationLabel, Rect::FromSize(22, 375, 88, 24), kLabel},
    {ui::ControlKind::Button, kReadRadio, Rect::FromSize(114, 375, 80, 24), kRadio | ui::WS_GROUP},
    {ui::ControlKind::Button, kDeleteRadio, Rect::FromSize(114, 400, 80, 24), kRadio},
    {ui::ControlKind::Static, 1109, Rect::FromSize(214, 315, 70, 24), kLabel | ui::WS_GROUP},
    {ui::ControlKind::Static, 1110, Rect::FromSize(284, 315, 90, 24), kLabel},
    {ui::ControlKind::Static, 1111, Rect::FromSize(214, 340, 70, 24), kLabel},
    {ui::ControlKind::Static, 1112, Rect::FromSize(284, 340, 90, 24), kLabel},
    {ui::ControlKind::Static, 1113, Rect::FromSize(214, 365, 70, 24), kLabel},
    {ui::ControlKind::Static, 1114, Rect::FromSize(284, 365, 90, 24), kLabel},
    {ui::ControlKind::Static, 1115, Rect::FromSize(214, 390, 70, 24), kLabel},
    {ui::ControlKind::Static, 1116, Rect::FromSize(284, 390, 90, 24), kLabel},
    {ui::ControlKind::Static, kPreviewLabel, Rect::FromSize(380, 306, 100, 20), kLabel},
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

// One caption with its language table entry. A negative entry means there is none, and SetTexts
// then uses the English text in every language.
struct Text {
    const char* chinese;
    const char* english;
    int entry;
    const char* suffix;
};

std::string Shown(const Text& t) {
    const std::string text = LanguageText(t.chinese, t.english, t.entry);
    // Only language 2 gets the suffix, as the Chinese and English literals already contain their
    // own colon or dots. The path label there is the looked-up text followed by " :".
    return UiLanguage == 2 ? text + t.suffix : text;
}

struct Column {
    Text caption;
    int width;
    int format; // 0 left, else centred (SkinListCtrl)
};
// The position in this array is the list's column index. FillRows and WriteDump use 2 for the size
// and 4 for the time as plain numbers, so a new column must not shift them.
const std::array<Column, 5> kColumns = {{
    {{"  No", "  No", -1, ""}, 40, 0},
    {{"文件名", "File Name", 70, ""}, 165, 2},
    {{"大小(Byte)", "Size(Byte)", 75, ""}, 85, 2},
    {{"类型", "Type", 76, ""}, 65, 2},
    {{"时间", "Test Time", 77, ""}, 120, 2},
}};

struct Caption {
    int id;
    Text text;
};
const std::array<Caption, 9> kCaptions = {{
    {kPathLabel, {"文件路径:", "File Path :", 78, " :"}},
    {kTypeLabel, {"文件格式:", "File Type :", 82, " :"}},
    {kOperationLabel, {"文件操作:", "Operation:", 83, ""}},
    {kReadRadio, {"读取文件 ", "Read", 71, ""}},
    {kDeleteRadio, {"删除文件 ", "Delete", 72, ""}},
    {1109, {"波长:", "Wave :", 9, " :"}},
    {1111, {"量程:", "Range :", 10, " :"}},
    {1113, {"脉宽:", "Pulse :", 403, " :"}},
    {1115, {"折射率:", "Ior :", 48, " :"}},
}};
const Text kPreviewCaption = {"波形预览", "Preview", 84, ""};
// Index 0 is the title for reading and 1 the title for deleting, as SetTexts picks them.
const std::array<Text, 2> kTitles = {{{"文件读取......", "Read File...", 73, "..."},
                                      {"文件删除......", "Delete File...", 74, "..."}}};
// Added to the combo in this order, so the combo's selection index is used directly as the storage
// index.
const std::array<Text, 3> kStorages = {
    {{"内存", "Memory", 79, ""}, {"U盘", "U-Disk", 80, ""}, {"SD卡", "SD Card", 81, ""}}};
const Text kMultiWave = {"多波长", "Multi-Wave", 85, ""};

bool IsKeyMessage(ui::UINT message) {
    return message == ui::WM_KEYDOWN || message == ui::WM_KEYUP;
}

// Tells which controls sit on the light panels, so OnCtlColor gives them the matching brush. The
// range 1107 to 1117 takes in the radio buttons, the value labels with their values, and the
// preview label; the three labels numbered outside it are named one by one.
bool IsLightControl(int id) {
    return id == kPathLabel || id == kTypeLabel || id == kOperationLabel ||
           (id >= kReadRadio && id <= kPreviewLabel);
}

} // namespace

FileBrowseDialog::FileBrowseDialog(ui::Window* parent) : InstrumentPage(kLayout, parent, kWhite) {
    MapCommand(kStorageCombo, ui::CBN_SELCHANGE, [this] { RestartListing(); });
    MapCommand(kTypeCombo, ui::CBN_SELCHANGE, [this] { RestartListing(); });
    // FocusIndex is 1 for the storage combo, 2 for the type combo and 0 for the list.
    // StepFocusedCombo reads it to know which combo to move.
    MapCommand(kStorageCombo, ui::CBN_SETFOCUS, [this] { FocusIndex = 1; });
    MapCommand(kTypeCombo, ui::CBN_SETFOCUS, [this] { FocusIndex = 2; });
    MapNotify(kFileListId, ui::LVN_ITEMCHANGED, [this](ui::NMHDR* hdr, ui::LRESULT*) {
        // The notification header is the first member of NMLISTVIEW, so for this message the
        // pointer can be read as the larger structure.
        const auto* nm = reinterpret_cast<const ui::NMLISTVIEW*>(hdr);
        // A row that has just become the selected one; its old row's change says nothing.
        const bool selected =
            (nm->uNewState & ui::LVIS_SELECTED) != 0 && (nm->uOldState & ui::LVIS_SELECTED) == 0;
        if (!selected) {
            return;
        }
        FocusIndex = 0;
        SelectedRow = nm->iItem;
        ShowPreview(nm->iItem);
    });
}

void FileBrowseDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kFileListId, FileList);
    ui::DDX_Control(dx, kStorageCombo, storageCombo_);
    ui::DDX_Control(dx, kTypeCombo, typeCombo_);
    ui::DDX_Control(dx, kProgressId, progress_);
}

bool FileBrowseDialog::OnInitDialog() {
    // The base class goes first, because the code after it works on the child controls and the
    // members bound to them.
    InstrumentPage::OnInitDialog();
    CreateFontsAndLayout();
    SetTexts();
    const bool reading = BrowseMode == kModeRead;
    auto* read = static_cast<ui::Button*>(GetDlgItem(kReadRadio));
    auto* remove = static_cast<ui::Button*>(GetDlgItem(kDeleteRadio));
    read->SetCheck(reading ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    remove->SetCheck(reading ? ui::BST_UNCHECKED : ui::BST_CHECKED);
    // Only the button of the current mode is enabled, so the mode cannot be switched on this page.
    read->EnableWindow(reading);
    remove->EnableWindow(!reading);
    StorageIndex = kStorageInternal;
    TypeIndex = 0;
    FocusIndex = 0;
    FileStorageSource = kStorageInternal;
    // SetTexts has added the combo items by now; before that there would be no item 0 to select.
    storageCombo_.SetCurSel(0);
    typeCombo_.SetCurSel(0);
    SetValueTexts(nullptr);
    ListingTickCount = 0;
    // The storage is not read here. Listing waits for the timer, so the dialog finishes
    // initialising without depending on how long the files take.
    SetTimer(kListingTimer, kListingTickMs);
    return true;
}

// The fonts are members because the controls are given pointers to them, so they must outlive the
// controls' use of them.
void FileBrowseDialog::CreateFontsAndLayout() {
    whiteBrush_ = gfx::Brush(kWhite);
    lightBrush_ = gfx::Brush(kLight);
    listFont_ = gfx::Font("Arial", 19, 500);
    labelFont_ = UiLanguage == 0 ? gfx::Font("宋体", 18, 500) : gfx::Font("Arial", 19, 560);
    titleFont_ = gfx::Font("Arial", 22, 600);
    SetFont(&labelFont_, false);
    for (ui::Window* child : GetChildren()) {
        child->SetFont(&labelFont_, false);
    }
    // Comes after the loop over all children, which would otherwise put the label font back on the
    // title. The list's own look follows for the same reason.
    GetDlgItem(kTitleId)->SetFont(&titleFont_, false);
    SetFilePageListLook(FileList, listFont_);
    progress_.SetRange(0, 100);
    progress_.SetStep(1);
    const int x = kRadioX(UiLanguage);
    GetDlgItem(kReadRadio)->MoveWindow(Rect::FromSize(x, 375, 80, 24), false);
    GetDlgItem(kDeleteRadio)->MoveWindow(Rect::FromSize(x, 400, 80, 24), false);
}

// Meant to run once per dialog: columns and combo items are appended, so a second call would
// double them.
void FileBrowseDialog::SetTexts() {
    GetDlgItem(kTitleId)->SetWindowText(Shown(kTitles[BrowseMode == kModeDelete ? 1 : 0]));
    for (size_t c = 0; c < kColumns.size(); ++c) {
        const Text& t = kColumns[c].caption;
        const std::string text = t.entry < 0 ? t.english : Shown(t);
        FileList.InsertAlignedColumn(static_cast<int>(c), text, kColumns[c].format,
                                     kColumns[c].width);
    }
    for (const Caption& c : kCaptions) {
        GetDlgItem(c.id)->SetWindowText(Shown(c.text));
    }
    GetDlgItem(kPreviewLabel)->SetWindowText(Shown(kPreviewCaption));
    for (const Text& t : kStorages) {
        storageCombo_.AddString(Shown(t));
    }
    // The single type, which is why index 0 is the only one ListFiles accepts.
    typeCombo_.AddString(kTraceFileExtension);
}

// ---- Listing ----

void FileBrowseDialog::OnTimer(ui::UINT_PTR id) {
    // The counter goes up only when the id matches, so the two timers count separately. The first
    // tick makes it 1 and does nothing; the second makes it 2 and starts the work.
    if (id == kListingTimer && ++ListingTickCount >= 2) {
        // Stopped before the work begins, so one start of the timer leads to one listing.
        KillTimer(kListingTimer);
        ListFiles(TypeIndex, StorageIndex);
        SelectFirstRow();
    } else if (id == kDeleteAllTimer && ++DeleteTickCount >= 2) {
        KillTimer(kDeleteAllTimer);
        DeleteAllListed();
    }
}

void FileBrowseDialog::SelectFirstRow() {
    SelectedRow = 0;
    FileList.SetFocus();
    if (FileList.GetItemCount() > 0) {
        SelectListRow(FileList, 0);
    }
    // Called for an empty list as well, where it clears the values and the curve of the former
    // selection.
    ShowPreview(0);
}

// Empties the list at once but leaves reading the files to the timer. Another change before the
// second tick resets the count, so only the last choice is listed.
void FileBrowseDialog::RestartListing() {
    if (FileList.GetItemCount() > 0) {
        FileList.DeleteAllItems();
    }
    // A combo without a selection returns -1, which becomes 0, the first entry.
    StorageIndex = std::max(storageCombo_.GetCurSel(), 0);
    FileStorageSource = StorageIndex;
    TypeIndex = std::max(typeCombo_.GetCurSel(), 0);
    ListingTickCount = 0;
    SetTimer(kListingTimer, kListingTickMs);
}

void FileBrowseDialog::ListFiles(int typeIndex, int storageIndex) {
    ShowProgress(0);
    // Anything but the first type is answered with a message, and the list is left as it is.
    if (typeIndex != 0) {
        HideProgress();
        SystemMessageBox(this, kNoSuchType, kMessageBoxOk);
        return;
    }
    const std::vector<TraceFileEntry> entries = ListTraceFiles(TraceStoragePattern(storageIndex));
    ShowProgress(50);
    // Old rows go before new ones are added, so listing again, as after a deletion, does not
    // duplicate them.
    FileList.DeleteAllItems();
    // ShowPreview returns early on an empty list without touching SelectedPath, so the path of a
    // file no longer listed has to be cleared here.
    if (entries.empty()) {
        SelectedPath.clear();
    }
    FillRows(entries);
    ShowProgress(100);
    HideProgress();
}

void FileBrowseDialog::FillRows(const std::vector<TraceFileEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const BrowseRow row = BrowseRowOf(i, entries[i]);
        // The texts are set through the index InsertItem returns. Name and type go into separate
        // columns, and RowPath joins them again with a dot.
        const int item = FileList.InsertItem(static_cast<int>(i), row.number);
        FileList.SetItemText(item, kNameColumn, row.name);
        FileList.SetItemText(item, 2, row.size);
        FileList.SetItemText(item, kTypeColumn, row.type);
        FileList.SetItemText(item, 4, row.date);
    }
}

void FileBrowseDialog::ShowProgress(int percent) {
    // The position is set before the bar is shown, so it does not appear with the value of the
    // last run.
    progress_.SetPos(percent);
    progress_.ShowWindow(ui::SW_SHOW);
}

void FileBrowseDialog::HideProgress() {
    progress_.ShowWindow(ui::SW_HIDE);
}

// ---- Preview ----

std::string FileBrowseDialog::RowPath(int row) const {
    // Rebuilds the path from the visible texts: name A1 and type X give the storage root followed
    // by A1.X. Nothing is put between root and name, so the root must end in its own separator.
    return TraceStorageRoot(StorageIndex) + FileList.GetItemText(row, kNameColumn) + "." +
           FileList.GetItemText(row, kTypeColumn);
}

void FileBrowseDialog::ShowPreview(int row) {
    // An empty list or a row outside it clears the values and the curve, and still repaints so the
    // old curve disappears.
    if (FileList.GetItemCount() == 0 || row < 0 || row >= FileList.GetItemCount()) {
        SetValueTexts(nullptr);
        curveShown_ = false;
        Invalidate(false);
        return;
    }
    SelectedPath = RowPath(row);
    const int result = LoadPreview(SelectedPath);
    // Result 0 is success. On any other result the value texts are emptied and no curve is drawn,
    // but SelectedPath keeps naming the chosen file.
    curveShown_ = result == 0;
    SetValueTexts(result == 0 ? &preview_->Last() : nullptr);
    Invalidate(false);
}

int FileBrowseDialog::LoadPreview(const std::string& path) {
    return preview_->Load(path, StorageIndex, Shown(kMultiWave)).result;
}

// A null preview leaves four empty strings, which blanks the value fields.
void FileBrowseDialog::SetValueTexts(const BrowsePreview* preview) {
    const std::array<std::string, 4> texts =
        preview == nullptr ? std::array<std::string, 4>{}
                           : std::array<std::string, 4>{preview->wavelength, preview->range,
                                                        preview->pulse, preview->refraction};
    for (size_t i = 0; i < kValues.size(); ++i) {
        GetDlgItem(kValues[i])->SetWindowText(texts[i]);
    }
}

void FileBrowseDialog::DrawPage(gfx::DC& dc) {
    for (const Rect& panel : kPanels) {
        dc.FillRect(panel, lightBrush_);
    }
    dc.FillRect(kPreviewBox, lightBrush_);
    dc.FrameRect(kPreviewBox, gfx::Brush(kFrame));
    // Without a loaded preview the page still gets its panels and an empty framed box.
    if (!curveShown_) {
        return;
    }
    const BrowsePreview& p = preview_->Last();
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kCurve));
    for (int t = 0; t < p.traceCount; ++t) {
        const PreviewCurve& curve = p.curves[static_cast<size_t>(t)];
        std::array<gfx::Point, kBrowseCurvePoints> points;
        for (int k = 0; k < kBrowseCurvePoints; ++k) {
            // Each point takes one pixel column, counted from the left edge of the box;
            // PreviewCurveRow turns the sample into a row from the box's top and bottom.
            points[static_cast<size_t>(k)] = {kPreviewBox.left + k,
                                              PreviewCurveRow(curve[static_cast<size_t>(k)],
                                                              kPreviewBox.top, kPreviewBox.bottom)};
        }
        dc.Polyline(points);
    }
}

// ---- Delete all ----

void FileBrowseDialog::DeleteAllListed() {
    ShowProgress(0);
    // The loop removes files but no rows, so the count and the row indexes stay valid until the
    // listing is renewed.
    const int rows = FileList.GetItemCount();
    for (int i = 0; i < rows; ++i) {
        const std::string leaf =
            FileList.GetItemText(i, kNameColumn) + "." + FileList.GetItemText(i, kTypeColumn);
        // A row names one file of the listed folder; nothing else is removed through it.
        if (IsPlainFileName(leaf)) {
            SelectedPath = TraceStorageRoot(StorageIndex) + leaf;
            ce::DeleteFile(SelectedPath);
        }
        // Skipped rows count as well, so the bar reaches the end: three rows give 33, 66 and 100.
        // The division is reached only when there is at least one row.
        progress_.SetPos(100 * (i + 1) / rows);
    }
    HideProgress();
    // The folder listed anew: a file whose removal failed is still shown.
    ListFiles(TypeIndex, StorageIndex);
    SelectFirstRow();
    // SelectFirstRow has just given the focus to the list; this moves it to the dialog itself.
    SetFocus();
}

void FileBrowseDialog::StepFocusedCombo(int direction) {
    // Any FocusIndex other than 1 moves the type combo, including 0, when the list was last
    // active.
    ui::ComboBox& combo = FocusIndex == 1 ? storageCombo_ : typeCombo_;
    // Clamping stops at the ends instead of wrapping: with three storages, a step of +1 from index
    // 2 stays at 2 and nothing is listed again. Both combos need at least one item, or the upper
    // bound would lie below the lower.
    const int next = std::clamp(combo.GetCurSel() + direction, 0, combo.GetCount() - 1);
    if (next != combo.GetCurSel()) {
        combo.SetCurSel(next);
        // Started here directly, since in Win32 a selection set from code sends no CBN_SELCHANGE.
        RestartListing();
    }
}

// ---- Colours and keys ----

gfx::Brush FileBrowseDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    // The dialog's own background and a missing control both count as id 0, which matches no panel
    // control and so gets the white brush.
    const int id = ctlColor == ui::CTLCOLOR_DLG || control == nullptr ? 0 : control->GetDlgCtrlID();
    if (dc != nullptr && (id == kTitleId || IsLightControl(id))) {
        dc->SetTextColor(id == kTitleId ? kTitleText : kLabelText);
        // Transparent text lets the brush colour returned below show behind the letters.
        dc->SetBkMode(gfx::TRANSPARENT);
    }
    return IsLightControl(id) ? lightBrush_ : whiteBrush_;
}

// The hardware keys mean what the main window's filter says on the browse screens.
bool FileBrowseDialog::PreTranslateMessage(ui::MSG* msg) {
    if (IsKeyMessage(msg->message)) {
        // Both key-down and key-up end here with the main window's answer, so the base class does
        // not see them on this page.
        return PassKeyToMainWindow(msg);
    }
    return InstrumentPage::PreTranslateMessage(msg);
}

// ---- Dump ----

void FileBrowseDialog::WriteDump(std::ostream& out) const {
    const BrowsePreview& p = preview_->Last();
    out << "page file_browse visible " << (IsWindowVisible() ? 1 : 0) << " mode " << BrowseMode
        << " storage " << StorageIndex << " type " << TypeIndex << " rows "
        << FileList.GetItemCount() << " selected " << SelectedRow << " focus " << FocusIndex
        << " preview_result " << p.result << " curves " << (curveShown_ ? p.traceCount : 0)
        << " path " << SelectedPath << '\n';
    // In the order of kValues, which the loop below indexes alongside it.
    static constexpr std::array<const char*, 4> kNames = {"wave", "range", "pulse", "ior"};
    for (size_t i = 0; i < kValues.size(); ++i) {
        out << "browse_value " << kNames[i] << ' ' << GetDlgItem(kValues[i])->GetWindowText()
            << '\n';
    }
    for (int row = 0; row < FileList.GetItemCount(); ++row) {
        out << "browse_row " << row << " size " << FileList.GetItemText(row, 2) << " type "
            << FileList.GetItemText(row, kTypeColumn) << " time " << FileList.GetItemText(row, 4)
            << " name " << FileList.GetItemText(row, kNameColumn) << '\n';
    }
}
