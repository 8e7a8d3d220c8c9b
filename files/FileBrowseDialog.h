#pragma once

#include "app/InstrumentPage.h"
#include "platform/ui/ListView.h"

#include <string>

// The file browser (template 105): trace files of one storage, read or deleted.
class FileBrowseDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 105;
    static constexpr int kFileListId = 1104;
    static constexpr int kStorageInternal = 0;
    static constexpr int kStorageUsbDisk = 1;
    static constexpr int kStorageSdCard = 2;
    static constexpr int kModeRead = 0;
    static constexpr int kModeDelete = 1;
    // Timer 2 deletes the listed files, one per tick after its second.
    static constexpr ui::UINT_PTR kDeleteAllTimer = 2;
    static constexpr ui::UINT kDeleteAllTickMs = 30;

    explicit FileBrowseDialog(ui::Window* parent);

    // Clears the list and lists the chosen storage and file type again.
    void RestartListing();

    ui::ListView FileList;
    int BrowseMode = kModeRead; // set by the main window before the page is created
    int StorageIndex = kStorageInternal;
    int TypeIndex = 0;
    // The selected row and the full path of its file, read and written by the main window's
    // file commands.
    int SelectedRow = 0;
    std::string SelectedPath;
    int DeleteTickCount = 0;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
};
