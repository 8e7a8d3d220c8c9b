#include "settings/EditKeyPress.h"

void PressOnEdit(ui::Edit& edit, const std::function<TextEditState(const TextEditState&)>& apply) {
    edit.SetFocus();
    TextEditState before;
    before.text = edit.GetWindowText();
    edit.GetSel(before.start, before.end);
    const TextEditState after = apply(before);
    if (after.text != before.text) {
        edit.SetWindowText(after.text);
    }
    edit.SetSel(after.start, after.end);
}
