#pragma once

#include "app/Globals.h"
#include "app/InstrumentArtwork.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "platform/ce/Registry.h"
#include "platform/net/Adapter.h"
#include "platform/ui/Screen.h"
#include "settings/InstrumentSettings.h"
#include "settings/ParameterRules.h"
#include "settings/SettingsFiles.h"
#include "settings/TestParameters.h"
#include "support/FakeSettingsHost.h"
#include "support/TestDataFolder.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>
#include <vector>

// A settings page on the headless screen: a stand-in main window (it records the keys its
// filter sees), the fake settings services, an empty data folder and the globals as a fresh
// start leaves them.
class SettingsPageFixture : public testing::Test {
protected:
    class MainWindow : public ui::Window {
    public:
        std::vector<ui::UINT> keysUp;
        bool PreTranslateMessage(ui::MSG* msg) override {
            if (msg->message == ui::WM_KEYUP) {
                keysUp.push_back(static_cast<ui::UINT>(msg->wParam));
            }
            return false;
        }

    protected:
        bool OnEraseBkgnd(gfx::DC*) override { return true; }
    };

    static void SetUpTestSuite() { RegisterInstrumentArtwork(); }

    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(data_.path()));
        ASSERT_TRUE(ce::CreateDirectory("\\Userflash\\APP\\"));
        // The registry image holds the adapter's settings from the factory.
        ce::ReloadRegistry();
        ASSERT_TRUE(net::InstallAdapterRegistryDefaults());
        saved_ = TestParameters;
        TestParameters = TestParameterSet{};
        ModelCode = kDefaultModelCode;
        SetModuleWavelengths(ModelCode);
        SetDynamicRangeClass(ModelCode);
        UiLanguage = 1;
        ResourceLanguageIndex = 0;
        LanguageSet = 3;
        ProductVariant = 2;
        BacklightLevel = 10;
        BacklightDimmed = 0;
        AutoPowerOffTime = 0;
        ResourceTextTable.fill("");
        main_.Create("main", ui::WS_POPUP | ui::WS_VISIBLE,
                     ui::Rect(0, 0, ui::kScreenWidth, ui::kScreenHeight), nullptr);
        ui::SetMainWindow(&main_);
    }

    void TearDown() override {
        ui::SetMainWindow(nullptr);
        main_.DestroyWindow();
        TestParameters = saved_;
        UiLanguage = 0;
        LanguageSet = 3;
    }

    // The bytes of a settings file, empty when it is missing.
    static std::vector<uint8_t> FileBytes(const char* path) {
        std::vector<uint8_t> bytes;
        ce::ReadWholeFile(path, &bytes);
        return bytes;
    }

    TestDataFolder data_;
    UiHarness ui_;
    MainWindow main_;
    FakeSettingsHost host_;
    TestParameterSet saved_;
};
