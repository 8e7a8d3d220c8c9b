/*
 * Pure arithmetic and lookup tables behind the event map: where the strip's line and icons go,
 * which bitmap and split ratio an event gets, and how far the strip and the table may scroll.
 * Nothing here keeps state, so the painter and the page can call it at any time.
 */
#include "views/EventMapLayout.h"

#include "views/EventMapVerdicts.h"

#include <algorithm>
#include <array>

namespace {

struct RatioStep {
    float lossBelow;
    int ratio;
};
// The limits must rise, because SplitterRatio takes the first one above the loss. A loss equal to
// a limit belongs to the next step: 5.0 gives 4, and 23.0 gives 0.
constexpr RatioStep kRatioSteps[] = {{5.0f, 2},   {8.0f, 4},   {11.0f, 8},  {14.0f, 16},
                                     {17.0f, 32}, {20.0f, 64}, {23.0f, 128}};

// Icon bitmaps by category and verdict (unknown, pass, fail): selected, then not selected.
struct IconPair {
    int selected;
    int plain;
};
constexpr std::array<std::array<IconPair, 3>, kMapCategoryCount> kIcons = {{
    {{{345, 333}, {344, 332}, {343, 331}}}, // reflective
    {{{350, 336}, {347, 335}, {346, 334}}}, // splice
    {{{327, 339}, {337, 348}, {338, 349}}}, // splitter
    {{{342, 330}, {341, 329}, {340, 328}}}, // fibre end
    {{{384, 379}, {382, 383}, {380, 381}}}, // macro-bend
}};
constexpr int kIconOtherwise = 350;

int VerdictColumn(int verdict) {
    switch (verdict) {
    case kVerdictUnknown:
        return 0;
    case kVerdictPass:
        return 1;
    case kVerdictFail:
        return 2;
    default:
        return -1;
    }
}

} // namespace

IconStripGeometry ComputeIconStrip(int left, int right, int count, int first) {
    const int h = (right - left) / 2;
    if (first + kIconPlaces < count) {
        return {left + 46, left + h + 218, left + 88 + (h + 88) % 3, (h + 88) / 3};
    }
    // The remainder of the division goes into the first centre, so the fourth one is exactly at
    // left + h + 176. For a strip from 14 to 614, h is 300, the step 129, the first centre 103 and
    // the fourth 490. The line ends there on the last page and runs 42 pixels further when more
    // events follow.
    if (first + kIconPlaces == count) {
        return {left + 46, left + h + 176, left + 88 + (h + 88) % 3, (h + 88) / 3};
    }
    switch (count) {
    case 3: {
        const int m = (h + 40) / 3 + 10;
        return {left + 60, left + h + 100, left + h - 2 * m + 100, m};
    }
    case 2: {
        const int m = (h - 30) / 2 + 20;
        return {left + 80, left + h + 50, left + h - m + 50, m};
    }
    case 1:
        return {left + 100, left + h, left + h, 0};
    default:
        return {};
    }
}

int SplitterRatio(float lossDb) {
    for (const RatioStep& s : kRatioSteps) {
        if (lossDb < s.lossBelow) {
            return s.ratio;
        }
    }
    return 0;
}

int EventIconBitmap(bool selected, int category, int verdict) {
    const int column = VerdictColumn(verdict);
    if (category < 0 || category >= kMapCategoryCount || column < 0) {
        return kIconOtherwise;
    }
    const IconPair& pair = kIcons[category][column];
    return selected ? pair.selected : pair.plain;
}

int PreviousIconPage(int firstIcon) {
    return std::max(firstIcon - kIconPlaces, 0);
}

int NextIconPage(int firstIcon, int count) {
    if (firstIcon + kIconPlaces >= count) {
        return firstIcon;
    }
    // A short last page is filled up from the one before: from 0 with 6 events the next start is
    // 2, not 4.
    return std::min(firstIcon + kIconPlaces, count - kIconPlaces);
}

int ClampFirstRow(int firstRow, int count) {
    return std::max(std::min(firstRow, count - kTableRows), 0);
}
