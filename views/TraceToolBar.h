#pragma once

#include "app/ImageButton.h"
#include "app/InstrumentPage.h"
#include "platform/gfx/ImageList.h"

#include <array>

class TraceViewHost;

// The strip of nine touch buttons under the trace graph: zoom, full view, cursor steps, cursor
// switch and next trace, each calling the trace graph pane through the main window. A child
// page at (0, 320), 540 x 30, created hidden and shown with the OTDR screen.
class TraceToolBar : public InstrumentPage {
public:
    static constexpr ui::Rect kPlacement = ui::Rect::FromSize(0, 320, 540, 30);
    static constexpr int kButtonCount = 9;

    TraceToolBar(ui::Window* parent, TraceViewHost& host);

    bool OnInitDialog() override;
    bool DestroyWindow() override;
    // Language re-text hook: the tool bar has no texts.
    void SetCaptions() {}
    // Keys go to the main window's key filter and no further.
    bool PreTranslateMessage(ui::MSG* msg) override;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    void DrawPage(gfx::DC& dc) override;

private:
    void Run(int place);

    TraceViewHost& host_;
    std::array<ImageButton, kButtonCount> buttons_;
    gfx::ImageList images_;
};
