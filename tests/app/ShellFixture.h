#pragma once

#include "acquisition/BoardRegisters.h"
#include "acquisition/InterruptThread.h"
#include "acquisition/OtdrTestControl.h"
#include "app/Artwork.h"
#include "app/Globals.h"
#include "app/InstrumentArtwork.h"
#include "app/MainDialog.h"
#include "app/ScreenCodes.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "platform/ce/Process.h"
#include "platform/device/DevApi.h"
#include "platform/device/Drivers.h"
#include "platform/net/Adapter.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Screen.h"
#include "remote/RemoteState.h"
#include "remote/TextProtocolSettings.h"
#include "settings/InstrumentSettings.h"
#include "settings/PassThresholdDialog.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsLayouts.h"
#include "settings/TestParameters.h"
#include "settings/TestSettingsDialog.h"
#include "support/StoredSettingsGlobals.h"
#include "support/TestDataFolder.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The instrument started as the program starts it: a fresh data folder, the simulated board
// and drivers, then the main window run modally on the headless screen and virtual clock.
class ShellFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(data_.path()));
        ResetGlobals();
        ce::ClearProcessLog();
        RegisterInstrumentArtwork();
    }

    void TearDown() override {
        ui_.reset();
        dialog_.reset();
        dev::InstallBoard(nullptr);
        ResetGlobals();
    }

    static void ResetGlobals() {
        ProductVariant = 2;
        RemoteDialect = 1;
        StorageKind = 0;
        HardwareOpen = 0;
        TestRunning = 0;
        TestSessionActive = 0; // a test the last one left running ends with it
        TestProgress = -1;
        LightSourceOn = 0;
        UiLanguage = 0;
        ResourceLanguageIndex = 0;
        CurrentTrace = 0;
        ResourceTextTable.fill("");
        TestParameters = TestParameterSet{};
        BoardControlBits = 0;
        ModuleStartOption = 0;
        TextTestStarter = 0;
        IdleCounter = 0;
        ResetStoredSettingsGlobals();
        ResetRemoteTextSettings();
    }

    // Writes the module file the start-up reads (the default one with changes).
    void WriteModuleFile(uint16_t languageSet, uint8_t startOption = 0) {
        ModuleFileRecord record = DefaultModuleFileRecord();
        record.LanguageSet = languageSet;
        record.Reserved8[0] = startOption;
        ce::CreateDirectory("\\Userflash\\APP\\");
        ASSERT_TRUE(ce::WriteFileAtomic(kModuleFilePath, SerializeModuleFile(record)));
    }

    void Start(const std::set<std::string>& missingEvents = {}, dev::BoardOptions options = {}) {
        // As the program's start: the registry image holds the adapter's key from the factory.
        net::InstallAdapterRegistryDefaults();
        dev::BootDrivers(missingEvents);
        dev::InstallBoard(std::make_unique<dev::Board>(dev::DefaultFibreLink(), options));
        ui_ = std::make_unique<UiHarness>([this] {
            dialog_ = std::make_unique<MainDialog>();
            ui::SetMainWindow(dialog_.get());
            dialog_->DoModal();
            ui::SetMainWindow(nullptr);
        });
    }

    void Close() {
        dialog_->PostMessage(ui::WM_CLOSE);
        ui_->Idle();
    }

    // The soft keys on screen, by row (0 where the row is empty).
    SoftKeySlots VisibleSoftKeys() const {
        SoftKeySlots slots{};
        for (uint16_t id : AllSoftKeyIds()) {
            ui::Window* key = dialog_->SoftKey(id);
            if (key != nullptr && key->IsWindowVisible()) {
                int row = SoftKeyRow(id);
                EXPECT_EQ(slots[row], 0) << "two keys in row " << row;
                slots[row] = id;
            }
        }
        return slots;
    }

    bool Visible(int id) const {
        ui::Window* w = ui_->Find(id);
        return w != nullptr && w->IsWindowVisible();
    }

    std::vector<std::string> StartedPrograms() const {
        std::vector<std::string> paths;
        for (const ce::ProcessStart& start : ce::StartedProcesses()) {
            paths.push_back(start.path);
        }
        return paths;
    }

    TestDataFolder data_;
    std::unique_ptr<MainDialog> dialog_;
    std::unique_ptr<UiHarness> ui_;
};
