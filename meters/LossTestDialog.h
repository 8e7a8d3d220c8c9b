#pragma once

#include "meters/MeterDump.h"
#include "meters/MeterPage.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Static.h"

#include <array>
#include <cstdint>
#include <string>

// The loss-test page (template 181): the light source's mode, fibre type and wavelength beside
// the power meter's insertion loss, absolute power and wavelength. The main window's commands
// and the meter's readings set the values.
class LossTestDialog : public MeterPage {
public:
    static constexpr int kTemplateId = 181;
    static constexpr int kBannerId = 1274;
    static constexpr int kSourceHeaderId = 1260;
    static constexpr int kMeterHeaderId = 1261;
    static constexpr int kModeLabelId = 1263;
    static constexpr int kModeId = 1266;
    static constexpr int kTypeLabelId = 1264;
    static constexpr int kTypeId = 1267;
    static constexpr int kSourceWaveLabelId = 1262;
    static constexpr int kSourceWaveId = 1265;
    static constexpr int kLossLabelId = 1268;
    static constexpr int kLossId = 1271;
    static constexpr int kPowerLabelId = 1269;
    static constexpr int kPowerId = 1272;
    static constexpr int kMeterWaveLabelId = 1270;
    static constexpr int kMeterWaveId = 1273;
    static constexpr int kPictureId = 1275;
    static constexpr int kTextCount = 15;

    explicit LossTestDialog(ui::Window* parent);

    bool OnInitDialog() override;
    void SetCaptions();
    // The source row's fibre type and wavelength.
    void ShowSource();
    // The meter wavelength of `OpmWavelengthIndex`.
    void ShowMeterWavelength();

    uint16_t SourceRow = 0; // index into `ModuleWavelengths` of the source's wavelength
    int UnitFlag = 0;       // 0 dBm, 1 W

protected:
    void DoDataExchange(ui::DataExchange* dx) override;

private:
    void PlaceTexts();

    std::array<ui::Static, kTextCount> texts_;
    ui::Static picture_;
    PageDumpLines dump_;
};
