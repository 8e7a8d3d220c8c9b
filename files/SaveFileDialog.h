#pragma once

#include "app/InstrumentPage.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"

// The save form (template 106): the file name, the storage and file type, and the trace
// header fields over several form pages.
class SaveFileDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 106;
    static constexpr int kFileNameEditId = 1042;
    static constexpr int kStorageListId = 1045; // 0 internal, 1 USB disk, 2 SD card
    static constexpr int kFileTypeListId = 1046;
    static constexpr int kFormPageCount = 1;

    explicit SaveFileDialog(ui::Window* parent);

    void PrevPage();
    void NextPage();
    void FirstPage();
    void ShowPage();

    ui::Edit FileNameEdit;
    ui::ComboBox StorageList;
    ui::ComboBox FileTypeList;
    int PageIndex = 0;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    bool OnInitDialog() override;
};
