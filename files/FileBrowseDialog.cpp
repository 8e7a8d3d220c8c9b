#include "files/FileBrowseDialog.h"

#include "platform/ui/Styles.h"

namespace {

constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);

const ui::ControlSpec kControls[] = {
    {ui::ControlKind::ListView, FileBrowseDialog::kFileListId, ui::Rect::FromSize(10, 40, 300, 360),
     ui::WS_VISIBLE | ui::LVS_REPORT | ui::LVS_SINGLESEL},
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

} // namespace

FileBrowseDialog::FileBrowseDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kBackground) {}

void FileBrowseDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kFileListId, FileList);
}

void FileBrowseDialog::RestartListing() {
    FileList.DeleteAllItems();
}
