#pragma once

#include "platform/ui/Window.h"

#include <gtest/gtest.h>

// The control's caption, measured in the font the control draws it with, is no wider than the
// room the control gives it (ui::CaptionRoom).
testing::AssertionResult CaptionFitsItsControl(const ui::Window& control);
