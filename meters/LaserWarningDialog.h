#pragma once

#include "app/InstrumentPage.h"
#include "meters/MeterDump.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Static.h"

// The fault-locator page (template 118): the laser-safety notice. The locator's keys are the
// main window's.
class LaserWarningDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 118;
    static constexpr int kNoticeId = 1277;

    explicit LaserWarningDialog(ui::Window* parent);

    bool OnInitDialog() override;
    void SetCaptions();

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    void DrawPage(gfx::DC& dc) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;

private:
    ui::Static notice_;
    gfx::Font font_;
    PageDumpLines dump_;
};
