#include "acquisition/TestCaptions.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/MainDialog.h"
#include "app/MainDialogSaveHost.h"
#include "app/PageOps.h"
#include "app/SaveFileName.h"
#include "app/ScreenCodes.h"
#include "files/FileBrowseDialog.h"
#include "files/FileCopyDialog.h"
#include "files/FileCopyList.h"
#include "files/FilePageLook.h"
#include "files/SaveFileDialog.h"
#include "files/SaveFormLayout.h"
#include "files/TraceFileCommands.h"
#include "files/TraceSource.h"
#include "files/TraceStorage.h"
#include "platform/ce/File.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Font.h"
#include "platform/ui/Styles.h"
#include "platform/ui/VirtualKeys.h"
#include "settings/InstrumentSettings.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"
#include "views/InfoBarTexts.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"
#include "views/TraceToolBar.h"

#include <cstdlib>

// The trace-file commands of the main window: saving (the save form, one-key and automatic),
// loading a file or a multi-wavelength set into the traces, the pages of the file menu and the
// commands of their file lists. The operations themselves are window-free
// (files/TraceFileCommands.h); here they meet the pages and the message box.

namespace {

constexpr int32_t kAutoSaveByNameFrom = 3; // AutoSaveMode 3 and 4 name by name
constexpr int kCaptionMargin = 2;          // pixels kept free at the save caption's right

constexpr size_t kUserOffsetDigits = 10;
constexpr int32_t kMaxUserOffset = 10000;

// File list columns of the browse page: number, name, size, type, time; of the copy page:
// mark, name.
constexpr int kNameColumn = 1;
constexpr int kTypeColumn = 3;
constexpr int kMarkColumn = FileCopyDialog::kMarkColumn;
constexpr const char* kMark = "*";

void ReadEdit(const ui::Window& form, int id, std::string& field) {
    if (const ui::Window* edit = form.GetDlgItem(id)) {
        field = edit->GetWindowText();
    }
}

// The entry chosen in a list of the form: -1 when none is, kNoList when the form has no such
// list (then the field keeps its value).
constexpr int kNoList = -2;
int ListEntry(const ui::Window& form, int id) {
    const auto* list = dynamic_cast<const ui::ComboBox*>(form.GetDlgItem(id));
    return list != nullptr ? list->GetCurSel() : kNoList;
}

// The code a list entry stands for; no entry chosen gives the default one's.
template <typename T, size_t N>
T CodeOfEntry(const std::array<T, N>& codes, int entry, int fallback) {
    return codes[static_cast<size_t>(entry >= 0 && entry < static_cast<int>(N) ? entry : fallback)];
}

int32_t UserOffsetOf(const std::string& text) {
    const std::string digits = text.substr(0, kUserOffsetDigits);
    const long value = std::strtol(digits.c_str(), nullptr, 10);
    return value < 0 || value > kMaxUserOffset ? 0 : static_cast<int32_t>(value);
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

// The main window as the save and load see it: messages go through the box with the save
// form's input panel out of the way.
class MainDialog::FileHost : public TraceFileHost {
public:
    explicit FileHost(MainDialog& main) : main_(main) {}

    bool AskMessage(uint32_t messageId) override {
        return main_.ShowSaveFormMessage(messageId) == ui::IDOK;
    }
    bool FreeSpace(const std::string& folder, uint64_t* bytes) override {
        return ce::FreeSpace(folder, bytes);
    }

private:
    MainDialog& main_;
};

void MainDialog::BindFileCommands() {
    static constexpr CommandBinding kBindings[] = {
        {1029, &MainDialog::OpenReadPage},       {1030, &MainDialog::OpenSavePage},
        {1031, &MainDialog::OpenCopyPage},       {1032, &MainDialog::OpenDeletePage},
        {1043, &MainDialog::ReadSelectedFile},   {1044, &MainDialog::DeleteSelectedFile},
        {1045, &MainDialog::SelectPreviousFile}, {1046, &MainDialog::SelectNextFile},
        {1047, &MainDialog::DeleteAllFiles},     {1048, &MainDialog::SelectAllFiles},
        {1049, &MainDialog::MarkFile},           {1050, &MainDialog::CopyFiles},
        {1051, &MainDialog::DeleteMarkedFiles},
    };
    BindCommands(kBindings);
}

// ---- Saving ----

void MainDialog::ReadSaveForm() {
    if (!SaveForm) {
        return;
    }
    const ui::Window& form = *SaveForm;
    TraceHeaderFieldSet& h = TraceHeaderFields;
    namespace sf = save_form;
    ReadEdit(form, sf::kCableId, h.CableId);
    ReadEdit(form, sf::kFibreId, h.FibreId);
    if (const int entry = ListEntry(form, sf::kFibreType); entry != kNoList) {
        h.FibreType = CodeOfEntry(sf::kFibreTypeByEntry, entry, sf::kDefaultFibreTypeEntry);
    }
    ReadEdit(form, sf::kOriginating, h.OriginatingLocation);
    ReadEdit(form, sf::kTerminating, h.TerminatingLocation);
    ReadEdit(form, sf::kCableCode, h.CableCode);
    if (const int entry = ListEntry(form, sf::kDataFlag); entry != kNoList) {
        h.BuildCondition = CodeOfEntry(sf::kDataFlagByEntry, entry, sf::kDefaultDataFlagEntry);
    }
    if (const ui::Window* edit = form.GetDlgItem(sf::kUserOffset)) {
        h.UserOffsetDistance = UserOffsetOf(edit->GetWindowText());
    }
    ReadEdit(form, sf::kOperator, h.Operator);
    ReadEdit(form, sf::kComment, h.Comment);
}

TraceSaveContext MainDialog::SaveContext() const {
    TraceSaveContext context;
    context.loaded = &LoadedRecord;
    context.fileKind = LoadedFiles.fileKind;
    if (TraceGraph) {
        context.cursorA = TraceGraph->Model.Cursors.CursorSample[0];
        context.cursorB = TraceGraph->Model.Cursors.CursorSample[1];
    }
    return context;
}

bool MainDialog::SaveTraceFile(const std::string& name, int storage, int fileType) {
    (void)fileType; // the only file type is ".sor"
    FileHost host(*this);
    return SaveTraceSet(host, TraceRecord, SaveContext(), name, storage);
}

void MainDialog::AutoSaveTrace() {
    MainDialogSaveHost host(*this);
    SaveUnderNewName(host, AutoSaveMode >= kAutoSaveByNameFrom);
}

void MainDialog::ShowSaveFileCaption(int show) {
    ui::Static* caption = StaticControl(kIdStatusText);
    if (show == 1) {
        // A long name is cut from the left: its end tells one save from the next.
        const std::string label = SaveFileCaption();
        const auto width = [caption](std::string_view text) {
            return ui::GetTextExtent(caption->GetFont(), text).cx;
        };
        const int room = caption->GetClientRect().Width() - width(label) - kCaptionMargin;
        caption->SetWindowText(
            label + FitFileNameFromLeft(CurrentFileName + kTraceFileExtension, room, width));
        caption->ShowWindow(ui::SW_SHOW);
        SaveCaptionTicks = 0;
    } else {
        caption->ShowWindow(ui::SW_HIDE);
        caption->SetWindowText("");
    }
}

// ---- Loading ----

int MainDialog::LoadTraceFile(const std::string& path) {
    LoadedFileSet set;
    const int result = LoadTraceFileSet(path, FileStorageSource, TraceRecord, LoadedRecord, set);
    if (result == 0) {
        LoadedFileIsStandard = set.fileKind;
        LoadedFiles = std::move(set);
    }
    return result;
}

int MainDialog::LoadCompanionWavelength(std::array<std::string, 4>& names) {
    return ::LoadCompanionWavelength(names);
}

void MainDialog::ApplyLoadedTrace(int32_t fileKind) {
    LoadedTraceView view;
    ::ApplyLoadedTrace(LoadedRecord, TraceRecord, fileKind, view);
    for (size_t k = 0; k < TraceFileNames.size(); ++k) {
        TraceFileNames[k] =
            static_cast<int>(k) < LoadedFiles.fileCount ? LoadedFiles.fileNames[k] : std::string();
    }
    if (view.cursorsSet && TraceGraph) {
        TraceGraph->Model.Cursors.CursorSample = {view.cursorA, view.cursorB};
    }
    if (InfoBar) {
        InfoBar->RefreshIndicators();
    }
}

// After a read: the OTDR screen with the loaded traces (and their events when they have some),
// or the event map made anew for them.
void MainDialog::ShowLoadedTraces() {
    if (IsInMode(ScreenCode, kModeOtdr)) {
        SetScreen(kScreenOtdr);
        ShowPage(TraceGraph.get(), true);
        ShowPage(ToolBar.get(), true);
        if (LoadedHasEvents != 0) {
            ShowEventListPanel();
        } else {
            ShowPage(InfoBar.get(), true);
            ShowModeCaption(1);
        }
        if (TraceGraph) {
            TraceGraph->RestoreScale();
        }
    } else if (IsInMode(ScreenCode, kModeEventMap)) {
        ShowEventMapPage();
        ShowModeCaption(1);
        SetScreen(kScreenEventMap);
        SetPageTitle(LanguageText("事件地图", "EVENT MAP", 173));
    }
}

void MainDialog::ReadSelectedFile() {
    if (!FileBrowse) {
        return;
    }
    const int result = LoadTraceFile(FileBrowse->SelectedPath);
    if (result != 0) {
        ShowMessage(static_cast<uint32_t>(result));
        return;
    }
    ApplyLoadedTrace(LoadedFiles.fileKind);
    DestroyPage(FileBrowse);
    ShowLoadedTraces();
}

// ---- The pages of the file menu ----

void MainDialog::OpenFilePage(uint32_t otdrCode, uint32_t eventMapCode) {
    if (IsInMode(ScreenCode, kModeOtdr)) {
        SetScreen(otdrCode);
        ShowOtdrPanes(false);
        ShowModeCaption(0);
        DestroyPage(EventList);
    } else if (IsInMode(ScreenCode, kModeEventMap)) {
        SetScreen(eventMapCode);
        DestroyPage(EventMap);
        ShowModeCaption(0);
    }
}

namespace {

template <typename Page>
void OpenBrowsePage(std::unique_ptr<Page>& page, ui::Window* parent, int mode) {
    if (!page) {
        auto made = std::make_unique<Page>(parent);
        made->BrowseMode = mode; // the page takes its mode at creation
        if (!made->Create(parent)) {
            return;
        }
        made->MoveWindow(kFullPageRect);
        page = std::move(made);
    }
    page->ShowWindow(ui::SW_SHOW);
}

} // namespace

void MainDialog::OpenReadPage() {
    if (TestBusy()) {
        return;
    }
    OpenFilePage(kScreenFileRead, kScreenEventMapFileRead);
    EnsureTraceStorage();
    OpenBrowsePage(FileBrowse, this, FileBrowseDialog::kModeRead);
}

void MainDialog::OpenSavePage() {
    if (TestBusy()) {
        return;
    }
    OpenFilePage(kScreenFileSave, kScreenEventMapFileSave);
    if (SaveFileDialog* form = EnsurePage(SaveForm, this)) {
        form->FastSaveModeChanged = [this] {
            if (TraceGraph) {
                TraceGraph->ShowFastSaveButton();
            }
        };
    }
}

void MainDialog::OpenCopyPage() {
    if (TestBusy()) {
        return;
    }
    OpenFilePage(kScreenFileCopy, kScreenEventMapFileCopy);
    EnsureTraceStorage();
    if (FileCopyDialog* page = EnsurePage(FileCopy, this)) {
        page->ShowMessage = [this](uint32_t messageId) { ShowMessage(messageId); };
    }
}

void MainDialog::OpenDeletePage() {
    if (TestBusy()) {
        return;
    }
    OpenFilePage(kScreenFileDelete, kScreenEventMapFileDelete);
    EnsureTraceStorage();
    OpenBrowsePage(FileBrowse, this, FileBrowseDialog::kModeDelete);
}

// ---- The browse page's file list ----

void MainDialog::DeleteSelectedFile() {
    if (!FileBrowse || FileBrowse->FileList.GetItemCount() == 0) {
        return;
    }
    ui::ListView& list = FileBrowse->FileList;
    const int row = FileBrowse->SelectedRow;
    if (row < 0 || row >= list.GetItemCount()) {
        return;
    }
    const std::string leaf =
        list.GetItemText(row, kNameColumn) + "." + list.GetItemText(row, kTypeColumn);
    FileBrowse->SelectedPath = TraceStorageRoot(FileBrowse->StorageIndex) + leaf;
    if (ShowMessage(kMessageDeleteFile) != ui::IDOK) {
        return;
    }
    // A row names one file of the listed folder; nothing else is ever removed through it.
    if (!IsPlainFileName(leaf)) {
        return;
    }
    ce::DeleteFile(FileBrowse->SelectedPath);
    // The row goes only with its file, so the list never hides a file that is still there.
    if (ce::FileExists(FileBrowse->SelectedPath)) {
        return;
    }
    list.DeleteItem(row);
    const int count = list.GetItemCount();
    if (count == 0) {
        return;
    }
    FileBrowse->SelectedRow = row < count ? row : count - 1;
    SelectListRow(list, FileBrowse->SelectedRow);
    list.SetFocus();
}

void MainDialog::StepFileRow(int direction) {
    if (!FileBrowse || FileBrowse->FileList.GetItemCount() == 0) {
        return;
    }
    ui::ListView& list = FileBrowse->FileList;
    list.SetFocus();
    const int target = FileBrowse->SelectedRow + direction;
    if (target < 0 || target >= list.GetItemCount()) {
        return;
    }
    const ui::UINT key = direction < 0 ? ui::VK_UP : ui::VK_DOWN;
    list.SendMessage(ui::WM_KEYDOWN, key, 0);
    list.SendMessage(ui::WM_KEYUP, key, 0);
    FileBrowse->SelectedRow = target;
}

bool MainDialog::StepFilePageRow(int direction) {
    if (PageVisible(FileBrowse.get())) {
        FileBrowse->FocusIndex == 0 ? StepFileRow(direction)
                                    : FileBrowse->StepFocusedCombo(direction);
        return true;
    }
    if (PageVisible(SaveForm.get())) {
        SaveForm->StepFocusedList(direction);
        return true;
    }
    if (PageVisible(FileCopy.get())) {
        FileCopy->StepActiveRow(direction);
        return true;
    }
    return false;
}

bool MainDialog::SwitchCopySide(int direction) {
    if (!PageVisible(FileCopy.get())) {
        return false;
    }
    FileCopy->SwitchSide(direction < 0 ? FileCopyDialog::kMemorySide : FileCopyDialog::kUsbSide);
    return true;
}

void MainDialog::SelectPreviousFile() {
    StepFileRow(-1);
}

void MainDialog::SelectNextFile() {
    StepFileRow(1);
}

void MainDialog::DeleteAllFiles() {
    if (!FileBrowse || FileBrowse->FileList.GetItemCount() == 0) {
        return;
    }
    if (ShowMessage(kMessageDeleteAll) != ui::IDOK) {
        return;
    }
    FileBrowse->DeleteTickCount = 0;
    FileBrowse->SetTimer(FileBrowseDialog::kDeleteAllTimer, FileBrowseDialog::kDeleteAllTickMs);
}

// ---- The copy page's lists ----

void MainDialog::SelectAllFiles() {
    if (!FileCopy) {
        return;
    }
    FileCopy->AllMarked = !FileCopy->AllMarked;
    ui::ListView& list = FileCopy->ListOf(FileCopy->ActiveList);
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (IsCopyFileRow(Trimmed(list.GetItemText(row, kNameColumn)))) {
            list.SetItemText(row, kMarkColumn, FileCopy->AllMarked ? kMark : "");
        }
    }
    list.SetFocus();
}

void MainDialog::MarkFile() {
    if (!FileCopy) {
        return;
    }
    const int side = FileCopy->ActiveList;
    FileCopy->OpenOrMarkRow(side, FileCopy->SelectedRows[static_cast<size_t>(side)]);
    FileCopy->ListOf(side).SetFocus();
}

// From the list in use (whose marks they are) to the other side.
void MainDialog::CopyFiles() {
    if (!FileCopy) {
        return;
    }
    const int result = FileCopy->ActiveList == FileCopyDialog::kUsbSide
                           ? FileCopy->CopyUsbToMemory()
                           : FileCopy->CopyMemoryToUsb();
    if (const uint32_t message = FileCopyDialog::CopyMessage(result); message != 0) {
        ShowMessage(message);
    }
    if (FileCopy) {
        FileCopy->AllMarked = false;
    }
}

void MainDialog::DeleteMarkedFiles() {
    if (!FileCopy) {
        return;
    }
    const int side = FileCopy->ActiveList;
    const bool usb = side == FileCopyDialog::kUsbSide;
    ui::ListView& list = FileCopy->ListOf(side);
    std::vector<std::string> marked;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (list.GetItemText(row, kMarkColumn) == kMark) {
            marked.push_back(Trimmed(list.GetItemText(row, kNameColumn)));
        }
    }
    if (marked.empty()) {
        return;
    }
    // The instrument's own files go only after a question; the disk's at once.
    if (!usb && ShowMessage(kMessageDeleteMarked) != ui::IDOK) {
        return;
    }
    if (!FileCopy) {
        return;
    }
    const std::string folder = PatternFolder(usb ? FileCopy->UsbPattern : FileCopy->MemoryPattern);
    for (const std::string& name : marked) {
        if (IsCopyFileRow(name) && IsPlainFileName(name)) {
            ce::DeleteFile(folder + name);
        }
    }
    // The list shows what the folder holds now, a file whose removal failed included.
    FileCopy->Relist(side);
    FileCopy->AllMarked = false;
    FileCopy->ListOf(side).SetFocus();
}
