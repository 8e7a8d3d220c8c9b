#include "app/HiddenKeySequences.h"

#include "platform/ui/VirtualKeys.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

constexpr HiddenSequence kAll[] = {HiddenSequence::EngineeringMode, HiddenSequence::DiskUpdater,
                                   HiddenSequence::CloseProgram};

HiddenSequence Type(HiddenKeySequences& detector, const std::vector<ui::UINT>& keys,
                    uint32_t startMs = 10000, uint32_t gapMs = 300) {
    HiddenSequence last = HiddenSequence::None;
    uint32_t now = startMs;
    for (ui::UINT key : keys) {
        last = detector.Feed(key, now);
        now += gapMs;
    }
    return last;
}

std::vector<ui::UINT> KeysOf(HiddenSequence s) {
    auto keys = HiddenSequenceKeys(s);
    return {keys.begin(), keys.end()};
}

} // namespace

TEST(HiddenKeySequences, EachSequenceFiresOnItsLastKeyOnly) {
    for (HiddenSequence s : kAll) {
        HiddenKeySequences detector;
        std::vector<ui::UINT> keys = KeysOf(s);
        EXPECT_EQ(Type(detector, std::vector<ui::UINT>(keys.begin(), keys.end() - 1)),
                  HiddenSequence::None);
        EXPECT_EQ(detector.Feed(keys.back(), 10000 + 300 * 9), s);
        // Done: typing the last key again does not fire a second time.
        EXPECT_EQ(detector.Feed(keys.back(), 10000 + 300 * 10), HiddenSequence::None);
    }
}

// The sequences use only keys without a meaning on the device information page, and differ
// from each other in their first keys, so no sequence is a prefix of another.
TEST(HiddenKeySequences, UseOnlyKeysWithoutAMeaningThereAndAreDistinct) {
    const std::set<ui::UINT> quiet = {ui::kKeyUp,    ui::kKeyDown,   ui::kKeyLeft,
                                      ui::kKeyRight, ui::kKeyMarker, ui::kKeySetup};
    std::set<std::vector<ui::UINT>> distinct;
    for (HiddenSequence s : kAll) {
        for (ui::UINT key : KeysOf(s)) {
            EXPECT_TRUE(quiet.count(key)) << ui::VirtualKeyName(key);
        }
        distinct.insert(KeysOf(s));
    }
    EXPECT_EQ(distinct.size(), 3u);
}

TEST(HiddenKeySequences, AWrongKeyOrAPauseStartsOver) {
    const std::vector<ui::UINT> keys = KeysOf(HiddenSequence::EngineeringMode);
    {
        HiddenKeySequences detector;
        std::vector<ui::UINT> typed(keys.begin(), keys.begin() + 5);
        typed.push_back(ui::kKeySoft1); // a stray key in the middle
        typed.insert(typed.end(), keys.begin() + 5, keys.end());
        EXPECT_EQ(Type(detector, typed), HiddenSequence::None);
        // The whole sequence typed again afterwards counts.
        EXPECT_EQ(Type(detector, keys, 20000), HiddenSequence::EngineeringMode);
    }
    {
        HiddenKeySequences detector;
        Type(detector, std::vector<ui::UINT>(keys.begin(), keys.end() - 1));
        // The last key after more than the allowed pause.
        EXPECT_EQ(detector.Feed(keys.back(), 10000 + 300 * 8 + kMaxKeyGapMs + 1),
                  HiddenSequence::None);
    }
    {
        HiddenKeySequences detector;
        EXPECT_EQ(Type(detector, keys, 10000, kMaxKeyGapMs), HiddenSequence::EngineeringMode);
    }
}
