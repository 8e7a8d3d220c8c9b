#include "FileFixture.h"
#include "files/FileBrowseDialog.h"
#include "files/FileCopyDialog.h"
#include "files/OnScreenKeyboard.h"
#include "files/SaveFileDialog.h"
#include "files/TraceFileCommands.h"
#include "files/TraceSource.h"
#include "files/TraceStorage.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Shell.h"
#include "settings/SettingsFiles.h"
#include "support/CaptionChecks.h"
#include "views/FileNameNumber.h"
#include "views/OneKeySave.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The file pages as a user works them: the save form with its keyboard and mode buttons, the
// browse page's listing and preview, delete all, and the copy page.
namespace {

using namespace ui;

constexpr int kFormTop = 29; // the pages lie under the title bar
constexpr const char* kUsb = "\\硬盘\\";

class FilePages : public FileFixture {
protected:
    // A finished one-wavelength test on the OTDR screen, in `language`.
    void StartWithTrace(int language = 1) {
        StartWithTraces();
        UiLanguage = static_cast<int16_t>(language);
    }

    void OpenPage(UINT key, uint32_t code) {
        OpenFileMenuPage(key, code);
        ui_->Wait(100); // the pages list on their timer
    }

    SaveFileDialog& Form() { return *dialog_->SaveForm; }
    Window* FormItem(int id) { return Form().GetDlgItem(id); }
    std::string FormText(int id) { return FormItem(id)->GetWindowText(); }

    // Taps a key of the form's keyboard by its id.
    void TapKey(int id) {
        const KeyboardKey& key = KeyboardKeys()[static_cast<size_t>(KeyboardKeyIndex(id))];
        ui_->Tap(key.x + key.width / 2, kFormTop + key.y + key.height / 2);
    }
    void TapControl(int id) {
        const Rect r = FormItem(id)->GetRectInParent();
        ui_->Tap(r.left + 6, kFormTop + r.top + 8);
    }

    // A saved trace file with a cable ID, written the way the save writes it.
    void SaveFile(const std::string& name, const std::string& cable) {
        TraceHeaderFields.CableId = cable;
        bool saved = false;
        ui_->OnUi([&] { saved = dialog_->SaveTraceFile(name, kStorageInternal, 0); });
        ASSERT_TRUE(saved) << name;
    }

    std::vector<std::string> Column(ListView& list, int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            texts.push_back(list.GetItemText(row, column));
        }
        return texts;
    }
};

constexpr int kKey1 = 1047;
constexpr int kKey7 = 1053;
constexpr int kKeyMinus = 1057;
constexpr int kKeyQ = 1058;
constexpr int kKeyE = 1060;
constexpr int kKeyI = 1065;
constexpr int kKeyK = 1077;
constexpr int kKeyL = 1078;
constexpr int kKeyN = 1085;
constexpr int kKeyLess = 1092;
constexpr int kKeyBackspace = 1094;
constexpr int kKeyCaps = 1069;

// The form pages in each language: what each page shows and where the focus goes.
TEST_F(FilePages, TheFormsPagesByLanguage) {
    struct Page {
        int shown;  // a control of the page
        int hidden; // a control of another page
        int focus;
    };
    struct Case {
        int language;
        std::vector<Page> pages;
    };
    const Case cases[] = {
        {1, {{1152, 1079, 1042}, {1102, 1042, 1079}, {1112, 1079, 1107}}},
        {0,
         {{1046, 1152, 1042},
          {1295, 1102, 1079},
          {1109, 1079, 1102},
          {1296, 1109, 1112},
          {1257, 1042, 1152}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        StartWithTrace(c.language);
        OpenPage(kKeySoft2, kScreenFileSave);
        EXPECT_EQ(Form().PageCount, static_cast<int>(c.pages.size()));
        ui_->Key(kKeySoft2); // previous page on the first one: stays
        for (size_t p = 0; p < c.pages.size(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(Form().PageIndex, static_cast<int>(p));
            EXPECT_TRUE(FormItem(c.pages[p].shown)->IsWindowVisible());
            EXPECT_FALSE(FormItem(c.pages[p].hidden)->IsWindowVisible());
            EXPECT_EQ(Window::GetFocus(), FormItem(c.pages[p].focus));
            EXPECT_EQ(FormItem(1293)->IsWindowVisible(), p > 0);
            EXPECT_EQ(FormItem(1294)->IsWindowVisible(), p + 1 < c.pages.size());
            ui_->Key(kKeySoft3);
        }
        EXPECT_EQ(Form().PageIndex, static_cast<int>(c.pages.size()) - 1) << "stays on the last";
        ui_->Key(kKeySoft4);
        EXPECT_EQ(Form().PageIndex, 0);
        const bool chinese = c.language == 0;
        EXPECT_EQ(FormItem(kKey7)->IsWindowVisible(), !chinese);
        // The PC keyboard (the input panel) types only in Chinese, over the selected name.
        ui_->Type("测试");
        EXPECT_EQ(FormText(1042), chinese ? "测试" : "OTDR-2");
        EXPECT_EQ(ui::IsSipShown(), chinese);
        EXPECT_EQ(dialog_->SaveFormInputStyle(), chinese ? 2 : 1);
        ui_->Key(kKeyMenu);
        EXPECT_EQ(dialog_->ScreenCode, kScreenFileSave) << "the menu key does nothing here";
        ui_->Key(kKeySoft5);
        EXPECT_EQ(dialog_->SaveForm, nullptr);
        EXPECT_FALSE(ui::IsSipShown());
        TearDown();
        SetUp();
    }
}

// The keyboard types into the edit that last had the focus, at its caret or over its
// selection; the proposal is selected, so the first key replaces it.
TEST_F(FilePages, TheKeyboardTypesIntoTheLastFocusedEdit) {
    StartWithTrace();
    OpenPage(kKeySoft2, kScreenFileSave);
    EXPECT_EQ(FormText(1042), "OTDR-2");
    for (int id : {kKeyCaps, kKeyL, kKeyI, kKeyN, kKeyE, kKeyCaps, kKeyMinus, kKey7}) {
        TapKey(id);
    }
    EXPECT_EQ(FormText(1042), "LINE-7");
    EXPECT_EQ(FormText(kKeyQ), "q");
    TapKey(kKeyBackspace);
    EXPECT_EQ(FormText(1042), "LINE-");
    TapKey(kKeyCaps);
    EXPECT_EQ(FormText(kKeyQ), "Q");

    TapControl(1045); // the storage list: no target for the keys
    TapControl(1045); // closes its list again
    EXPECT_EQ(Form().FocusFieldIndex, 1);
    ui_->Key(kKeyDown); // the focused list steps
    EXPECT_EQ(Form().StorageList.GetCurSel(), kStorageUsbDisk);
    ui_->Key(kKeyUp);
    ui_->Key(kKeyUp);
    EXPECT_EQ(Form().StorageList.GetCurSel(), kStorageInternal);
    TapKey(kKey1);
    EXPECT_EQ(FormText(1042), "LINE-");
    TapKey(kKeyCaps);
    EXPECT_EQ(FormText(kKeyQ), "q") << "Caps Lock still toggles";

    // A Chinese header text survives an edit in its middle.
    ui_->Key(kKeySoft3);
    auto* cable = static_cast<Edit*>(FormItem(1079));
    ui_->OnUi([&] {
        cable->SetWindowText("光缆一号");
        cable->SetFocus();
        cable->SetSel(2, 2);
    });
    TapKey(kKeyK);
    TapKey(kKey1);
    EXPECT_EQ(cable->GetWindowText(), "光缆k1一号");
    ui_->Key(kKeySoft1);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    SorRecord saved;
    ASSERT_EQ(saved.Read(Root() + "LINE-.sor"), 0);
    EXPECT_EQ(saved.genParams.cableId, "光缆k1一号");
    EXPECT_EQ(FileNameBase, "LINE-");
}

// "Caps Lock" and "Backspace" are wider than their keys in the form's face: every key shows its
// caption whole, in either case of the letters.
TEST_F(FilePages, EveryKeyShowsItsCaptionWhole) {
    StartWithTrace();
    OpenPage(kKeySoft2, kScreenFileSave);
    for (int caps = 0; caps < 2; ++caps) {
        SCOPED_TRACE(caps == 0 ? "lower case" : "upper case");
        for (const KeyboardKey& key : KeyboardKeys()) {
            EXPECT_TRUE(CaptionFitsItsControl(*FormItem(key.id)));
        }
        TapKey(kKeyCaps);
    }
    EXPECT_EQ(FormText(kKeyCaps), "Caps Lock");
    EXPECT_EQ(FormText(kKeyBackspace), "Backspace");
}

// A name the save cannot use, a disk that is not there and a full folder are refused with
// their messages; the form stays with what was typed.
TEST_F(FilePages, RefusedSavesKeepTheForm) {
    StartWithTrace();
    OpenPage(kKeySoft2, kScreenFileSave);
    TapKey(kKeyLess);
    ui_->Key(kKeySoft1);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, 1u);
    ui_->Key(kKeyOk);
    EXPECT_EQ(dialog_->ScreenCode, kScreenFileSave);
    EXPECT_EQ(FormText(1042), "<");

    ui_->OnUi([&] {
        Form().FileNameEdit.SetWindowText("DISK-1");
        Form().StorageList.SetCurSel(kStorageUsbDisk);
    });
    ui_->Key(kKeySoft1);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageSaveFailedUsbDisk);
    ui_->Key(kKeyOk);
    EXPECT_EQ(FormText(1042), "DISK-1");

    std::string host;
    ASSERT_TRUE(ce::MapPath(Root(), &host));
    for (size_t i = 0; i < kMaxInternalTraceFiles; ++i) {
        std::fclose(std::fopen((host + "/F" + std::to_string(i) + ".sor").c_str(), "w"));
    }
    ui_->OnUi([&] { Form().StorageList.SetCurSel(kStorageInternal); });
    ui_->Key(kKeySoft1);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageMemoryFull);
    ui_->Key(kKeyOk);
    EXPECT_EQ(dialog_->ScreenCode, kScreenFileSave);
    EXPECT_EQ(FormText(1042), "DISK-1");

    // The disk takes any number of files.
    ce::SetVolumePresent(ce::Volume::UsbDisk, true);
    ui_->OnUi([&] { Form().StorageList.SetCurSel(kStorageUsbDisk); });
    ui_->Key(kKeySoft1);
    EXPECT_EQ(dialog_->Prompt, nullptr);
    EXPECT_TRUE(ce::FileExists(std::string(kUsb) + "DISK-1.sor"));
    EXPECT_EQ(SaveStorageChoice, kStorageUsbDisk);
}

// The mode buttons take effect at once: the modes, the pane's fast-save button and the
// settings file.
TEST_F(FilePages, ModeButtonsSetTheModesAtOnce) {
    StartWithTrace();
    OpenPage(kKeySoft2, kScreenFileSave);
    auto checked = [&](int id) {
        return static_cast<Button*>(FormItem(id))->GetCheck() == BST_CHECKED;
    };
    EXPECT_FALSE(FormItem(1255)->IsWindowEnabled());
    TapControl(1152); // Fast Save
    EXPECT_EQ(FastSaveMode, 1);
    EXPECT_TRUE(FormItem(1255)->IsWindowEnabled());
    TapControl(1256); // By Name
    EXPECT_EQ(FastSaveMode, 2);
    TapControl(1153); // Auto Save: by name, automatic tests
    EXPECT_EQ(AutoSaveMode, 3);
    TapControl(1257); // By All Test
    EXPECT_EQ(AutoSaveMode, 4);
    TapControl(1152); // Fast Save off: the naming stays for the automatic save
    EXPECT_EQ(FastSaveMode, 0);
    EXPECT_TRUE(FormItem(1256)->IsWindowEnabled());
    EXPECT_TRUE(checked(1256));
    TapControl(1152);
    EXPECT_EQ(FastSaveMode, 2);
    ui_->Key(kKeySoft5);
    EXPECT_TRUE(
        dialog_->TraceGraph->GetDlgItem(TraceGraphPane::kFastSaveButtonId)->IsWindowVisible());

    FastSaveMode = 0;
    AutoSaveMode = 0;
    LoadAllSettings();
    EXPECT_EQ(FastSaveMode, 2) << "written to the settings file";
    EXPECT_EQ(AutoSaveMode, 4);
}

// The preview reads into the page's own records: the loaded traces and the record a save
// writes stay as they are until Read.
TEST_F(FilePages, ThePreviewLeavesTheLoadedFileUntilRead) {
    StartWithTrace();
    SaveFile("FIRST", "first");
    SaveFile("SECOND", "second");
    std::string host;
    ASSERT_TRUE(ce::MapPath(Root() + "FIRST.sor", &host));
    std::filesystem::last_write_time(host, std::filesystem::last_write_time(host) -
                                               std::chrono::seconds(10));
    const std::string recordCable = dialog_->TraceRecord.genParams.cableId;
    OpenPage(kKeySoft1, kScreenFileRead);
    FileBrowseDialog& page = *dialog_->FileBrowse;
    EXPECT_EQ(Column(page.FileList, 1), (std::vector<std::string>{"SECOND", "FIRST"}));
    EXPECT_EQ(page.SelectedPath, Root() + "SECOND.sor");
    ui_->Key(kKeySoft3); // next row: FIRST
    EXPECT_EQ(page.SelectedPath, Root() + "FIRST.sor");
    EXPECT_EQ(page.GetDlgItem(1110)->GetWindowText(), "1310 nm");
    EXPECT_EQ(dialog_->TraceRecord.genParams.cableId, recordCable);
    EXPECT_EQ(dialog_->LoadedFiles.fileCount, 0);
    EXPECT_NE(DataSource, kTracesFromFile);

    ui_->Key(kKeySoft1);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_EQ(dialog_->TraceRecord.genParams.cableId, "first");
    EXPECT_EQ(TraceFileNames[0], "FIRST.sor");
}

// Delete all removes the listed files and lists the folder again, so the list shows what is
// there (here a file that came after the listing).
TEST_F(FilePages, DeleteAllListsTheFolderAgain) {
    StartWithTrace();
    for (const char* name : {"A.sor", "B.sor"}) {
        ASSERT_TRUE(ce::WriteFileAtomic(Root() + name, std::vector<uint8_t>{1}));
    }
    OpenPage(kKeySoft4, kScreenFileDelete);
    FileBrowseDialog& page = *dialog_->FileBrowse;
    ASSERT_EQ(page.FileList.GetItemCount(), 2);
    ASSERT_TRUE(ce::WriteFileAtomic(Root() + "LATE.sor", std::vector<uint8_t>{1}));
    ui_->Key(kKeySoft4);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageDeleteAll);
    ui_->Key(kKeyOk);
    ui_->Wait(100);
    EXPECT_FALSE(ce::FileExists(Root() + "A.sor"));
    EXPECT_FALSE(ce::FileExists(Root() + "B.sor"));
    EXPECT_EQ(Column(page.FileList, 1), (std::vector<std::string>{"LATE"}));
    EXPECT_EQ(page.SelectedPath, Root() + "LATE.sor");

    // The storage list, chosen with the arrows once it has the focus: the disk, then back.
    const Rect storage = page.GetDlgItem(1045)->GetRectInParent();
    for (int tap = 0; tap < 2; ++tap) { // opens its list, closes it again
        ui_->Tap(storage.left + 5, kFormTop + storage.top + 5);
    }
    ui_->Key(kKeyDown);
    ui_->Wait(100);
    EXPECT_EQ(page.StorageIndex, kStorageUsbDisk);
    EXPECT_EQ(FileStorageSource, kStorageUsbDisk);
    EXPECT_EQ(page.FileList.GetItemCount(), 0) << "no disk";
    EXPECT_EQ(page.SelectedPath, "");
    ui_->Key(kKeyUp);
    ui_->Wait(100);
    EXPECT_EQ(FileStorageSource, kStorageInternal);
    EXPECT_EQ(page.FileList.GetItemCount(), 1);
}

// The copy page: the soft key copies the marks of the list in use to the other side, a
// failure or nothing marked is told, the arrow buttons copy too, the disk's folders open.
TEST_F(FilePages, TheCopyPageCopiesFromTheListInUse) {
    StartWithTrace();
    SaveFile("MEM", "m");
    OpenPage(kKeySoft3, kScreenFileCopy);
    FileCopyDialog& page = *dialog_->FileCopy;
    EXPECT_EQ(Column(page.MemoryList, 1), (std::vector<std::string>{"MEM.sor"}));
    EXPECT_EQ(page.UsbList.GetItemCount(), 0);

    ui_->Key(kKeySoft1);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageNothingMarked);
    ui_->Key(kKeyOk);
    ui_->Key(kKeySoft2); // mark
    EXPECT_EQ(Column(page.MemoryList, 0), (std::vector<std::string>{"*"}));
    ui_->Key(kKeySoft1);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageCopyFailed) << "no disk";
    ui_->Key(kKeyOk);

    ce::SetVolumePresent(ce::Volume::UsbDisk, true);
    ASSERT_TRUE(ce::CreateDirectory(std::string(kUsb) + "DATA"));
    ASSERT_TRUE(ce::CopyFile(Root() + "MEM.sor", std::string(kUsb) + "DATA\\EXT.sor"));
    ui_->OnUi([&] { dialog_->OnUsbDiskChanged(true); });
    EXPECT_EQ(Column(page.UsbList, 1), (std::vector<std::string>{"DATA\\\\"}));
    ui_->Key(kKeySoft1);
    EXPECT_EQ(dialog_->Prompt, nullptr);
    EXPECT_EQ(Column(page.UsbList, 1), (std::vector<std::string>{"DATA\\\\", "MEM.sor"}));
    EXPECT_EQ(Column(page.MemoryList, 0), (std::vector<std::string>{""}));

    ui_->Key(kKeyRight);
    ui_->Key(kKeySoft2); // opens DATA
    EXPECT_EQ(page.UsbPattern, std::string(kUsb) + "DATA\\*.*");
    EXPECT_EQ(Column(page.UsbList, 1), (std::vector<std::string>{"..", "EXT.sor"}));
    ui_->Key(kKeyDown);
    ui_->Key(kKeySoft2); // marks EXT.sor
    const Rect button = page.GetDlgItem(FileCopyDialog::kToMemoryButtonId)->GetRectInParent();
    ui_->Tap(button.left + 10, kFormTop + button.top + 10);
    EXPECT_EQ(dialog_->Prompt, nullptr);
    EXPECT_TRUE(ce::FileExists(Root() + "EXT.sor"));
    EXPECT_EQ(Column(page.MemoryList, 1), (std::vector<std::string>{"EXT.sor", "MEM.sor"}));
    ui_->Key(kKeyUp);
    ui_->Key(kKeySoft2); // ".." goes back up
    EXPECT_EQ(page.UsbPattern, std::string(kUsb) + "*.*");

    ce::SetVolumePresent(ce::Volume::UsbDisk, false);
    ui_->OnUi([&] { dialog_->OnUsbDiskChanged(false); });
    EXPECT_EQ(page.UsbList.GetItemCount(), 0);
}

// Copying into the instrument stops at its 3000 trace files, as a save does, and the list
// shows what came in before the stop.
TEST_F(FilePages, CopyingIntoAFullMemoryStopsAndShowsWhatCameIn) {
    StartWithTrace();
    std::string host;
    ASSERT_TRUE(ce::MapPath(Root(), &host));
    for (size_t i = 0; i + 2 < kMaxInternalTraceFiles; ++i) {
        std::fclose(std::fopen((host + "/F" + std::to_string(i) + ".sor").c_str(), "w"));
    }
    ce::SetVolumePresent(ce::Volume::UsbDisk, true);
    for (const char* name : {"A.sor", "B.sor", "C.sor"}) {
        ASSERT_TRUE(ce::WriteFileAtomic(std::string(kUsb) + name, std::vector<uint8_t>{5}));
    }
    OpenPage(kKeySoft3, kScreenFileCopy);
    FileCopyDialog& page = *dialog_->FileCopy;
    ASSERT_EQ(page.MemoryList.GetItemCount(), static_cast<int>(kMaxInternalTraceFiles) - 2);
    ui_->Key(kKeyRight);
    ui_->Key(kKeySoft3); // all of the disk's files
    ui_->Key(kKeySoft1);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageMemoryFull);
    ui_->Key(kKeyOk);
    EXPECT_TRUE(ce::FileExists(Root() + "A.sor"));
    EXPECT_TRUE(ce::FileExists(Root() + "B.sor"));
    EXPECT_FALSE(ce::FileExists(Root() + "C.sor"));
    EXPECT_EQ(page.MemoryList.GetItemCount(), static_cast<int>(kMaxInternalTraceFiles));
    EXPECT_EQ(Column(page.UsbList, 0), (std::vector<std::string>{"", "", "*"}))
        << "the file that did not go keeps its mark";
}

} // namespace
