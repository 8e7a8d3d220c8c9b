#pragma once

#include <cstdint>

// The save form's mode buttons: "Fast Save" (one-key saving) and "Auto Save" (saving after a
// test), the naming pair "By Time" / "By Name" they share, and the scope pair "By Auto Test"
// / "By All Test" of the automatic save. The rules between the buttons and `FastSaveMode` /
// `AutoSaveMode` are kept here, free of windows; the form shows the result.

inline constexpr int32_t kAutoSaveOff = 0;
inline constexpr int32_t kAutoSaveByTimeAutoTests = 1;
inline constexpr int32_t kAutoSaveByTimeAllTests = 2;
inline constexpr int32_t kAutoSaveByNameAutoTests = 3;
inline constexpr int32_t kAutoSaveByNameAllTests = 4;

struct SaveModeButtons {
    bool fastSave = false;      // check box 1152
    bool byTime = true;         // radio 1255
    bool byName = false;        // radio 1256
    bool autoSave = false;      // check box 1153
    bool byAutoTest = true;     // radio 1258
    bool byAllTest = false;     // radio 1257
    bool namingEnabled = false; // 1255 and 1256
    bool scopeEnabled = false;  // 1258 and 1257

    bool operator==(const SaveModeButtons&) const = default;
};

struct SaveModes {
    int32_t fast = 0;
    int32_t automatic = 0;

    bool operator==(const SaveModes&) const = default;
};

enum class SaveModeButton : uint8_t { FastSave, ByTime, ByName, AutoSave, ByAutoTest, ByAllTest };

// The buttons for a stored mode, as the form shows them when it opens: the fast-save mode
// first, then the automatic one, whose naming wins where the two differ.
void ShowFastSaveMode(SaveModeButtons& buttons, int32_t fastMode, int32_t autoMode);
void ShowAutoSaveMode(SaveModeButtons& buttons, int32_t autoMode, int32_t fastMode);
SaveModeButtons ButtonsForModes(const SaveModes& modes);

// A click on a mode button, after the button's own check change (a check box toggled, a radio
// checked and its partner unchecked): the buttons it enables or checks and the modes it sets.
void OnSaveModeClick(SaveModeButton button, SaveModeButtons& buttons, SaveModes& modes);
