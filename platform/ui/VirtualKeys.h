#pragma once

#include "platform/ui/Types.h"

namespace ui {

// Virtual-key codes. The instrument's hardware keys arrive as F1..F16; the PC front end maps
// its keyboard onto them. Digits and letters are their ASCII codes ('1' = 49 ... '9' = 57).
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_0 = 0x30;
inline constexpr UINT VK_1 = 0x31;
inline constexpr UINT VK_9 = 0x39;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F3 = 0x72;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F5 = 0x74;
inline constexpr UINT VK_F6 = 0x75;
inline constexpr UINT VK_F7 = 0x76;
inline constexpr UINT VK_F8 = 0x77;
inline constexpr UINT VK_F9 = 0x78;
inline constexpr UINT VK_F10 = 0x79;
inline constexpr UINT VK_F11 = 0x7A;
inline constexpr UINT VK_F12 = 0x7B;
inline constexpr UINT VK_F13 = 0x7C;
inline constexpr UINT VK_F14 = 0x7D;
inline constexpr UINT VK_F15 = 0x7E;
inline constexpr UINT VK_F16 = 0x7F;

// The instrument's keys by role (the front panel's legends).
inline constexpr UINT kKeySoft1 = VK_F1;
inline constexpr UINT kKeySoft2 = VK_F2;
inline constexpr UINT kKeySoft3 = VK_F3;
inline constexpr UINT kKeySoft4 = VK_F4;
inline constexpr UINT kKeySoft5 = VK_F5;
inline constexpr UINT kKeyMenu = VK_F6;
inline constexpr UINT kKeyOk = VK_F7;
inline constexpr UINT kKeyBack = VK_F8;
inline constexpr UINT kKeyUp = VK_F9;
inline constexpr UINT kKeyDown = VK_F10;
inline constexpr UINT kKeyLeft = VK_F11;
inline constexpr UINT kKeyRight = VK_F12;
inline constexpr UINT kKeyAutoTest = VK_F13;
inline constexpr UINT kKeyTest = VK_F14;
inline constexpr UINT kKeySetup = VK_F15;
inline constexpr UINT kKeyMarker = VK_F16;

// A held key repeats after a delay at a fixed rate, as the instrument's keypad driver does;
// every repeat is a key-down with the repeat flag, and only the release sends a key-up.
inline constexpr uint32_t kKeyRepeatDelayMs = 500;
inline constexpr uint32_t kKeyRepeatIntervalMs = 50;

// "F1".."F16", digits and a few named keys, as scripts spell them; 0 when unknown.
UINT VirtualKeyFromName(const char* name);
// The name of a key for messages and the key panel ("F7"); "" when it has none.
const char* VirtualKeyName(UINT vk);

} // namespace ui
