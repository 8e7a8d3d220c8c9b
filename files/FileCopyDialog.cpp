/*
 * Runs a page with two file lists and copies the marked rows of one into the folder the other
 * shows. Opening it starts a timer, and the second tick fills both lists through CopyListRows. The
 * two folder patterns are shared state: listing reads them, entering a USB folder replaces
 * UsbPattern, and Copy turns them into source and target folders for CopyMarkedFiles. Marks live
 * only in the cells of the rows, so clearing a list also drops its marks.
 */
#include "files/FileCopyDialog.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/StorageDetection.h"
#include "files/FileArtwork.h"
#include "files/FilePageLook.h"
#include "files/TraceFileCommands.h"
#include "files/TraceStorage.h"
#include "platform/ce/File.h"
#include "platform/ui/Styles.h"
#include "views/OneKeySave.h"

#include <algorithm>

namespace {

using ui::Rect;

constexpr gfx::COLORREF kWhite = kFilePageWhite;
constexpr gfx::COLORREF kTitleText = kFilePageTitleText;
constexpr gfx::COLORREF kLabelText = kFilePageLabelText;
constexpr gfx::COLORREF kButtonFace = gfx::RGB(0, 47, 108);
constexpr gfx::COLORREF kImageMask = gfx::RGB(0, 0, 0);
constexpr int kButtonSize = 27;
constexpr int kButtonBand = 28;
constexpr int kButtonSizeValue = 12;
constexpr const char* kMark = "*";

constexpr int kTitleId = 1097;
constexpr int kMemoryLabel = 1098;
constexpr int kUsbLabel = 1099;
constexpr int kProgressId = 1291;

constexpr ui::DWORD kLabel = ui::WS_VISIBLE | ui::SS_LEFTNOWORDWRAP;
constexpr ui::DWORD kList =
    ui::WS_VISIBLE | ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS;

// The progress bar alone lacks WS_VISIBLE and stays hidden until a listing or copy shows it. It
// lies in the gap between the buttons: the upper one ends at 175 + 27 = 202, the lower starts at
// 255, and the bar spans 219 to 238.
const ui::ControlSpec kControls[] = {
    {ui::ControlKind::Static, kTitleId, Rect::FromSize(20, 10, 300, 24), kLabel},
    {ui::ControlKind::Static, kMemoryLabel, Rect::FromSize(30, 36, 210, 24), kLabel},
    {ui::ControlKind::Static, kUsbLabel, Rect::FromSize(294, 36, 210, 24), kLabel},
    {ui::ControlKind::ProgressBar, kProgressId, Rect::FromSize(100, 219, 340, 19), ui::WS_CHILD},
    {ui::ControlKind::ListView, FileCopyDialog::kMemoryListId, Rect::FromSize(28, 60, 214, 372),
     kList, "", ui::WS_EX_CLIENTEDGE},
    {ui::ControlKind::ListView, FileCopyDialog::kUsbListId, Rect::FromSize(290, 60, 214, 372),
     kList, "", ui::WS_EX_CLIENTEDGE},
    {ui::ControlKind::Button, FileCopyDialog::kToUsbButtonId,
     Rect::FromSize(250, 175, kButtonSize, kButtonSize), ui::WS_VISIBLE | ui::BS_OWNERDRAW},
    {ui::ControlKind::Button, FileCopyDialog::kToMemoryButtonId,
     Rect::FromSize(250, 255, kButtonSize, kButtonSize), ui::WS_VISIBLE | ui::BS_OWNERDRAW},
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

std::string UsbRootPattern() {
    return std::string(kUsbDiskRoot) + std::string(kAllFilesPattern);
}

// Worked out afresh at each call because the folder depends on the current StorageKind; a stored
// pattern may no longer match once that changes.
std::string MemoryRootPattern() {
    return std::string(TraceFolder(StorageKind)) + std::string(kAllFilesPattern);
}

bool IsKeyMessage(ui::UINT message) {
    return message == ui::WM_KEYDOWN || message == ui::WM_KEYUP;
}

} // namespace

FileCopyDialog::FileCopyDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kWhite), MemoryPattern(MemoryRootPattern()) {
    BindMessages();
}

void FileCopyDialog::BindMessages() {
    for (int side : {kMemorySide, kUsbSide}) {
        const auto id = static_cast<ui::UINT>(side == kUsbSide ? kUsbListId : kMemoryListId);
        MapNotify(id, ui::NM_CLICK, [this, side](ui::NMHDR*, ui::LRESULT*) {
            ActiveList = side;
            SelectedRows[static_cast<size_t>(side)] = ListOf(side).GetSelectionMark();
        });
        MapNotify(id, ui::NM_DBLCLK, [this, side](ui::NMHDR*, ui::LRESULT*) {
            ActiveList = side;
            SelectedRows[static_cast<size_t>(side)] = ListOf(side).GetSelectionMark();
            OpenOrMarkRow(side, SelectedRows[static_cast<size_t>(side)]);
        });
        // One side's marks at a time: a copy always takes the marks of the list in use.
        MapNotify(id, ui::NM_SETFOCUS, [this, side](ui::NMHDR*, ui::LRESULT*) {
            ActiveList = side;
            SelectedRows[static_cast<size_t>(side)] = ListOf(side).GetSelectionMark();
            ClearMarks(side == kUsbSide ? kMemorySide : kUsbSide);
        });
        // A list's row follows its selection; the side in use changes only by the user's
        // touch or keys, not when a listing selects a first row.
        MapNotify(id, ui::LVN_ITEMCHANGED, [this, side](ui::NMHDR* hdr, ui::LRESULT*) {
            const auto* nm = reinterpret_cast<const ui::NMLISTVIEW*>(hdr);
            // The row that loses the selection also raises this notification; without the test it
            // could overwrite the newly selected row.
            if ((nm->uNewState & ui::LVIS_SELECTED) != 0) {
                SelectedRows[static_cast<size_t>(side)] = nm->iItem;
            }
        });
    }
    MapClicked(kToMemoryButtonId, [this] { Report(CopyUsbToMemory()); });
    MapClicked(kToUsbButtonId, [this] { Report(CopyMemoryToUsb()); });
}

void FileCopyDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kMemoryListId, MemoryList);
    ui::DDX_Control(dx, kUsbListId, UsbList);
    ui::DDX_Control(dx, kToMemoryButtonId, toMemory_);
    ui::DDX_Control(dx, kToUsbButtonId, toUsb_);
    ui::DDX_Control(dx, kProgressId, progress_);
}

bool FileCopyDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    whiteBrush_ = gfx::Brush(kWhite);
    // The fonts are members because controls go on drawing with the font they were given and do
    // not own it.
    font_ = gfx::Font("Arial", 19, 560);
    listFont_ = gfx::Font("宋体", 18, 500);
    titleFont_ = gfx::Font("Arial", 22, 600);
    SetFont(&font_, false);
    for (ui::Window* child : GetChildren()) {
        child->SetFont(&font_, false);
    }
    // Has to follow the loop, which gives every child, the title included, the common font.
    GetDlgItem(kTitleId)->SetFont(&titleFont_, false);
    SetUpList(MemoryList);
    SetUpList(UsbList);

    images_.Create(kButtonSize, kButtonSize, 1, 0);
    // The order of these two calls fixes the image indexes used below: 0 is the arrow to USB, 1
    // the arrow to memory.
    images_.AddResource(kCopyToUsbBitmap, kImageMask);
    images_.AddResource(kCopyToMemoryBitmap, kImageMask);
    toUsb_.SetCaptionStyle(kButtonSizeValue, kButtonBand, kButtonFace);
    toUsb_.SetImageList(&images_);
    toUsb_.SetImageIndex(0);
    toMemory_.SetCaptionStyle(kButtonSizeValue, kButtonBand, kButtonFace);
    toMemory_.SetImageList(&images_);
    toMemory_.SetImageIndex(1);
    progress_.SetRange(0, 100);
    progress_.SetStep(1);

    GetDlgItem(kTitleId)->SetWindowText(LanguageText("文件拷贝......", "File Copy...", 67) +
                                        (UiLanguage == 2 ? "..." : ""));
    GetDlgItem(kMemoryLabel)->SetWindowText(LanguageText("内存文件", "Memory File", 68));
    GetDlgItem(kUsbLabel)->SetWindowText(LanguageText("U盘文件", "U-Disk File", 69));
    MemoryPattern = MemoryRootPattern();
    UsbPattern = UsbRootPattern();
    // Reset together with the timer so that the listing waits for two ticks, about 2 x 30 = 60 ms.
    ListingTickCount = 0;
    SetTimer(kListingTimer, kListingTickMs);
    return true;
}

void FileCopyDialog::SetUpList(SkinListCtrl& list) {
    SetFilePageListLook(list, listFont_);
    list.InsertAlignedColumn(kMarkColumn, "", 0, 20);
    list.InsertAlignedColumn(kNameColumn, LanguageText("文件", "FileName", 0), 0,
                             UiLanguage == 0 ? 170 : 190);
}

// ---- Listing ----

void FileCopyDialog::OnTimer(ui::UINT_PTR id) {
    // The id is tested first, so ticks of other timers are not counted. The first tick of this one
    // makes the count 1 and returns; the second makes it 2 and goes on.
    if (id != kListingTimer || ++ListingTickCount < 2) {
        return;
    }
    // The timer would keep firing, and as the two list functions append without clearing, another
    // pass would show the files twice.
    KillTimer(kListingTimer);
    progress_.SetPos(0);
    progress_.ShowWindow(ui::SW_SHOW);
    ListMemoryFiles(MemoryPattern);
    progress_.SetPos(50);
    ListUsbFiles(UsbPattern, UsbList);
    progress_.SetPos(100);
    progress_.ShowWindow(ui::SW_HIDE);
}

// Decides whether a listing gets the row that leads up: a root gets none, so the USB list cannot
// be taken above the disk. The SD card root counts as a root on the USB side too.
bool FileCopyDialog::IsRootPattern(int side, const std::string& pattern) const {
    if (side == kMemorySide) {
        return pattern == MemoryRootPattern();
    }
    return pattern == UsbRootPattern() ||
           pattern == std::string(kSdCardRoot) + std::string(kAllFilesPattern);
}

void FileCopyDialog::AppendRows(ui::ListView& list, const std::vector<std::string>& rows) {
    // Recorded before rows are added, so the first row is selected only in a list that started
    // empty; appending to a filled list leaves its selection alone.
    const bool wasEmpty = list.GetItemCount() == 0;
    for (const std::string& row : rows) {
        const int item = list.InsertItem(list.GetItemCount(), "");
        list.SetItemText(item, kNameColumn, row);
    }
    if (wasEmpty && list.GetItemCount() > 0) {
        SelectListRow(list, 0);
    }
}

void FileCopyDialog::ListMemoryFiles(const std::string& pattern) {
    // No suffix filter here: memory shows all plain files, while ListUsbFiles passes true and
    // shows only trace files beside the folders.
    AppendRows(MemoryList, CopyListRows(pattern, !IsRootPattern(kMemorySide, pattern), false));
}

void FileCopyDialog::ListUsbFiles(const std::string& folderPattern, ui::ListView& list) {
    AppendRows(list, CopyListRows(folderPattern, !IsRootPattern(kUsbSide, folderPattern), true));
}

void FileCopyDialog::Relist(int side) {
    ListOf(side).DeleteAllItems();
    // Row 0 is stored even if the folder turns out empty, so StepActiveRow and OpenOrMarkRow check
    // the item count themselves.
    SelectedRows[static_cast<size_t>(side)] = 0;
    if (side == kUsbSide) {
        ListUsbFiles(UsbPattern, UsbList);
    } else {
        ListMemoryFiles(MemoryPattern);
    }
}

// ---- Rows ----

void FileCopyDialog::OpenOrMarkRow(int side, int row) {
    ui::ListView& list = ListOf(side);
    if (row < 0 || row >= list.GetItemCount()) {
        return;
    }
    const std::string name = list.GetItemText(row, kNameColumn);
    if (IsCopyFileRow(name)) {
        const bool marked = list.GetItemText(row, kMarkColumn) == kMark;
        list.SetItemText(row, kMarkColumn, marked ? "" : kMark);
    } else if (side == kUsbSide) {
        // Folder rows and ".." reach this point. In the memory list they are ignored, since that
        // side stays in its own folder.
        ChangeFolder(row);
    }
}

void FileCopyDialog::ChangeFolder(int row) {
    const std::string name = UsbList.GetItemText(row, kNameColumn);
    const std::string pattern = EnterFolderPattern(UsbPattern, name);
    // EnterFolderPattern hands back the same pattern for a row that leads nowhere; leaving here
    // keeps the list, its marks and its selection.
    if (pattern == UsbPattern) {
        return;
    }
    UsbPattern = pattern;
    progress_.SetPos(0);
    progress_.ShowWindow(ui::SW_SHOW);
    Relist(kUsbSide);
    progress_.SetPos(100);
    progress_.ShowWindow(ui::SW_HIDE);
}

void FileCopyDialog::ClearMarks(int side) {
    ui::ListView& list = ListOf(side);
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (!list.GetItemText(row, kMarkColumn).empty()) {
            list.SetItemText(row, kMarkColumn, "");
        }
    }
}

void FileCopyDialog::StepActiveRow(int direction) {
    ui::ListView& list = ListOf(ActiveList);
    // The focus goes first, even to an empty list: the NM_SETFOCUS handler may rewrite the stored
    // row, which is read only afterwards.
    list.SetFocus();
    const int count = list.GetItemCount();
    // Needed before the clamp, whose upper bound would be -1, below its lower bound 0; std::clamp
    // is undefined for that.
    if (count == 0) {
        return;
    }
    // The ends do not wrap: with 5 rows, row 4 and direction 1 give 5, clamped to 4, and row 0
    // with -1 stays 0.
    const int row =
        std::clamp(SelectedRows[static_cast<size_t>(ActiveList)] + direction, 0, count - 1);
    SelectListRow(list, row);
    SelectedRows[static_cast<size_t>(ActiveList)] = row;
}

void FileCopyDialog::SwitchSide(int side) {
    // Setting the focus raises NM_SETFOCUS, whose handler also clears the marks of the side being
    // left.
    ListOf(side).SetFocus();
    ActiveList = side;
}

// ---- Copying ----

int FileCopyDialog::CopyUsbToMemory() {
    return Copy(kUsbSide);
}

int FileCopyDialog::CopyMemoryToUsb() {
    return Copy(kMemorySide);
}

int FileCopyDialog::Copy(int from) {
    const int to = from == kUsbSide ? kMemorySide : kUsbSide;
    ui::ListView& source = ListOf(from);
    std::vector<int> rows;
    CopyRequest request;
    for (int row = 0; row < source.GetItemCount(); ++row) {
        const std::string name = source.GetItemText(row, kNameColumn);
        if (source.GetItemText(row, kMarkColumn) == kMark && IsCopyFileRow(name)) {
            rows.push_back(row);
            request.names.push_back(name);
        }
    }
    request.sourceFolder = PatternFolder(from == kUsbSide ? UsbPattern : MemoryPattern);
    request.targetFolder = PatternFolder(to == kUsbSide ? UsbPattern : MemoryPattern);
    request.intoMemory = to == kMemorySide;
    request.freeSpace = [](const std::string& folder, uint64_t* bytes) {
        return ce::FreeSpace(folder, bytes);
    };
    progress_.SetPos(0);
    progress_.ShowWindow(ui::SW_SHOW);
    const CopyOutcome outcome = CopyMarkedFiles(request);
    // `copied` holds positions in request.names, and `rows` maps them back to the list. With rows
    // 1, 4 and 6 marked and a stop at the third file it is {0, 1}: rows 1 and 4 lose their marks
    // and row 6 keeps its own for another try.
    for (size_t copied : outcome.copied) {
        source.SetItemText(rows[copied], kMarkColumn, "");
    }
    if (outcome.result != CopyResult::NothingMarked) {
        // The other side shows what it holds now, also after a copy that stopped half-way.
        progress_.SetPos(30);
        Relist(to);
    }
    progress_.SetPos(100);
    progress_.ShowWindow(ui::SW_HIDE);
    source.SetFocus();
    ActiveList = from;
    return static_cast<int>(outcome.result);
}

void FileCopyDialog::Report(int result) {
    const uint32_t message = CopyMessage(result);
    // An empty std::function throws when called, so a page without a message box stays silent.
    if (message != 0 && ShowMessage) {
        ShowMessage(message);
    }
}

uint32_t FileCopyDialog::CopyMessage(int result) {
    // Turns the number back into the enum that Copy cast it from. Copied, and any value outside
    // the enum, ends at 0.
    switch (static_cast<CopyResult>(result)) {
    case CopyResult::Failed:
        return kMessageCopyFailed;
    case CopyResult::NothingMarked:
        return kMessageNothingMarked;
    case CopyResult::MemoryFull:
        return kMessageMemoryFull;
    case CopyResult::DiskFull:
        return kMessageDiskFull;
    case CopyResult::Copied:
        break;
    }
    return 0;
}

// ---- Colours and keys ----

gfx::Brush FileCopyDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    const int id = ctlColor == ui::CTLCOLOR_DLG || control == nullptr ? 0 : control->GetDlgCtrlID();
    if (dc != nullptr && (id == kTitleId || id == kMemoryLabel || id == kUsbLabel ||
                          id == kToMemoryButtonId || id == kToUsbButtonId)) {
        dc->SetTextColor(id == kTitleId ? kTitleText : kLabelText);
        // Lets the white background show through the text instead of a box in the DC's own
        // background colour.
        dc->SetBkMode(gfx::TRANSPARENT);
    }
    return whiteBrush_;
}

bool FileCopyDialog::PreTranslateMessage(ui::MSG* msg) {
    // Runs before the message reaches the focused list, so the main window gets both press and
    // release first.
    if (IsKeyMessage(msg->message)) {
        return PassKeyToMainWindow(msg);
    }
    return InstrumentPage::PreTranslateMessage(msg);
}

// ---- Dump ----

void FileCopyDialog::WriteDump(std::ostream& out) const {
    out << "page file_copy visible " << (IsWindowVisible() ? 1 : 0) << " active " << ActiveList
        << " memory_rows " << MemoryList.GetItemCount() << " memory_row " << SelectedRows[0]
        << " usb_rows " << UsbList.GetItemCount() << " usb_row " << SelectedRows[1]
        << " all_marked " << (AllMarked ? 1 : 0) << '\n';
    out << "copy_pattern memory " << MemoryPattern << '\n';
    out << "copy_pattern usb " << UsbPattern << '\n';
    for (int side : {kMemorySide, kUsbSide}) {
        // Rows are read back from the controls, so the dump gives what is on display, memory
        // before USB.
        const ui::ListView& list = side == kUsbSide ? UsbList : MemoryList;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            out << "copy_row " << (side == kUsbSide ? "usb " : "memory ") << row << " marked "
                << (list.GetItemText(row, kMarkColumn) == kMark ? 1 : 0) << " name "
                << list.GetItemText(row, kNameColumn) << '\n';
        }
    }
}
