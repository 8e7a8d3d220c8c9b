/*
 * Translates between key names and virtual-key codes through one table, so both directions agree.
 * Digits bypass the table because their codes are their ASCII values.
 */
#include "platform/ui/VirtualKeys.h"

#include <cstring>
#include <strings.h>

namespace ui {
namespace {

struct KeyName {
    const char* name;
    UINT vk;
};

// Searched from the top in both directions. A key without an entry, such as VK_TAB, has no name
// and cannot be looked up.
constexpr KeyName kKeyNames[] = {
    {"F1", VK_F1},     {"F2", VK_F2},         {"F3", VK_F3},         {"F4", VK_F4},
    {"F5", VK_F5},     {"F6", VK_F6},         {"F7", VK_F7},         {"F8", VK_F8},
    {"F9", VK_F9},     {"F10", VK_F10},       {"F11", VK_F11},       {"F12", VK_F12},
    {"F13", VK_F13},   {"F14", VK_F14},       {"F15", VK_F15},       {"F16", VK_F16},
    {"BACK", VK_BACK}, {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE},
    {"LEFT", VK_LEFT}, {"RIGHT", VK_RIGHT},   {"UP", VK_UP},         {"DOWN", VK_DOWN},
    {"HOME", VK_HOME}, {"END", VK_END},       {"DELETE", VK_DELETE},
};

} // namespace

UINT VirtualKeyFromName(const char* name) {
    if (name == nullptr || name[0] == '\0')
        return 0;
    // "7" gives 0x37, the same value as VK_0 + 7.
    if (name[1] == '\0' && name[0] >= '0' && name[0] <= '9')
        return static_cast<UINT>(name[0]);
    for (const KeyName& k : kKeyNames) {
        // Case is ignored, so "f7" finds VK_F7.
        if (strcasecmp(k.name, name) == 0)
            return k.vk;
    }
    return 0;
}

// The returned text is a constant that the caller may keep and must not free.
const char* VirtualKeyName(UINT vk) {
    static constexpr const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    if (vk >= VK_0 && vk <= VK_9)
        return kDigits[vk - VK_0];
    for (const KeyName& k : kKeyNames) {
        if (k.vk == vk)
            return k.name;
    }
    return "";
}

} // namespace ui
