#pragma once

#include "app/ImageButton.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

#include <array>

// The main window's side of the mode menu: the mode entries its tiles run, and the wake of a
// dimmed backlight by a touch. The main window implements it with its members of the same
// names; the menu reaches it through the application's main window, as a call, not a message.
class ModeMenuHost {
public:
    virtual void EnterOtdrMode() = 0;
    virtual void EnterLightSourceMode() = 0;
    virtual void EnterVflMode() = 0;
    virtual void EnterPowerMeterMode() = 0;
    virtual void EnterEventMapMode() = 0;
    virtual void EnterCloudMode() = 0;
    virtual void LaunchCameraProgram() = 0;
    virtual void EnterLossTestMode() = 0;
    virtual void ShowSystemInformation() = 0;
    // When `BacklightDimmed` is set: clear it and restore the backlight to `BacklightLevel`;
    // then `IdleCounter` = 0.
    virtual void WakeFromIdle() = 0;

protected:
    ~ModeMenuHost() = default;
};

// One tile of the grid.
struct ModeMenuTile {
    ui::UINT id;
    int column;
    int row;
    int imageIndex;
    ui::COLORREF band;
    void (ModeMenuHost::*enter)();
    const char* chinese;
    const char* english;
    int entry; // ResourceTextTable index
};

inline constexpr int kModeMenuTileWidth = 179;
inline constexpr int kModeMenuTileHeight = 149;

// The nine tiles, row by row.
const std::array<ModeMenuTile, 9>& ModeMenuTiles();
// The tile under a point of the page, or null (the 1-pixel gaps belong to none).
const ModeMenuTile* ModeMenuTileAt(ui::Point point);

// The start page: a 3 x 3 grid of picture tiles, one per mode, at (0, 29) 540 x 451 under the
// title bar. A tile enters its mode through the main window; the soft keys beside the screen
// offer the same modes.
class ModeMenuDialog : public ui::Dialog {
public:
    explicit ModeMenuDialog(ui::Window* parent = nullptr);
    ~ModeMenuDialog() override;

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange* dx) override;
    bool PreTranslateMessage(ui::MSG* msg) override;
    bool DestroyWindow() override;

    // Captions for the current UiLanguage (also after a language change).
    void SetCaptions();

protected:
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }

private:
    static ModeMenuHost* Host();

    std::array<ui::Static, 4> pictures_; // the template's pictures, kept hidden
    std::array<ImageButton, 9> buttons_; // in the order of ModeMenuTiles()
    gfx::Brush tileBrush_;
    gfx::Brush pageBrush_;
    gfx::Font font_;
    gfx::ImageList images_;
};
