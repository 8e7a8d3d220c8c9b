#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Dialog.h"
#include "views/FastSaveButton.h"
#include "views/TraceDisplayModel.h"
#include "views/TraceGraphPainter.h"
#include "views/TraceReadouts.h"

#include <cstdint>

class TraceViewHost;

// The permanent trace graph of the OTDR screen: a child page of the main window at (0, 29),
// 540 x 291, created hidden at start-up and shown with the OTDR screen. It has no key logic of
// its own: the main window's key filter, its soft-key commands and the tool bar call the
// operations below, and the zoom commands change the zoom before calling them (the *Command
// helpers do both).
class TraceGraphPane : public ui::Dialog {
public:
    static constexpr ui::UINT kFastSaveButtonId = 1301;
    static constexpr ui::Rect kPlacement = ui::Rect::FromSize(0, 29, 540, 291);

    TraceGraphPane(ui::Window* parent, TraceViewHost& host);
    ~TraceGraphPane() override;

    // Cursors, window, zoom and levels. MainDialog::PlaceCursor and the remote commands write
    // its fields directly (PlaceCursor(Model.Cursors, ...)); writing does not repaint.
    TraceDisplayModel Model;
    // 1 after a zoom button of the tool bar, 0 after one of its step buttons; while 1 the held
    // left / right keys do not step the cursor.
    uint16_t ZoomButtonFlag = 0;

    bool OnInitDialog() override;
    bool DestroyWindow() override;

    // After the caller doubled / halved `HorizontalZoom` or stepped `VerticalLevel`.
    void ZoomInHorizontal();
    void ZoomOutHorizontal();
    void ZoomInVertical();
    void ZoomOutVertical();
    // The zoom commands: the limit check and the change, then the operation above. False at
    // a limit (nothing happens, nothing is shown).
    bool ZoomInHorizontalCommand();
    bool ZoomOutHorizontalCommand();
    bool ZoomInVerticalCommand();
    bool ZoomOutVerticalCommand();
    void RestoreScale();
    void SwitchActiveCursor();
    void MoveCursorLeft(int columns);
    void MoveCursorRight(int columns);
    void NextTrace();

    void ShowFastSaveButton();
    void UpdateFastSaveCaption();
    void OnFastSave();

    // The least-squares line of the shown trace over samples a..b (the remote splice-loss
    // query); kept with the readouts.
    SectionLine ComputeSectionLoss(int a, int b);
    const ReadoutValues& Readouts() const { return painter_.Readouts(); }
    const SectionLine& LastSectionLine() const { return lastLine_; }

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
    void OnLButtonDown(ui::UINT flags, ui::Point point) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;

private:
    void ShowFault(ViewFault fault, const char* columnText, bool zoomOut);
    // Repaints the pane and shows an open event dialog the active cursor's new sample: keys,
    // taps and zooms all move the cursors through here.
    void Repaint();
    void RegisterDump();

    TraceViewHost& host_;
    TraceGraphPainter painter_;
    FastSaveButton fastSave_;
    gfx::Font paneFont_;
    SectionLine lastLine_;
};
