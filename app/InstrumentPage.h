#pragma once

#include "platform/gfx/DC.h"
#include "platform/ui/Dialog.h"

// The base of the instrument's pages: a child dialog of the main window built from its layout
// table, painted double-buffered (the page composes into an off-screen bitmap of its client
// size and copies it to the screen in one transfer; erasing the background does nothing).
//
// Adding a page:
//  1. Ids: the control ids of its template, as named constants beside the class.
//  2. Layout table: a `ui::ControlSpec` array and a `ui::DialogTemplate` with the page's final
//     rectangle in the main window ((0, 29) 540 x 451 for a full page).
//  3. Screen code: the code the main window stores while the page shows (app/ScreenCodes.h),
//     with its soft-key set in the same table.
//  4. Captions in the three languages through `LanguageText` (Chinese, English, resource
//     entry), re-applied by the page's SetCaptions after a language change.
//  5. Keys: the main window's filter sees every key first (the pre-translation walk ends
//     there), so a page handles only what its own controls need.
//  6. Dump lines: register them with display::RegisterDumpProvider when the page has state
//     tests must read.
// The place of a full page in the main window: under the title bar, left of the soft keys.
inline constexpr ui::Rect kFullPageRect = ui::Rect::FromSize(0, 29, 540, 451);

class InstrumentPage : public ui::Dialog {
public:
    InstrumentPage(const ui::DialogTemplate& layout, ui::Window* parent, gfx::COLORREF background);

    gfx::COLORREF Background() const { return background_; }

protected:
    // The pages' key routing: key-down and key-up go to the main window's key filter (all of
    // them, or those `forwarded` picks) and no further; anything else takes the normal way,
    // which passes the main window's filter too. For a page's PreTranslateMessage.
    bool PassKeysToMainWindow(ui::MSG* msg, bool (*forwarded)(ui::UINT key) = nullptr);
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
    // Draws the page's own content over its background into the off-screen buffer.
    virtual void DrawPage(gfx::DC& dc) { (void)dc; }
    // Hands a key message to the main window's filter, which gives every hardware key its
    // meaning by the screen code, and consumes it: returns true.
    bool PassKeyToMainWindow(ui::MSG* msg);

private:
    gfx::COLORREF background_;
    gfx::MemoryDC buffer_;
};
