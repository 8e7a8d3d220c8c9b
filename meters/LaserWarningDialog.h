#pragma once

#include "meters/MeterDump.h"
#include "meters/MeterPage.h"
#include "platform/ui/Static.h"

// The fault-locator page (template 118): the laser-safety notice. The locator's keys are the
// main window's.
class LaserWarningDialog : public MeterPage {
public:
    static constexpr int kTemplateId = 118;
    static constexpr int kNoticeId = 1277;

    explicit LaserWarningDialog(ui::Window* parent);

    bool OnInitDialog() override;
    void SetCaptions();

protected:
    void DoDataExchange(ui::DataExchange* dx) override;

private:
    ui::Static notice_;
    PageDumpLines dump_;
};
