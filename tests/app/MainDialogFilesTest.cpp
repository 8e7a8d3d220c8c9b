#include "FileFixture.h"
#include "acquisition/OtdrTestControl.h"
#include "analysis/EventTable.h"
#include "files/FileBrowseDialog.h"
#include "files/FileCopyDialog.h"
#include "files/SaveFileDialog.h"
#include "files/TraceFileCommands.h"
#include "files/TraceSource.h"
#include "files/TraceStorage.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Styles.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"
#include "views/FileNameNumber.h"
#include "views/OneKeySave.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace ui;

bool IsClockName(const std::string& name) {
    return name.size() == 12 &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

class MainDialogFiles : public FileFixture {
protected:
    std::string NameOf(int slot, const std::string& base) const {
        return base + "-" + std::to_string(WavelengthTable[ModuleWavelengths[slot]]) + ".sor";
    }

    // Runs the clock until the test has ended or a box asks for an answer.
    void RunAveragedTest() {
        TestParameters.MeasureMode = kModeAverage;
        TestParameters.RangeIndex = 5;
        TestParameters.AverageCount = 2;
        RunTest(kKeyTest);
    }
    void RunTest(UINT key) {
        ui_->Key(key);
        for (int s = 0; s < 900 && dialog_->Prompt == nullptr &&
                        (TestRunning == 1 || TestSessionActive == 1 || TestProgress >= 0);
             ++s) {
            ui_->Wait(1000);
        }
    }

    // Files in the internal folder, listed by the browse page's timer (oldest first here,
    // so the listing shows them in the given order).
    // The list shows the newest first and keeps the directory's order within a second: each
    // file gets its own whole second, the first named the newest, so the rows stand as named.
    void ListRows(const std::vector<std::string>& names) {
        const auto newest = std::chrono::floor<std::chrono::seconds>(
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        for (size_t k = 0; k < names.size(); ++k) {
            const std::string path = Root() + names[k] + ".sor";
            ASSERT_TRUE(ce::WriteFileAtomic(path, std::vector<uint8_t>{1}));
            std::string host;
            ASSERT_TRUE(ce::MapPath(path, &host));
            std::filesystem::last_write_time(host, newest - std::chrono::seconds(k));
        }
        ui_->Wait(100);
        ASSERT_EQ(dialog_->FileBrowse->FileList.GetItemCount(), static_cast<int>(names.size()));
    }
};

// The save form's OK: the typed name and the header fields go into the file, the form closes
// and the trace page is back.
TEST_F(MainDialogFiles, TheSaveFormSavesUnderTheTypedNameWithItsHeaderFields) {
    StartWithTraces();
    OpenFileMenuPage(kKeySoft2, kScreenFileSave);
    ASSERT_NE(dialog_->SaveForm, nullptr);
    ui_->OnUi([&] {
        dialog_->SaveForm->GetDlgItem(1079)->SetWindowText("K-7");
        dialog_->SaveForm->FileNameEdit.SetWindowText("LINE-5");
    });
    ui_->Key(kKeySoft1);
    EXPECT_EQ(dialog_->Prompt, nullptr);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_EQ(dialog_->SaveForm, nullptr);
    EXPECT_TRUE(dialog_->InfoBar->IsWindowVisible());
    EXPECT_EQ(FileNameBase, "LINE-5");
    EXPECT_EQ(SaveStorageChoice, kStorageInternal);
    SorRecord saved;
    ASSERT_EQ(saved.Read(Root() + "LINE-5.sor"), 0);
    EXPECT_EQ(saved.genParams.cableId, "K-7");
}

// Saving over an existing file asks first; Cancel keeps the form and the typed name.
TEST_F(MainDialogFiles, TheFormAsksBeforeItOverwrites) {
    StartWithTraces(0b11, 2);
    ASSERT_TRUE(ce::WriteFileAtomic(Root() + NameOf(1, "DUP"), std::vector<uint8_t>{9}));
    OpenFileMenuPage(kKeySoft2, kScreenFileSave);
    dialog_->SaveForm->FileNameEdit.SetWindowText("DUP");
    ui_->Key(kKeySoft1);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageFileExists);
    ui_->Key(kKeyBack);
    EXPECT_EQ(dialog_->ScreenCode, kScreenFileSave);
    ASSERT_NE(dialog_->SaveForm, nullptr);
    EXPECT_FALSE(ce::FileExists(Root() + NameOf(0, "DUP")));

    ui_->Key(kKeySoft1);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageFileExists);
    ui_->Key(kKeyOk);
    EXPECT_EQ(dialog_->Prompt, nullptr) << "asked once for the set";
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_GT(CountFiles(TraceStoragePattern(kStorageInternal)), 1u);
    SorRecord replaced;
    EXPECT_EQ(replaced.Read(Root() + NameOf(1, "DUP")), 0);
}

// The fast-save button names the save by name (the base advanced first) or by the clock, and
// shows the saved name for two seconds.
TEST_F(MainDialogFiles, OneKeySaveByNameThenByTime) {
    StartWithTraces();
    FastSaveMode = kFastSaveByName;
    ui_->OnUi([&] { dialog_->TraceGraph->ShowFastSaveButton(); });
    ui_->Tap(20, 29 + 267 + 10);
    EXPECT_EQ(FileNameBase, "OTDR-2");
    EXPECT_EQ(CurrentFileName, "OTDR-2");
    EXPECT_TRUE(ce::FileExists(Root() + "OTDR-2.sor"));
    ui::Static* caption = dialog_->StaticControl(kIdStatusText);
    EXPECT_TRUE(caption->IsWindowVisible());
    EXPECT_NE(caption->GetWindowText().find("OTDR-2.sor"), std::string::npos);

    FastSaveMode = kFastSaveByTime;
    ui_->Tap(20, 29 + 267 + 10);
    EXPECT_TRUE(IsClockName(CurrentFileName)) << CurrentFileName;
    EXPECT_TRUE(ce::FileExists(Root() + CurrentFileName + ".sor"));
    EXPECT_EQ(FileNameBase, "OTDR-2");
    ui_->Wait(3000);
    EXPECT_FALSE(caption->IsWindowVisible());
}

// A finished test is saved automatically by its mode: averaged tests only on the modes for
// all tests, automatic tests on every mode.
TEST_F(MainDialogFiles, AFinishedTestIsSavedByTheAutomaticSaveMode) {
    StartOnOtdr();
    AutoSaveMode = 1; // automatic tests only
    RunAveragedTest();
    ASSERT_EQ(dialog_->Prompt, nullptr);
    EXPECT_EQ(CountFiles(TraceStoragePattern(kStorageInternal)), 0u);

    AutoSaveMode = 2; // by time, all tests
    RunAveragedTest();
    ASSERT_EQ(dialog_->Prompt, nullptr);
    EXPECT_TRUE(IsClockName(CurrentFileName)) << CurrentFileName;
    EXPECT_TRUE(ce::FileExists(Root() + CurrentFileName + ".sor"));

    AutoSaveMode = 3; // by name, automatic tests only
    RunTest(kKeyAutoTest);
    ASSERT_EQ(dialog_->Prompt, nullptr);
    EXPECT_EQ(CurrentFileName, "OTDR-2");
    EXPECT_TRUE(ce::FileExists(Root() + "OTDR-2.sor"));
    EXPECT_EQ(CountFiles(TraceStoragePattern(kStorageInternal)), 2u);
}

// Reading a saved set from the read page puts its traces and events back on the trace page.
TEST_F(MainDialogFiles, TheReadPageLoadsASavedSetWithItsEvents) {
    StartWithTraces(0b11, 2);
    for (int k : {0, 1}) {
        EventTable.EventCount[k] = 2;
        EventTable.EventPosition[k][0] = 0;
        EventTable.EventPosition[k][1] = 6000;
        EventTable.EventType[k][1] = EventTypeCode::Reflect;
    }
    const TraceSlot first = TraceSamples[0];
    bool saved = false;
    ui_->OnUi([&] { saved = dialog_->SaveTraceFile("RT", kStorageInternal, 0); });
    ASSERT_TRUE(saved);
    for (int k = 0; k < kTraceSlots; ++k) {
        TraceSamples[static_cast<size_t>(k)].fill(0);
        ClearEventSlot(k);
    }

    OpenFileMenuPage(kKeySoft1, kScreenFileRead);
    ASSERT_NE(dialog_->FileBrowse, nullptr);
    EXPECT_EQ(dialog_->FileBrowse->BrowseMode, FileBrowseDialog::kModeRead);
    dialog_->FileBrowse->SelectedPath = Root() + NameOf(0, "RT");
    ui_->Key(kKeySoft1);
    EXPECT_EQ(dialog_->Prompt, nullptr);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_EQ(dialog_->FileBrowse, nullptr);
    EXPECT_EQ(DataSource, kTracesFromFile);
    EXPECT_EQ(dialog_->LoadedFileIsStandard, 1);
    EXPECT_EQ(TraceSamples[0], first);
    EXPECT_EQ(TraceFileNames[0], NameOf(0, "RT"));
    EXPECT_EQ(TraceFileNames[1], NameOf(1, "RT"));
    EXPECT_EQ(EventTable.EventCount[1], 2);
    ASSERT_NE(dialog_->EventList, nullptr) << "a set with events opens the event list";
    EXPECT_TRUE(dialog_->EventList->IsWindowVisible());
    EXPECT_TRUE(dialog_->TraceGraph->IsWindowVisible());
}

// A file that cannot be used is told, and the traces on screen stay as they were.
TEST_F(MainDialogFiles, AnUnusableFileIsToldAndNothingIsApplied) {
    StartWithTraces();
    const TraceSlot before = TraceSamples[0];
    ASSERT_TRUE(ce::WriteFileAtomic(Root() + "BAD.sor", std::vector<uint8_t>(100, 0x33)));
    OpenFileMenuPage(kKeySoft1, kScreenFileRead);
    dialog_->FileBrowse->SelectedPath = Root() + "BAD.sor";
    ui_->Key(kKeySoft1);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, static_cast<uint32_t>(kMessageNotDataFile));
    ui_->Key(kKeyOk);
    EXPECT_EQ(dialog_->ScreenCode, kScreenFileRead);
    EXPECT_NE(dialog_->FileBrowse, nullptr);
    EXPECT_EQ(TraceSamples[0], before);
    EXPECT_NE(DataSource, kTracesFromFile);
}

// Delete selected asks, removes the row's file and keeps the selection in the list; Cancel
// keeps the file.
TEST_F(MainDialogFiles, DeleteSelectedRemovesTheRowsFile) {
    StartWithTraces();
    OpenFileMenuPage(kKeySoft4, kScreenFileDelete);
    ASSERT_NE(dialog_->FileBrowse, nullptr);
    EXPECT_EQ(dialog_->FileBrowse->BrowseMode, FileBrowseDialog::kModeDelete);
    ListRows({"A", "B", "C"});
    dialog_->FileBrowse->SelectedRow = 2;
    ui_->Key(kKeySoft1);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageDeleteFile);
    ui_->Key(kKeyOk);
    EXPECT_FALSE(ce::FileExists(Root() + "C.sor"));
    EXPECT_EQ(dialog_->FileBrowse->FileList.GetItemCount(), 2);
    EXPECT_EQ(dialog_->FileBrowse->SelectedRow, 1) << "the last row went: one up";

    dialog_->FileBrowse->SelectedRow = 0;
    ui_->Key(kKeySoft1);
    ui_->Key(kKeyBack);
    EXPECT_TRUE(ce::FileExists(Root() + "A.sor"));
    EXPECT_EQ(dialog_->FileBrowse->FileList.GetItemCount(), 2);
}

// Previous and next step the browse list's row within the list.
TEST_F(MainDialogFiles, PreviousAndNextStayInTheList) {
    StartWithTraces();
    OpenFileMenuPage(kKeySoft1, kScreenFileRead);
    ListRows({"A", "B"});
    dialog_->FileBrowse->SelectedRow = 0;
    ui_->Key(kKeySoft3);
    EXPECT_EQ(dialog_->FileBrowse->SelectedRow, 1);
    ui_->Key(kKeySoft3);
    EXPECT_EQ(dialog_->FileBrowse->SelectedRow, 1);
    ui_->Key(kKeySoft2);
    ui_->Key(kKeySoft2);
    EXPECT_EQ(dialog_->FileBrowse->SelectedRow, 0);
}

// No file page opens while a test runs.
TEST_F(MainDialogFiles, FilePagesWaitForTheTest) {
    StartWithTraces();
    ui_->Key(kKeySoft4);
    ASSERT_EQ(dialog_->ScreenCode, kScreenFileMenu);
    TestRunning = 1;
    for (UINT key : {kKeySoft1, kKeySoft2, kKeySoft3, kKeySoft4}) {
        ui_->Key(key);
        EXPECT_EQ(dialog_->ScreenCode, kScreenFileMenu) << key;
    }
    TestRunning = 0;
    EXPECT_EQ(dialog_->FileBrowse, nullptr);
    EXPECT_EQ(dialog_->SaveForm, nullptr);
}

// Select all marks the file rows of the active list (never "..", never a folder) and toggles;
// delete marked asks for the instrument's files, not for the disk's, and removes only those.
TEST_F(MainDialogFiles, SelectAllAndDeleteMarkedOnTheCopyPage) {
    StartWithTraces();
    ASSERT_TRUE(ce::CreateDirectory(Root() + "SUB"));
    for (const char* name : {"A.sor", "B.sor"}) {
        ASSERT_TRUE(ce::WriteFileAtomic(Root() + name, std::vector<uint8_t>{1}));
    }
    ce::SetVolumePresent(ce::Volume::UsbDisk, true);
    ASSERT_TRUE(ce::WriteFileAtomic("\\硬盘\\C.sor", std::vector<uint8_t>{1}));
    OpenFileMenuPage(kKeySoft3, kScreenFileCopy);
    ASSERT_NE(dialog_->FileCopy, nullptr);
    FileCopyDialog& page = *dialog_->FileCopy;
    EXPECT_EQ(page.MemoryPattern, Root() + "*.*");
    ui_->Wait(100);
    auto column = [&](ListView& list, int c) {
        std::vector<std::string> out;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            out.push_back(list.GetItemText(row, c));
        }
        return out;
    };
    ASSERT_EQ(column(page.MemoryList, 1), (std::vector<std::string>{"A.sor", "B.sor", "SUB\\\\"}));
    ui_->Key(kKeySoft3);
    EXPECT_EQ(column(page.MemoryList, 0), (std::vector<std::string>{"*", "*", ""}));
    ui_->Key(kKeySoft3);
    EXPECT_EQ(column(page.MemoryList, 0), (std::vector<std::string>{"", "", ""}));
    ui_->Key(kKeySoft3);
    page.MemoryList.SetItemText(1, 0, "");

    ui_->Key(kKeySoft4);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageDeleteMarked);
    ui_->Key(kKeyBack);
    EXPECT_TRUE(ce::FileExists(Root() + "A.sor"));
    ui_->Key(kKeySoft4);
    ui_->Key(kKeyOk);
    EXPECT_FALSE(ce::FileExists(Root() + "A.sor"));
    EXPECT_TRUE(ce::FileExists(Root() + "B.sor"));
    EXPECT_EQ(column(page.MemoryList, 1), (std::vector<std::string>{"B.sor", "SUB\\\\"}));
    EXPECT_FALSE(page.AllMarked);

    ui_->Key(kKeyRight); // the disk's side
    EXPECT_EQ(page.ActiveList, FileCopyDialog::kUsbSide);
    ui_->Key(kKeySoft2); // mark its row
    EXPECT_EQ(column(page.UsbList, 0), (std::vector<std::string>{"*"}));
    ui_->Key(kKeySoft4);
    EXPECT_EQ(dialog_->Prompt, nullptr) << "the disk's files go without a question";
    EXPECT_FALSE(ce::FileExists("\\硬盘\\C.sor"));
    EXPECT_EQ(page.UsbList.GetItemCount(), 0);
    ce::SetVolumePresent(ce::Volume::UsbDisk, false);
}

// The form's header controls into the header fields: list entries to codes, the user offset
// checked; a field whose control the form lacks keeps its value.
TEST_F(MainDialogFiles, TheFormsHeaderFieldsAreReadWithTheirRules) {
    StartWithTraces();
    OpenFileMenuPage(kKeySoft2, kScreenFileSave);
    SaveFileDialog* form = dialog_->SaveForm.get();
    auto* fibreType = static_cast<ComboBox*>(form->GetDlgItem(1296));
    auto* dataFlag = static_cast<ComboBox*>(form->GetDlgItem(1295));
    Window* offset = form->GetDlgItem(1109);
    struct Case {
        int fibreEntry;
        int flagEntry;
        const char* offsetText;
        uint16_t fibreType;
        const char* flag;
        int32_t offsetMetres;
    };
    const Case cases[] = {
        {3, 2, "120", 655, "OT", 120},        {0, 1, " 42m", 651, "RC", 42},
        {-1, -1, "-5", 652, "BC", 0},         {2, 0, "10001", 653, "BC", 0},
        {1, 2, "123456789012", 652, "OT", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetText);
        ui_->OnUi([&] {
            fibreType->SetCurSel(c.fibreEntry);
            dataFlag->SetCurSel(c.flagEntry);
            offset->SetWindowText(c.offsetText);
            form->GetDlgItem(1107)->SetWindowText("J. Op");
            dialog_->ReadSaveForm();
        });
        EXPECT_EQ(TraceHeaderFields.FibreType, c.fibreType);
        EXPECT_EQ(TraceHeaderFields.BuildCondition, c.flag);
        EXPECT_EQ(TraceHeaderFields.UserOffsetDistance, c.offsetMetres);
        EXPECT_EQ(TraceHeaderFields.Operator, "J. Op");
    }
}

// A read from the event map's file page shows the loaded traces on a new event map.
TEST_F(MainDialogFiles, AReadFromTheEventMapReturnsToANewEventMap) {
    StartWithTraces();
    bool saved = false;
    ui_->OnUi([&] { saved = dialog_->SaveTraceFile("MAP", kStorageInternal, 0); });
    ASSERT_TRUE(saved);
    ui_->Key(kKeyBack); // the main menu
    ui_->Key(kKeySoft5);
    ASSERT_EQ(dialog_->ScreenCode, kScreenEventMap);
    ui_->Key(kKeySoft3);
    ASSERT_EQ(dialog_->ScreenCode, kScreenEventMapFileMenu);
    ui_->Key(kKeySoft1);
    ASSERT_EQ(dialog_->ScreenCode, kScreenEventMapFileRead);
    EXPECT_EQ(dialog_->EventMap, nullptr);
    ASSERT_NE(dialog_->FileBrowse, nullptr);
    dialog_->FileBrowse->SelectedPath = Root() + "MAP.sor";
    ui_->Key(kKeySoft1);
    EXPECT_EQ(dialog_->ScreenCode, kScreenEventMap);
    ASSERT_NE(dialog_->EventMap, nullptr);
    EXPECT_TRUE(dialog_->EventMap->IsWindowVisible());
    EXPECT_EQ(DataSource, kTracesFromFile);
    EXPECT_EQ(TraceFileNames[0], "MAP.sor");
    EXPECT_EQ(Title(), "事件地图");
}
