/*
 * Keeps the save form's mode buttons and the two stored modes, fast and automatic, in step in both
 * directions. The Show functions and ButtonsForModes turn stored modes into button states, and
 * OnSaveModeClick turns a click into new modes. Both saves share one naming pair, so the pair is
 * greyed only when neither save is on.
 */
#include "files/SaveModes.h"

namespace {

constexpr int32_t kFastOff = 0;
constexpr int32_t kFastByTime = 1;
constexpr int32_t kFastByName = 2;
constexpr int32_t kAutoByNameOffset = 2; // modes 3 and 4 are 1 and 2 by name

void Naming(SaveModeButtons& b, bool byName) {
    b.byTime = !byName;
    b.byName = byName;
}

void Scope(SaveModeButtons& b, bool allTests) {
    b.byAutoTest = !allTests;
    b.byAllTest = allTests;
}

// Neither save names its files any more: the naming pair goes grey, back on "By Time".
void ParkNaming(SaveModeButtons& b) {
    // Grey and reset go together here, while the click handlers only grey the pair and keep its
    // choice for the next time a save is switched on.
    b.namingEnabled = false;
    Naming(b, false);
}

bool IsAutoMode(int32_t mode) {
    return mode >= kAutoSaveByTimeAutoTests && mode <= kAutoSaveByNameAllTests;
}

// Reads b.fastSave as the state after the click. Switching on keeps an earlier naming choice and
// falls back to "By Time" if there is none.
void ClickFastSave(SaveModeButtons& b, SaveModes& m) {
    if (!b.fastSave) {
        m.fast = kFastOff;
        if (!b.autoSave) {
            b.namingEnabled = false;
        }
        return;
    }
    b.namingEnabled = true;
    if (!b.byTime && !b.byName) {
        b.byTime = true;
    }
    m.fast = b.byName ? kFastByName : kFastByTime;
}

void ClickAutoSave(SaveModeButtons& b, SaveModes& m) {
    if (!b.autoSave) {
        m.automatic = kAutoSaveOff;
        b.scopeEnabled = false;
        if (!b.fastSave) {
            b.namingEnabled = false;
        }
        return;
    }
    b.namingEnabled = true;
    b.scopeEnabled = true;
    if (!b.byAutoTest && !b.byAllTest) {
        b.byAutoTest = true;
    }
    // Scope picks the by-time mode and naming shifts it by 2: all tests by name is
    // kAutoSaveByTimeAllTests + 2.
    m.automatic = (b.byAutoTest ? kAutoSaveByTimeAutoTests : kAutoSaveByTimeAllTests) +
                  (b.byName ? kAutoByNameOffset : 0);
}

// One click renames both saves if both are on, and changes no mode if neither is.
void ClickNaming(SaveModeButtons& b, SaveModes& m, bool byName) {
    if (b.fastSave) {
        m.fast = byName ? kFastByName : kFastByTime;
    }
    if (b.autoSave) {
        m.automatic = (b.byAllTest ? kAutoSaveByTimeAllTests : kAutoSaveByTimeAutoTests) +
                      (byName ? kAutoByNameOffset : 0);
    }
}

// Does not test b.autoSave; it counts on the scope buttons being enabled only while automatic save
// is on.
void ClickScope(const SaveModeButtons& b, SaveModes& m, bool allTests) {
    m.automatic = (allTests ? kAutoSaveByTimeAllTests : kAutoSaveByTimeAutoTests) +
                  (b.byName ? kAutoByNameOffset : 0);
}

} // namespace

void ShowFastSaveMode(SaveModeButtons& b, int32_t fastMode, int32_t autoMode) {
    if (fastMode == kFastByTime || fastMode == kFastByName) {
        b.fastSave = true;
        b.namingEnabled = true;
        Naming(b, fastMode == kFastByName);
        return;
    }
    b.fastSave = false;
    // With automatic save on, the naming pair still belongs to it and is left alone.
    if (autoMode == kAutoSaveOff) {
        ParkNaming(b);
    }
}

void ShowAutoSaveMode(SaveModeButtons& b, int32_t autoMode, int32_t fastMode) {
    if (IsAutoMode(autoMode)) {
        b.autoSave = true;
        b.scopeEnabled = true;
        b.namingEnabled = true;
        Scope(b, autoMode == kAutoSaveByTimeAllTests || autoMode == kAutoSaveByNameAllTests);
        Naming(b, autoMode >= kAutoSaveByNameAutoTests);
        return;
    }
    b.autoSave = false;
    b.scopeEnabled = false;
    Scope(b, false);
    if (fastMode == kFastOff) {
        ParkNaming(b);
    }
}

SaveModeButtons ButtonsForModes(const SaveModes& modes) {
    SaveModeButtons b;
    ShowFastSaveMode(b, modes.fast, modes.automatic);
    // Runs second, so if the two modes disagree on naming, the automatic one decides what the pair
    // shows.
    ShowAutoSaveMode(b, modes.automatic, modes.fast);
    return b;
}

// The caller must pass `b` with the click already applied, since nothing here toggles a check box.
void OnSaveModeClick(SaveModeButton button, SaveModeButtons& b, SaveModes& m) {
    switch (button) {
    case SaveModeButton::FastSave:
        ClickFastSave(b, m);
        return;
    case SaveModeButton::AutoSave:
        ClickAutoSave(b, m);
        return;
    case SaveModeButton::ByTime:
    case SaveModeButton::ByName:
        ClickNaming(b, m, button == SaveModeButton::ByName);
        return;
    case SaveModeButton::ByAutoTest:
    case SaveModeButton::ByAllTest:
        ClickScope(b, m, button == SaveModeButton::ByAllTest);
        return;
    }
}
