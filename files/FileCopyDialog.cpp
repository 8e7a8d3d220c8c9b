#include "files/FileCopyDialog.h"

#include "app/Globals.h"
#include "app/StorageDetection.h"
#include "platform/ui/Styles.h"

namespace {

constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);

const ui::ControlSpec kControls[] = {
    {ui::ControlKind::ListView, FileCopyDialog::kMemoryListId, ui::Rect::FromSize(10, 60, 240, 340),
     ui::WS_VISIBLE | ui::LVS_REPORT},
    {ui::ControlKind::ListView, FileCopyDialog::kUsbListId, ui::Rect::FromSize(290, 60, 240, 340),
     ui::WS_VISIBLE | ui::LVS_REPORT},
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

} // namespace

FileCopyDialog::FileCopyDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kBackground),
      MemoryPattern(std::string(TraceFolder(StorageKind)) + "*.*") {}

void FileCopyDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kMemoryListId, MemoryList);
    ui::DDX_Control(dx, kUsbListId, UsbList);
}

void FileCopyDialog::ListUsbFiles(const std::string& folderPattern, ui::ListView& list) {
    (void)folderPattern;
    list.DeleteAllItems();
}
