#pragma once

#include "app/ImageButton.h"
#include "app/InstrumentPage.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Static.h"
#include "settings/SettingsDump.h"

#include <array>

class SettingsHost;

// The pass criteria panel of the event map (template 182), created hidden at start-up: the
// splice, connector and bend loss limits as bars of steps, changed by minus and plus or a tap
// on a cell. OK makes them the thresholds (through the main window), Cancel only hides.
class PassThresholdDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 182;
    static constexpr ui::Rect kPageRect = ui::Rect::FromSize(8, 33, 525, 304);
    static constexpr int kTitleId = 1285;
    static constexpr std::array<int, 3> kRowLabelIds = {1282, 1283, 1284};
    static constexpr std::array<int, 3> kMinusIds = {1287, 1289, 1291};
    static constexpr std::array<int, 3> kPlusIds = {1288, 1290, 1292};
    static constexpr int kOkId = 1020;
    static constexpr int kCancelId = 1021;

    PassThresholdDialog(ui::Window* parent, SettingsHost& host);

    bool OnInitDialog() override;
    bool DestroyWindow() override;
    void SetCaptions();
    // The working values from the three thresholds (the main window does it when it shows the
    // panel from its soft key).
    void LoadThresholds();

    void StepDown(int row);
    void StepUp(int row);
    void OnBarClick(ui::Point point);
    void OnOK() override;
    void OnCancel() override;

    bool PreTranslateMessage(ui::MSG* msg) override;

    // The values being edited (dB); the main window copies them to the globals on OK.
    float SpliceLoss = 0.2f;
    float ConnectorLoss = 1.0f;
    float BendLoss = 2.0f;
    float& Working(int row);

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    void DrawPage(gfx::DC& dc) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;
    void OnLButtonDown(ui::UINT flags, ui::Point point) override;

private:
    void DrawFrame(gfx::DC& dc) const;
    void DrawBar(gfx::DC& dc, int row);

    SettingsHost& host_;
    PageDump dump_;
    std::array<ui::Static, 3> minus_;
    std::array<ui::Static, 3> plus_;
    ImageButton ok_;
    ImageButton cancel_;
    gfx::ImageList images_;
    gfx::Bitmap minusBitmap_;
    gfx::Bitmap plusBitmap_;
    gfx::Font labelFont_;
    gfx::Font buttonFont_;
    gfx::Font flagFont_;
};
