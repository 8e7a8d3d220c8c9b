/*
 * Paints the map view out of the global EventTable at CurrentSlot. DrawEventMap computes the strip
 * layout, then draws the fibre marks, the joining line and the texts; DrawIconStrip adds the
 * paging arrows and the icon bitmaps. The layout is written back into the EventMapState
 * (FirstIconEvent, IconFirstX, IconStep), and both the icons here and the page's tap handling read
 * it from there, so DrawEventMap has to run before icons are placed for a changed event list.
 */
#include "platform/ce/Format.h"
#include "platform/gfx/Resources.h"
#include "settings/TestParameters.h"
#include "views/EventMapArtwork.h"
#include "views/EventMapPainter.h"
#include "views/TraceTexts.h"
#include "views/ViewText.h"

#include <algorithm>

// The map view: the fibre bar with the distance marks of the shown events, and the strip of at
// most four event icons with their verdicts, numbers, distances, section lengths and splitter
// ratios.

namespace {

using gfx::RGB;

constexpr gfx::COLORREF kWhite = RGB(255, 255, 255);
constexpr gfx::COLORREF kLabelColour = RGB(245, 232, 40);
constexpr gfx::COLORREF kMarkFill = RGB(121, 190, 136);
constexpr gfx::COLORREF kLineFill = RGB(213, 213, 213);

constexpr int kLargeText = 16;
constexpr int kSmallText = 14;
constexpr int kTextWeight = 450;

// Vertical offsets from kIconCentreY, a fixed y of 243 that does not move with the strip's
// rectangle. The distance text is placed at 278, the section length at 220, the verdict at 204 and
// the ratio at 187; for the selected event the last two go up by kSelectedRaise to 194 and 177.
constexpr int kBelowIcon = 35;
constexpr int kVerdictAbove = 39;
constexpr int kSectionAbove = 23;
constexpr int kRatioAbove = 56;
constexpr int kSelectedRaise = 10;
constexpr int kSectionShift = 5;
constexpr int kLineAbove = 6;
constexpr int kLineBelow = 7;
constexpr int kNoPreviousRatio = 1;
constexpr int kLabelGap = 4;

const char* VerdictWord(int verdict) {
    switch (verdict) {
    case kVerdictPass:
        return "Pass";
    case kVerdictFail:
        return "Fail";
    default:
        return "Unknow";
    }
}

// Font, colour and background mode stay set on the DC, so each change of size or colour between
// texts needs another call. The transparent mode keeps a text from painting a box over the fill
// beneath it.
void UseFont(gfx::DC& dc, int height, gfx::COLORREF colour) {
    dc.SelectFont(gfx::Font(kLatinFace, height, kTextWeight));
    dc.SetTextColor(colour);
    dc.SetBkMode(gfx::TRANSPARENT);
}

// Gives an empty text for a code outside WavelengthTable, such as -1. A wavelength under 1000 gets
// a leading space so that it has as many characters as a four-digit one: " 850nm" and "1310nm".
std::string WavelengthLabel(int code) {
    if (code < 0 || code >= kWavelengthCodeCount) {
        return {};
    }
    const int nm = WavelengthTable[code];
    return ce::Format(nm < 1000 ? " %dnm" : "%dnm", nm);
}

int PlaceX(const EventMapState& s, int place) {
    return s.IconFirstX + place * s.IconStep;
}

// The first event of the strip, kept inside the slot's events.
int FirstShownEvent(const EventMapState& s, int count) {
    // With fewer than four events the upper bound below would be negative, and std::clamp needs
    // its bounds in order.
    if (count <= 3) {
        return 0;
    }
    // The last page stays full: with 6 events a stored start of 5 becomes 2, which shows events 2
    // to 5.
    return std::clamp(s.FirstIconEvent, 0, count - kIconPlaces);
}

void DrawFibreMarks(gfx::DC& dc, const EventMapState& s, const EventMapScene& scene,
                    const EventMapRects& r, int count, int first) {
    const gfx::Rect& f = r.fibreBar;
    // The ends of the scale lie inside the start and end marks filled below. On a bar from 14 to
    // 614 they are 46 and 610, so an event at 5 km of 20 km has the share 0.25 and x = 46 + 141 =
    // 187.
    const int startX = f.left + 32;
    const int endX = f.right - 4;
    const bool lastPage = first + kIconPlaces >= count;
    if (first == 0) {
        dc.FillSolidRect(gfx::Rect(f.left + 29, f.top + 8, f.left + 36, f.top + 17), kMarkFill);
    }
    if (count > 0 && lastPage) {
        dc.FillSolidRect(gfx::Rect(f.right - 7, f.top + 8, f.right, f.top + 17), kMarkFill);
    }
    if (count == 0) {
        return;
    }
    const EventTableData& t = EventTable;
    const int slot = s.CurrentSlot;
    const double length = t.EventDistance[slot][count - 1];
    UseFont(dc, kSmallText, kWhite);
    // Close events would print over each other: from the end backwards, a number that would
    // run into the one after it is left out, so the fibre's end keeps its length.
    int nextLabelLeft = f.right + 1;
    const int shown = std::min(count, first + kIconPlaces);
    for (int e = shown - 1; e >= first; --e) {
        const double km = t.EventDistance[slot][e];
        // If the last event lies at distance 0 there is nothing to divide by, and the events are
        // spread evenly by number: the first of four gets 0.25.
        const double share =
            length > 0.0 ? std::clamp(km / length, 0.0, 1.0) : static_cast<double>(e + 1) / count;
        const int x = startX + static_cast<int>(share * (endX - startX));
        dc.FillSolidRect(gfx::Rect(x - 2, f.top + 8, x + 2, f.top + 17), kMarkFill);
        const std::string text =
            ce::Format("%.4f%s", KmInUnit(km, scene.distanceUnit), UnitName(scene.distanceUnit));
        const int width = dc.GetTextExtent(text).cx;
        const int left = std::clamp(x - width / 2, f.left, f.right - width);
        if (left + width + kLabelGap <= nextLabelLeft) {
            dc.TextOut(left, f.top + 28, text);
            nextLabelLeft = left;
        }
    }
}

void DrawStripLabels(gfx::DC& dc, const EventMapState& s, const EventMapScene& scene,
                     const EventMapRects& r, int count, int first) {
    const EventTableData& t = EventTable;
    const int slot = s.CurrentSlot;
    const uint16_t unit = scene.distanceUnit;
    UseFont(dc, kSmallText, kLabelColour);
    dc.TextOut(r.iconStrip.left + 6, r.iconStrip.top + 4,
               WavelengthLabel(s.Slots[slot].WavelengthCode));
    int previousRatio = kNoPreviousRatio;
    const int shown = std::min(count, first + kIconPlaces);
    for (int e = first; e < shown; ++e) {
        const int place = e - first;
        const int x = PlaceX(s, place);
        const bool selected = e == s.SelectedEvent;
        const int raise = selected ? kSelectedRaise : 0;
        UseFont(dc, kLargeText, kWhite);
        DrawCentredText(dc,
                        ce::Format("%d : %.4f %s", e + 1, KmInUnit(t.EventDistance[slot][e], unit),
                                   UnitName(unit)),
                        x, kIconCentreY + kBelowIcon);
        DrawCentredText(dc, e == count - 1 ? "End" : VerdictWord(s.Verdict(e)), x,
                        kIconCentreY - kVerdictAbove - raise);
        UseFont(dc, kSmallText, kWhite);
        if (place >= 1) {
            // Half way between this centre and the one before it: with IconFirstX 103 and IconStep
            // 129, place 2 gives 64 + 129 + 103 = 296. The two shifts move the text 5 pixels away
            // from whichever neighbour is selected.
            int mid = s.IconStep / 2 + s.IconStep * (place - 1) + s.IconFirstX;
            mid += e - 1 == s.SelectedEvent ? kSectionShift : 0;
            mid -= selected ? kSectionShift : 0;
            const double section = t.EventDistance[slot][e] - t.EventDistance[slot][e - 1];
            DrawCentredText(dc, ce::Format("%.4f", KmInUnit(section, unit)), mid,
                            kIconCentreY - kSectionAbove);
        }
        if (s.Category(e) == kCategorySplitter) {
            const int ratio = SplitterRatio(t.EventLoss[slot][e]);
            // A ratio of 0 means a loss beyond the table, so the last ratio found on this strip is
            // used again: losses of 9.2 and then 25 dB both print 1 : 8.
            previousRatio = ratio != 0 ? ratio : previousRatio;
            UseFont(dc, kSmallText, kLabelColour);
            DrawCentredText(dc, ce::Format("1 : %d", previousRatio), x,
                            kIconCentreY - kRatioAbove - raise);
        }
    }
}

} // namespace

void EventMapPainter::DrawEventMap(gfx::DC& dc, EventMapState& s, const EventMapScene& scene,
                                   const EventMapRects& r) const {
    const int count = s.ShownEventCount();
    const int first = FirstShownEvent(s, count);
    // The clamped start goes back into the state because DrawEventIcon and the page's taps count
    // their places from it.
    s.FirstIconEvent = first;
    const IconStripGeometry g = ComputeIconStrip(r.iconStrip.left, r.iconStrip.right, count, first);
    s.IconLineStart = g.lineStart;
    s.IconLineEnd = g.lineEnd;
    s.IconFirstX = g.firstX;
    s.IconStep = g.step;
    DrawFibreMarks(dc, s, scene, r, count, first);
    if (g.lineStart < g.lineEnd) {
        dc.FillSolidRect(
            gfx::Rect(g.lineStart, kIconCentreY - kLineAbove, g.lineEnd, kIconCentreY + kLineBelow),
            kLineFill);
    }
    if (count > 0) {
        DrawStripLabels(dc, s, scene, r, count, first);
    }
}

void EventMapPainter::DrawIconStrip(gfx::DC& dc, EventMapState& s, const EventMapScene&,
                                    const EventMapRects&) const {
    if (s.MapMode == kTraceView) {
        return;
    }
    const int count = s.ShownEventCount();
    const gfx::Resources& table = gfx::Resources::Instance();
    if (count > kIconPlaces) {
        for (const auto& [id, y] : {std::pair{kStripBackBitmap, kStripBackArrowY},
                                    std::pair{kStripForwardBitmap, kStripForwardArrowY}}) {
            if (const gfx::Bitmap* b = table.Find(id)) {
                dc.BitBlt(kStripArrowX, y, b->Width(), b->Height(), *b, 0, 0);
            }
        }
    }
    if (count <= 3) {
        s.FirstIconEvent = 0;
    }
    // The range may run past the last event; DrawEventIcon drops those numbers itself.
    for (int e = s.FirstIconEvent; e < s.FirstIconEvent + kIconPlaces; ++e) {
        DrawEventIcon(dc, s, e);
    }
}

void EventMapPainter::DrawEventIcon(gfx::DC& dc, const EventMapState& s, int event) const {
    if (event < s.FirstIconEvent || event >= s.FirstIconEvent + kIconPlaces ||
        event >= s.ShownEventCount()) {
        return;
    }
    const int id = EventIconBitmap(event == s.SelectedEvent, s.Category(event), s.Verdict(event));
    const gfx::Bitmap* b = gfx::Resources::Instance().Find(id);
    if (b == nullptr) {
        return;
    }
    // Half of each bitmap's own size is taken off, so icons of different sizes keep the same
    // centre.
    const int x = PlaceX(s, event - s.FirstIconEvent) - b->Width() / 2;
    const int y = kIconCentreY - b->Height() / 2;
    dc.TransparentBlt(x, y, b->Width(), b->Height(), *b, 0, 0, b->Width(), b->Height(),
                      kEventMapArtworkMask);
}
