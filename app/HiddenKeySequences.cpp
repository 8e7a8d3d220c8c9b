/*
 * Recognises secret key sequences in the stream of key presses. Feed keeps one match counter per
 * sequence and advances them all side by side, so a key may count towards several at once. The
 * first sequence completed is returned and clears every counter, as does too long a pause between
 * two keys.
 */
#include "app/HiddenKeySequences.h"

#include "platform/ui/VirtualKeys.h"

namespace {

using Keys = std::array<ui::UINT, kHiddenSequenceLength>;
using ui::kKeyDown, ui::kKeyLeft, ui::kKeyMarker, ui::kKeyRight, ui::kKeySetup, ui::kKeyUp;

constexpr Keys kEngineering = {kKeyUp,    kKeyUp,   kKeyDown,  kKeyDown,   kKeyLeft,
                               kKeyRight, kKeyLeft, kKeyRight, kKeyMarker, kKeyMarker};
constexpr Keys kDiskUpdater = {kKeyMarker, kKeyUp,     kKeyMarker, kKeyDown,  kKeyMarker,
                               kKeyLeft,   kKeyMarker, kKeyRight,  kKeySetup, kKeySetup};
constexpr Keys kCloseProgram = {kKeySetup, kKeyMarker, kKeySetup, kKeyMarker, kKeyDown,
                                kKeyDown,  kKeyUp,     kKeyUp,    kKeyLeft,   kKeyLeft};

constexpr std::array<HiddenSequence, 3> kSequences = {
    HiddenSequence::EngineeringMode, HiddenSequence::DiskUpdater, HiddenSequence::CloseProgram};

} // namespace

std::span<const ui::UINT, kHiddenSequenceLength> HiddenSequenceKeys(HiddenSequence sequence) {
    switch (sequence) {
    case HiddenSequence::DiskUpdater:
        return kDiskUpdater;
    case HiddenSequence::CloseProgram:
        return kCloseProgram;
    default:
        return kEngineering;
    }
}

HiddenSequence HiddenKeySequences::Feed(ui::UINT key, uint32_t nowMs) {
    // Unsigned subtraction gives the right gap even when the millisecond clock wraps: from
    // 0xFFFFFFF0 to 0x10 it yields 32.
    if (nowMs - lastKeyMs_ > kMaxKeyGapMs) {
        matched_.fill(0);
    }
    lastKeyMs_ = nowMs;
    for (size_t i = 0; i < kSequences.size(); ++i) {
        std::span<const ui::UINT, kHiddenSequenceLength> keys = HiddenSequenceKeys(kSequences[i]);
        int& matched = matched_[i];
        // The counter is always below the sequence length here, because a completed match resets
        // it at once.
        if (keys[matched] == key) {
            ++matched;
        } else {
            // A wrong key starts the try over; it may itself open the next one.
            matched = keys[0] == key ? 1 : 0;
        }
        if (matched == kHiddenSequenceLength) {
            Reset();
            return kSequences[i];
        }
    }
    return HiddenSequence::None;
}

void HiddenKeySequences::Reset() {
    matched_.fill(0);
}
