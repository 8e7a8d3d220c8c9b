/*
 * Gives pages a flicker-free paint and a way to hand their keys to the main window. OnPaint fills
 * the buffer with the background before DrawPage runs, so a derived page need not clear anything
 * itself.
 */
#include "app/InstrumentPage.h"

#include "platform/ui/Screen.h"

InstrumentPage::InstrumentPage(const ui::DialogTemplate& layout, ui::Window* parent,
                               gfx::COLORREF background)
    : ui::Dialog(layout, parent), background_(background) {}

bool InstrumentPage::PassKeysToMainWindow(ui::MSG* msg, bool (*forwarded)(ui::UINT key)) {
    if (msg->message != ui::WM_KEYDOWN && msg->message != ui::WM_KEYUP) {
        return false;
    }
    ui::Window* main = ui::GetMainWindow();
    const bool forward = forwarded == nullptr || forwarded(static_cast<ui::UINT>(msg->wParam));
    // The test against this page keeps the call from coming back to the same filter without end
    // when the page is itself the main window.
    if (forward && main != nullptr && main != this) {
        main->PreTranslateMessage(msg);
    }
    // A key that the picker rejects is consumed as well, so it does not reach the page's controls
    // either.
    return true;
}

void InstrumentPage::OnPaint() {
    ui::PAINTSTRUCT ps;
    gfx::DC screen = BeginPaint(&ps);
    ui::Rect client = GetClientRect();
    // The buffer is kept between paints and made again only when the client size changes.
    if (buffer_.Width() != client.Width() || buffer_.Height() != client.Height()) {
        buffer_.Create(client.Width(), client.Height());
    }
    buffer_.FillSolidRect(client, background_);
    DrawPage(buffer_);
    screen.BitBlt(0, 0, client.Width(), client.Height(), buffer_, 0, 0);
    EndPaint(&ps);
}

bool InstrumentPage::PassKeyToMainWindow(ui::MSG* msg) {
    ui::Window* main = ui::GetMainWindow();
    if (main != nullptr && main != this) {
        main->PreTranslateMessage(msg);
    }
    return true;
}
