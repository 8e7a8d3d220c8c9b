#pragma once

#include "platform/ui/Types.h"

#include <array>
#include <cstdint>
#include <span>

// The factory's key sequences on the device information page. Each is ten released keys of
// the direction, marker and setup keys, which do nothing on that page, so a user cannot set one
// off by working the page; a wrong key or a pause longer than kMaxKeyGapMs starts over.
enum class HiddenSequence {
    None,
    EngineeringMode, // up up down down left right left right marker marker
    DiskUpdater,     // marker up marker down marker left marker right setup setup
    CloseProgram,    // setup marker setup marker down down up up left left
};

inline constexpr int kHiddenSequenceLength = 10;
inline constexpr uint32_t kMaxKeyGapMs = 2000;

std::span<const ui::UINT, kHiddenSequenceLength> HiddenSequenceKeys(HiddenSequence sequence);

class HiddenKeySequences {
public:
    // A released key at `nowMs`; the sequence it completes, else None.
    HiddenSequence Feed(ui::UINT key, uint32_t nowMs);
    void Reset();

private:
    static constexpr size_t kSequenceCount = 3;
    std::array<int, kSequenceCount> matched_{};
    uint32_t lastKeyMs_ = 0;
};
