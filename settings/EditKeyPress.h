#pragma once

#include "platform/ui/Edit.h"
#include "settings/TextEditState.h"

#include <functional>

// An on-screen key applied to an edit: the edit takes the focus back from the key button, its
// text and selection go through `apply`, and the result is shown.
void PressOnEdit(ui::Edit& edit, const std::function<TextEditState(const TextEditState&)>& apply);
