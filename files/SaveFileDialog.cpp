#include "files/SaveFileDialog.h"

#include "platform/ui/Styles.h"

#include <algorithm>

namespace {

constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);

const ui::ControlSpec kControls[] = {
    {ui::ControlKind::Edit, SaveFileDialog::kFileNameEditId, ui::Rect::FromSize(150, 60, 240, 30),
     ui::WS_VISIBLE | ui::ES_AUTOHSCROLL},
    {ui::ControlKind::ComboBox, SaveFileDialog::kStorageListId,
     ui::Rect::FromSize(150, 110, 240, 30), ui::WS_VISIBLE | ui::CBS_DROPDOWNLIST},
    {ui::ControlKind::ComboBox, SaveFileDialog::kFileTypeListId,
     ui::Rect::FromSize(150, 160, 240, 30), ui::WS_VISIBLE | ui::CBS_DROPDOWNLIST},
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

} // namespace

SaveFileDialog::SaveFileDialog(ui::Window* parent) : InstrumentPage(kLayout, parent, kBackground) {}

void SaveFileDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kFileNameEditId, FileNameEdit);
    ui::DDX_Control(dx, kStorageListId, StorageList);
    ui::DDX_Control(dx, kFileTypeListId, FileTypeList);
}

bool SaveFileDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    FileTypeList.AddString(".sor");
    FileTypeList.SetCurSel(0);
    return true;
}

void SaveFileDialog::PrevPage() {
    PageIndex = std::clamp(PageIndex - 1, 0, kFormPageCount - 1);
    ShowPage();
}

void SaveFileDialog::NextPage() {
    PageIndex = std::clamp(PageIndex + 1, 0, kFormPageCount - 1);
    ShowPage();
}

void SaveFileDialog::FirstPage() {
    PageIndex = 0;
    ShowPage();
}

void SaveFileDialog::ShowPage() {
    Invalidate(false);
}
