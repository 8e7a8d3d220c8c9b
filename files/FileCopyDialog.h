#pragma once

#include "app/InstrumentPage.h"
#include "platform/ui/ListView.h"

#include <string>

// The copy page (template 104): internal trace files on the left, the removable disk on the
// right.
class FileCopyDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 104;
    static constexpr int kMemoryListId = 1100;
    static constexpr int kUsbListId = 1101;

    explicit FileCopyDialog(ui::Window* parent);

    // Lists the folders and ".sor" files matching `folderPattern` into `list`.
    void ListUsbFiles(const std::string& folderPattern, ui::ListView& list);

    static constexpr int kMemorySide = 0;
    static constexpr int kUsbSide = 1;

    ui::ListView MemoryList;
    ui::ListView UsbList;
    // The folders the lists show, "*.*" appended: the internal trace folder and the USB disk.
    std::string MemoryPattern;
    std::string UsbPattern = "\\硬盘\\*.*";
    // The list the marks and commands apply to, and whether "select all" has marked it.
    int ActiveList = kMemorySide;
    bool AllMarked = false;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
};
