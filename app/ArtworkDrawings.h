#pragma once

#include "platform/gfx/Bitmap.h"

// The drawing of each group of the shell's pictures (Artwork.cpp maps ids to them).

// Row faces 0..4, then the lit faces 5..9 (index into the soft-key list).
gfx::Bitmap DrawSoftKeyFace(int index);
// Index into the mode menu's image list, 0..10.
gfx::Bitmap DrawModeMenuPicture(int index);

gfx::Bitmap DrawPromptIcon();
gfx::Bitmap DrawPromptButtonFace(bool ok);
gfx::Bitmap DrawBatteryIcon(int level);
gfx::Bitmap DrawChargerPlugIcon();
gfx::Bitmap DrawUsbDiskIcon();
gfx::Bitmap DrawFaultLocatorIcon();
gfx::Bitmap DrawTestingIndicator();
