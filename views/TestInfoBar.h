#pragma once

#include "app/InstrumentPage.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Static.h"
#include "views/FastSaveButton.h"

class TraceViewHost;

// The strip at the bottom of the OTDR screen that sums up the shown trace: its test
// parameters, its event summary, the test diagnosis with its icons and the name of a loaded
// file. A child page at (0, 350), 540 x 130, created hidden; it repaints when the main window
// or the trace graph pane asks.
class TestInfoBar : public InstrumentPage {
public:
    static constexpr ui::Rect kPlacement = ui::Rect::FromSize(0, 350, 540, 130);
    static constexpr ui::UINT kDiagnosisGoodId = 1136;
    static constexpr ui::UINT kDiagnosisFailedId = 1137;
    static constexpr ui::UINT kMessageIconId = 1140;
    static constexpr ui::UINT kFastSaveTwinId = 1258;

    TestInfoBar(ui::Window* parent, TraceViewHost& host);
    ~TestInfoBar() override;

    bool OnInitDialog() override;
    bool DestroyWindow() override;

    // Icon places by language.
    void LayoutIndicators();
    // After a language change: icon places, the twin's caption, repaint.
    void UpdateFastSaveCaption();
    // The diagnosis icons, then repaint.
    void RefreshIndicators();
    // Hides the three icons, then shows the good icon for diagnosis 1, or the failed icon and
    // the message icon for 2.
    void ShowStatusIcons();
    // Tap on the message icon: shows the test's message again.
    void OnMessageIcon();

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    void DrawPage(gfx::DC& dc) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;

private:
    void DrawStaticTexts(gfx::DC& dc, const ui::Rect& client) const;
    void DrawParameters(gfx::DC& dc, const ui::Rect& client) const;
    void RegisterDump();

    TraceViewHost& host_;
    ui::Static good_;
    ui::Static failed_;
    ui::Static message_;
    FastSaveButton fastSaveTwin_;
    gfx::Font twinFont_;
};
