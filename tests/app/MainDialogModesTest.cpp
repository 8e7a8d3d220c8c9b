#include "KeyFixture.h"
#include "files/SaveFileDialog.h"
#include "meters/LightSourceDialog.h"

class MainDialogModes : public KeyFixture {
protected:
    // The lit pictures the light-source page shows on entry.
    std::vector<uint16_t> LitPictures() {
        ui_->Key(ui::kKeySoft2);
        std::vector<uint16_t> lit;
        for (const LightSourceDialog::PicturePair& pair : LightSourceDialog::kPicturePairs) {
            ui::Window* picture = dialog_->LightSource->Picture(pair.wavelengthCode, true);
            if (picture != nullptr && picture->HasVisibleStyle()) {
                lit.push_back(pair.wavelengthCode);
            }
        }
        ui_->Key(ui::kKeyBack);
        return lit;
    }
};

// A lit channel shows the picture of the wavelength its key lit: the fourth 1625 nm when the
// module has it, else 1650 nm; the multimode module's first channel 850 nm; the module of four
// mixed wavelengths its own order.
TEST_F(MainDialogModes, LightSourcePicturesFollowTheModule) {
    StartOnMenu();
    ModelCode = 2208;
    ModuleWavelengths = {1, 6, 8, 0};
    ModuleWavelengthCount = 3;
    dialog_->SourceOn = {0, 0, 0, 1};
    EXPECT_EQ(LitPictures(), std::vector<uint16_t>{8});
    ModuleWavelengths = {1, 6, 9, 0};
    EXPECT_EQ(LitPictures(), std::vector<uint16_t>{9});

    ModelCode = 2111;
    ModuleWavelengths = {10, 11, 0, 0};
    ModuleWavelengthCount = 2;
    dialog_->SourceOn = {1, 0, 0, 0};
    EXPECT_EQ(LitPictures(), std::vector<uint16_t>{10});

    ModelCode = 4221;
    ModuleWavelengths = {10, 11, 1, 6};
    ModuleWavelengthCount = 4;
    dialog_->SourceOn = {0, 1, 0, 0};
    EXPECT_EQ(LitPictures(), std::vector<uint16_t>{11});
}

TEST_F(MainDialogModes, OnlyTheOtdrNumberReportsItsEntry) {
    StartOnMenu();
    int result = -1;
    ui_->OnUi([&] { result = dialog_->EnterModeByNumber(4); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dialog_->ScreenCode, kScreenPowerMeter);
    ui_->Key(ui::kKeyBack);
    ui_->OnUi([&] { result = dialog_->EnterModeByNumber(1); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    ui_->OnUi([&] { result = dialog_->EnterModeByNumber(12); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
}

// The menu key leaves a page by its Cancel where the page has one, else by Return.
TEST_F(MainDialogModes, MenuKeyCancelsTheSaveForm) {
    StartOnOtdr();
    ui_->Key(ui::kKeySoft4);
    ui_->OnUi([&] {
        auto form = std::make_unique<SaveFileDialog>(dialog_.get());
        form->Create(dialog_.get());
        dialog_->SaveForm = std::move(form);
        dialog_->ScreenCode = kScreenFileSave;
        dialog_->ShowSoftKeys();
    });
    ui_->Key(ui::kKeyMenu);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_EQ(dialog_->SaveForm, nullptr);
    ui_->Key(ui::kKeyMenu);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
}
