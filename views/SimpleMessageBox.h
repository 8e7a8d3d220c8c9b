#pragma once

#include "platform/ui/Window.h"

#include <string>

// The plain modal message of the window library: one text and an OK key. The trace views show
// their guard messages with it; the instrument's own numbered messages go through the main
// window's message box instead.
int ShowSimpleMessage(ui::Window* owner, const std::string& text);
