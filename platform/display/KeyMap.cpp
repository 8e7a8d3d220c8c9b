/*
 * Translates SDL key codes to the instrument's virtual keys: digits by their offset in a range,
 * the rest through a table searched in order. The result 0 tells the caller to drop the key.
 */
#include "platform/display/KeyMap.h"

#include "platform/ui/VirtualKeys.h"

#include <SDL.h>

namespace display {
namespace {

struct PcKey {
    SDL_Keycode key;
    ui::UINT plain;
    ui::UINT shifted; // 0: as plain
};

constexpr PcKey kPcKeys[] = {
    {SDLK_F1, ui::VK_F1, ui::VK_F13}, {SDLK_F2, ui::VK_F2, ui::VK_F14},
    {SDLK_F3, ui::VK_F3, ui::VK_F15}, {SDLK_F4, ui::VK_F4, ui::VK_F16},
    {SDLK_F5, ui::VK_F5, 0},          {SDLK_F6, ui::VK_F6, 0},
    {SDLK_F7, ui::VK_F7, 0},          {SDLK_F8, ui::VK_F8, 0},
    {SDLK_F9, ui::VK_F9, 0},          {SDLK_F10, ui::VK_F10, 0},
    {SDLK_F11, ui::VK_F11, 0},        {SDLK_F12, ui::VK_F12, 0},
    {SDLK_UP, ui::kKeyUp, 0},         {SDLK_DOWN, ui::kKeyDown, 0},
    {SDLK_LEFT, ui::kKeyLeft, 0},     {SDLK_RIGHT, ui::kKeyRight, 0},
    {SDLK_RETURN, ui::kKeyOk, 0},     {SDLK_KP_ENTER, ui::kKeyOk, 0},
    {SDLK_ESCAPE, ui::kKeyBack, 0},
};

} // namespace

ui::UINT MapPcKey(int sdlKey, bool shift) {
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return static_cast<ui::UINT>(ui::VK_0 + (sdlKey - SDLK_0));
    // Keypad 5 gives VK_1 + 4, which is VK_5. SDL numbers keypad 0 after keypad 9, so it needs its
    // own test below.
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9)
        return static_cast<ui::UINT>(ui::VK_1 + (sdlKey - SDLK_KP_1));
    if (sdlKey == SDLK_KP_0)
        return ui::VK_0;
    for (const PcKey& k : kPcKeys) {
        // Shift+F2 gives VK_F14, but Shift+F5 has 0 in the table and stays VK_F5.
        if (k.key == sdlKey)
            return shift && k.shifted ? k.shifted : k.plain;
    }
    return 0;
}

} // namespace display
