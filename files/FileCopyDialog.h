#pragma once

#include "app/ImageButton.h"
#include "app/InstrumentPage.h"
#include "app/SkinListCtrl.h"
#include "files/FileCopyList.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/ProgressBar.h"

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

// The copy page (template 104): the internal trace folder on the left, the USB disk on the
// right. The user marks files on one side and copies them to the other with the arrow buttons
// or the soft key; the USB side can be browsed into its folders.
class FileCopyDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 104;
    static constexpr int kMemoryListId = 1100;
    static constexpr int kUsbListId = 1101;
    static constexpr int kToMemoryButtonId = 1102;
    static constexpr int kToUsbButtonId = 1103;
    static constexpr int kMemorySide = 0;
    static constexpr int kUsbSide = 1;
    static constexpr ui::UINT_PTR kListingTimer = 1;
    static constexpr ui::UINT kListingTickMs = 30;
    // The list columns: the mark ("*" or empty) and the name.
    static constexpr int kMarkColumn = 0;
    static constexpr int kNameColumn = 1;

    explicit FileCopyDialog(ui::Window* parent);

    // Append the rows of `pattern` to the memory / USB list (the caller clears it first).
    void ListMemoryFiles(const std::string& pattern);
    void ListUsbFiles(const std::string& folderPattern, ui::ListView& list);
    // Clears a side's list and lists its folder again.
    void Relist(int side);
    // 0 copied, 1 a copy failed, 2 nothing marked, 3 memory holds its 3000 trace files,
    // 4 memory is out of room.
    int CopyUsbToMemory();
    int CopyMemoryToUsb();
    // The message of a copy result, 0 for a copy that went through.
    static uint32_t CopyMessage(int result);
    // A folder or ".." row of the USB list is entered; a file row of either list is marked or
    // unmarked.
    void OpenOrMarkRow(int side, int row);
    void ChangeFolder(int row);
    // The arrows: the next or previous row of the active list, or the other side.
    void StepActiveRow(int direction);
    void SwitchSide(int side);
    ui::ListView& ListOf(int side) { return side == kUsbSide ? UsbList : MemoryList; }

    void WriteDump(std::ostream& out) const;

    SkinListCtrl MemoryList;
    SkinListCtrl UsbList;
    // The folders the lists show, "*.*" appended: the internal trace folder and the USB disk.
    std::string MemoryPattern;
    std::string UsbPattern = "\\硬盘\\*.*";
    // The list the marks and commands apply to, each list's current row, and whether "select
    // all" has marked the active list.
    int ActiveList = kMemorySide;
    std::array<int, 2> SelectedRows{};
    bool AllMarked = false;
    int ListingTickCount = 0;
    // The main window's message box, for the results of the arrow buttons.
    std::function<void(uint32_t)> ShowMessage;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnTimer(ui::UINT_PTR id) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;
    bool PreTranslateMessage(ui::MSG* msg) override;

private:
    void BindMessages();
    void SetUpList(SkinListCtrl& list);
    void AppendRows(ui::ListView& list, const std::vector<std::string>& rows);
    int Copy(int from);
    void Report(int result);
    void ClearMarks(int side);
    bool IsRootPattern(int side, const std::string& pattern) const;

    ui::ProgressBar progress_;
    ImageButton toMemory_;
    ImageButton toUsb_;
    gfx::ImageList images_;
    gfx::Brush whiteBrush_;
    gfx::Font font_;
    gfx::Font listFont_;
    gfx::Font titleFont_;
};
