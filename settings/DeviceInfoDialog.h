#pragma once

#include "app/InstrumentPage.h"
#include "platform/gfx/Font.h"
#include "settings/SettingsDump.h"

#include <cstdint>
#include <string>
#include <vector>

// The device information page (template 115): the instrument's serial number and module, the
// wavelengths it offers, the software and system versions and the light-alarm record. Read
// only; created on the first entry into the page and kept, its texts filled once.
class DeviceInfoDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 115;
    static constexpr int kTitleId = 1206;
    static constexpr int kHostNumberId = 1210;
    static constexpr int kHostModuleId = 1211;
    static constexpr int kFirstWavelengthId = 1213; // 1213..1216
    static constexpr int kSoftwareVersionId = 1220;
    static constexpr int kSystemVersionId = 1221;
    static constexpr int kAlarmLineId = 1228;

    explicit DeviceInfoDialog(ui::Window* parent);

    bool OnInitDialog() override;
    // The identity values: serial number, module and wavelengths.
    void ShowValues();
    bool PreTranslateMessage(ui::MSG* msg) override;
    bool DestroyWindow() override;

    // What the page shows, for the state dump: each line's control text.
    std::string Text(int id) const;
    std::vector<std::string> ShownWavelengths() const;

protected:
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;

private:
    void SetTexts();
    PageDump dump_;
    gfx::Font headingFont_;
    gfx::Font textFont_;
};

// The module line: the model code in four places, after "PON-" for a PON instrument.
std::string HostModuleText(uint16_t modelCode, uint32_t ponMode);
// The light-alarm line for a log of `count` entries whose last was stamped `lastStamp` (local
// calendar seconds); empty for an empty log or a count outside 1..100.
std::string LightAlarmLine(int32_t count, int32_t lastStamp, int language);
