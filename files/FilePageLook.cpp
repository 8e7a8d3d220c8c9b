/*
 * Gives a list control the shared file-page appearance and moves a list's selection to a single
 * row. Both functions act on the control passed in and keep no state of their own.
 */
#include "files/FilePageLook.h"

#include "app/SkinListCtrl.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Styles.h"

namespace {

constexpr int kHeaderGrey = 220;
constexpr int kHeaderStep = 8;
constexpr int kHeaderFontHeight = 18;
constexpr int kHeaderFontWeight = 500;
constexpr float kHeaderHeightScale = 1.1F;

} // namespace

void SetFilePageListLook(SkinListCtrl& list, const gfx::Font& font) {
    list.SetFont(&font, false);
    list.SetTextColor(kFilePageLabelText);
    list.SetHeaderTextColour(kFilePageLabelText);
    // Three equal channels start the gradient at a neutral grey.
    list.SetHeaderGradient(kHeaderGrey, kHeaderGrey, kHeaderGrey, kHeaderStep);
    list.SetHeaderFont(kHeaderFontHeight, kHeaderFontWeight);
    list.SetHeaderHeightScale(kHeaderHeightScale);
    list.SetExtendedStyle(ui::LVS_EX_FULLROWSELECT);
}

void SelectListRow(ui::ListView& list, int row) {
    // The same two flags are passed as state and as mask, so the row's other state bits stay as
    // they are.
    list.SetItemState(row, ui::LVIS_SELECTED | ui::LVIS_FOCUSED,
                      ui::LVIS_SELECTED | ui::LVIS_FOCUSED);
    list.SetSelectionMark(row);
    list.EnsureVisible(row, false);
}
