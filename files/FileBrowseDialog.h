#pragma once

#include "app/InstrumentPage.h"
#include "app/SkinListCtrl.h"
#include "files/TraceFileListing.h"
#include "platform/gfx/Font.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ProgressBar.h"

#include <memory>
#include <ostream>
#include <string>

// The page of the read and delete commands (template 105): the trace files of one storage
// newest first, with the parameters and a small curve of the selected file. The main window's
// file commands read its selected row and path and start its delete-all.
class FileBrowseDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 105;
    static constexpr int kFileListId = 1104;
    static constexpr int kStorageInternal = 0;
    static constexpr int kStorageUsbDisk = 1;
    static constexpr int kStorageSdCard = 2;
    static constexpr int kModeRead = 0;
    static constexpr int kModeDelete = 1;
    // Timer 1 lists, timer 2 deletes every listed file; each acts on its second tick.
    static constexpr ui::UINT_PTR kListingTimer = 1;
    static constexpr ui::UINT_PTR kDeleteAllTimer = 2;
    static constexpr ui::UINT kListingTickMs = 30;
    static constexpr ui::UINT kDeleteAllTickMs = 30;
    // The list's columns: number, name, size, type, time.
    static constexpr int kNameColumn = 1;
    static constexpr int kTypeColumn = 3;

    explicit FileBrowseDialog(ui::Window* parent);

    // Clears the list and lists the chosen storage and file type again (on timer 1).
    void RestartListing();
    void ListFiles(int typeIndex, int storageIndex);
    void ShowPreview(int row);
    // 0, or the MessageId of the failed load; the main window's loaded traces stay as they are.
    int LoadPreview(const std::string& path);
    void DeleteAllListed();
    // The up / down keys while a combo box has the focus: its next or previous entry.
    void StepFocusedCombo(int direction);

    void WriteDump(std::ostream& out) const;

    SkinListCtrl FileList;
    int BrowseMode = kModeRead; // set by the main window before the page is created
    int StorageIndex = kStorageInternal;
    int TypeIndex = 0;
    // The selected row and the full path of its file, read and written by the main window's
    // file commands.
    int SelectedRow = 0;
    std::string SelectedPath;
    int FocusIndex = 0; // 0 the list, 1 the storage combo, 2 the type combo
    int ListingTickCount = 0;
    int DeleteTickCount = 0;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnTimer(ui::UINT_PTR id) override;
    void DrawPage(gfx::DC& dc) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;
    bool PreTranslateMessage(ui::MSG* msg) override;

private:
    void CreateFontsAndLayout();
    void SetTexts();
    void SetValueTexts(const BrowsePreview* preview);
    void FillRows(const std::vector<TraceFileEntry>& entries);
    void SelectFirstRow();
    void ShowProgress(int percent);
    void HideProgress();
    std::string RowPath(int row) const;

    ui::ComboBox storageCombo_;
    ui::ComboBox typeCombo_;
    ui::ProgressBar progress_;
    gfx::Brush whiteBrush_;
    gfx::Brush lightBrush_;
    gfx::Font listFont_;
    gfx::Font labelFont_;
    gfx::Font titleFont_;
    std::unique_ptr<BrowsePreviewLoader> preview_ = std::make_unique<BrowsePreviewLoader>();
    bool curveShown_ = false;
};
