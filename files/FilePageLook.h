#pragma once

#include "platform/gfx/Colour.h"

class SkinListCtrl;
namespace gfx {
class Font;
}
namespace ui {
class ListView;
}

// The look the file pages share: white pages, blue titles, grey-blue labels, and lists with a
// grey header gradient that select whole rows.
inline constexpr gfx::COLORREF kFilePageWhite = gfx::RGB(255, 255, 255);
inline constexpr gfx::COLORREF kFilePageTitleText = gfx::RGB(42, 167, 226);
inline constexpr gfx::COLORREF kFilePageLabelText = gfx::RGB(75, 75, 81);

void SetFilePageListLook(SkinListCtrl& list, const gfx::Font& font);
// Selects and focuses one row and scrolls it into view, as a tap on it does.
void SelectListRow(ui::ListView& list, int row);
