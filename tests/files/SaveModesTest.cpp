/*
 * Checks how two stored numbers, one for the fast save and one for the automatic save, turn into
 * the buttons of the save form and back. ButtonsForModes covers the first direction and
 * OnSaveModeClick the second. The fast mode is 0 for off, 1 for by time and 2 for by name. The
 * automatic mode is 0 for off, 1 and 2 for by time, 3 and 4 for by name, where 2 and 4 stand for
 * all tests.
 */
#include "files/SaveModes.h"

#include <gtest/gtest.h>

namespace {

using B = SaveModeButton;

// Each pair of opposite choices is filled from one flag, so a case cannot check both or neither.
// The last two arguments say which groups are enabled, which is separate from what is checked in
// them.
SaveModeButtons Buttons(bool fast, bool byName, bool autoSave, bool allTests, bool namingOn,
                        bool scopeOn) {
    SaveModeButtons b;
    b.fastSave = fast;
    b.byTime = !byName;
    b.byName = byName;
    b.autoSave = autoSave;
    b.byAutoTest = !allTests;
    b.byAllTest = allTests;
    b.namingEnabled = namingOn;
    b.scopeEnabled = scopeOn;
    return b;
}

// What the form shows for the stored modes when it opens; the automatic save's naming wins.
TEST(SaveModes, TheButtonsOfTheStoredModes) {
    struct Case {
        int32_t fast;
        int32_t automatic;
        SaveModeButtons shown;
    };
    // Naming is enabled while either save is on, the scope only while the automatic save is on.
    // The form has a single naming pair for both saves, so {1, 3} shows by name and {2, 1} shows
    // by time, each following the second number.
    const Case cases[] = {
        {0, 0, Buttons(false, false, false, false, false, false)},
        {1, 0, Buttons(true, false, false, false, true, false)},
        {2, 0, Buttons(true, true, false, false, true, false)},
        {0, 1, Buttons(false, false, true, false, true, true)},
        {0, 2, Buttons(false, false, true, true, true, true)},
        {0, 3, Buttons(false, true, true, false, true, true)},
        {0, 4, Buttons(false, true, true, true, true, true)},
        {1, 3, Buttons(true, true, true, false, true, true)}, // "By Name" shows
        {2, 1, Buttons(true, false, true, false, true, true)},
        {7, -1, Buttons(false, false, false, false, false, false)}, // out of range: off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fast << " " << c.automatic);
        EXPECT_EQ(ButtonsForModes({c.fast, c.automatic}), c.shown);
    }
}

// A click after the button's own check change: the modes it sets and the buttons it enables.
TEST(SaveModes, ClicksSetTheModes) {
    struct Case {
        const char* name;
        SaveModeButtons before; // the clicked button already toggled
        SaveModes modesBefore;
        B button;
        SaveModes modes;
        SaveModeButtons after;
    };
    // A naming click moves both modes but keeps the scope: By Name turns {1, 2} into {2, 4}. A
    // save that is off stays at 0. Greyed buttons keep their checks, so By All Test is still
    // checked after Auto Save goes off.
    const Case cases[] = {
        {"Fast Save on keeps the naming",
         Buttons(true, true, false, false, false, false),
         {0, 0},
         B::FastSave,
         {2, 0},
         Buttons(true, true, false, false, true, false)},
        {"Fast Save off greys the naming",
         Buttons(false, false, false, false, true, false),
         {1, 0},
         B::FastSave,
         {0, 0},
         Buttons(false, false, false, false, false, false)},
        {"Fast Save off with Auto Save on keeps the naming",
         Buttons(false, true, true, false, true, true),
         {2, 3},
         B::FastSave,
         {0, 3},
         Buttons(false, true, true, false, true, true)},
        {"By Name names both saves",
         Buttons(true, true, true, true, true, true),
         {1, 2},
         B::ByName,
         {2, 4},
         Buttons(true, true, true, true, true, true)},
        {"By Time names both saves",
         Buttons(true, false, true, false, true, true),
         {2, 3},
         B::ByTime,
         {1, 1},
         Buttons(true, false, true, false, true, true)},
        {"Auto Save on by name",
         Buttons(false, true, true, false, true, false),
         {0, 0},
         B::AutoSave,
         {0, 3},
         Buttons(false, true, true, false, true, true)},
        {"Auto Save off greys the scope and, alone, the naming",
         Buttons(false, false, false, true, true, true),
         {0, 2},
         B::AutoSave,
         {0, 0},
         Buttons(false, false, false, true, false, false)},
        {"By All Test",
         Buttons(false, false, true, true, true, true),
         {0, 1},
         B::ByAllTest,
         {0, 2},
         Buttons(false, false, true, true, true, true)},
        {"By Auto Test by name",
         Buttons(false, true, true, false, true, true),
         {0, 4},
         B::ByAutoTest,
         {0, 3},
         Buttons(false, true, true, false, true, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The click changes buttons and modes in place, so each case works on copies of its table
        // entry.
        SaveModeButtons b = c.before;
        SaveModes m = c.modesBefore;
        OnSaveModeClick(c.button, b, m);
        EXPECT_EQ(m, c.modes);
        EXPECT_EQ(b, c.after);
    }
}

} // namespace
