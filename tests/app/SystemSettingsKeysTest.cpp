#include "KeyFixture.h"
#include "platform/ce/Format.h"
#include "platform/ce/LocalTime.h"
#include "settings/SystemSettingsDialog.h"

#include <algorithm>
#include <vector>

namespace {

// The system settings page as the user reaches it: the second menu page, the system key,
// then the settings soft key.
class SystemSettingsKeys : public KeyFixture {
protected:
    void OpenSystemSettings() {
        StartOnMenu();
        ui_->Key(ui::kKeyMenu);
        ui_->Key(ui::kKeySoft5);
        ASSERT_EQ(dialog_->ScreenCode, kScreenSystem);
        ui_->Key(ui::kKeySoft2);
        ASSERT_NE(dialog_->SystemSettings, nullptr);
        ASSERT_TRUE(dialog_->SystemSettings->IsWindowVisible());
    }
    SystemSettingsDialog& Page() { return *dialog_->SystemSettings; }

    std::vector<uint32_t> BacklightLevels() const {
        std::vector<uint32_t> levels;
        for (const dev::BoardLogEntry& e : dev::CurrentBoard().Log().Entries()) {
            if (e.kind == dev::BoardLogKind::Backlight) {
                levels.push_back(e.value);
            }
        }
        return levels;
    }
};

} // namespace

TEST_F(SystemSettingsKeys, ArrowsAndOkReachThePage) {
    ASSERT_TRUE(ce::SetLocalTime({2024, 5, 0, 10, 9, 15, 0, 0}));
    OpenSystemSettings();
    ui_->Key(ui::kKeyRight);
    EXPECT_EQ(Page().FocusIndex, SystemSettingsDialog::kFocusYear);
    ui_->Key(ui::kKeyUp);
    EXPECT_EQ(Page().ClockFieldText(0), "2025");
    ui_->Key(ui::kKeyLeft);
    EXPECT_EQ(Page().FocusIndex, 14) << "round to the last network field";
    ui_->Key(ui::kKeyRight);
    ui_->Key(ui::kKeyOk); // sets the clock to the fields
    EXPECT_EQ(Page().FocusIndex, SystemSettingsDialog::kFocusSetClock);
    EXPECT_EQ(ce::GetLocalTime().year, 2025);
    EXPECT_EQ(dialog_->ScreenCode, kScreenSystem);

    // Timer 1 brings the fields up to the running clock once no field is being set.
    ui_->Wait(2100);
    EXPECT_EQ(Page().ClockFieldText(5), ce::Format("%02d", ce::GetLocalTime().second));

    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(dialog_->SystemSettings, nullptr);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
}

TEST_F(SystemSettingsKeys, BacklightKeysSetTheBoardLevel) {
    OpenSystemSettings();
    ClearBoardLog();
    while (Page().FocusIndex != SystemSettingsDialog::kFocusBacklight) {
        ui_->Key(ui::kKeyRight);
    }
    ui_->Key(ui::kKeyDown);
    ui_->Key(ui::kKeyDown);
    ui_->Key(ui::kKeyUp);
    EXPECT_EQ(BacklightLevel, 9);
    const std::vector<uint32_t> levels = BacklightLevels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back(), 9u);
    EXPECT_NE(std::find(levels.begin(), levels.end(), 8u), levels.end());
}

// A language change retexts every page and leaves the title of the page it was made on.
TEST_F(SystemSettingsKeys, ALanguageChangeKeepsTheSystemTitle) {
    UiLanguage = 0;
    OpenSystemSettings();
    EXPECT_EQ(Title(), "系统");
    while (Page().FocusIndex != SystemSettingsDialog::kFocusLanguage) {
        ui_->Key(ui::kKeyRight);
    }
    ui_->Key(ui::kKeyDown);
    ASSERT_EQ(UiLanguage, 1);
    EXPECT_EQ(Title(), "System");
    ui_->Key(ui::kKeyDown);
    ASSERT_EQ(UiLanguage, 0);
    EXPECT_EQ(Title(), "系统");
}
