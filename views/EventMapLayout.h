#pragma once

#include "platform/gfx/Geometry.h"

// Where the event map draws, recomputed from its client rectangle at every paint, and the
// geometry of its icon strip.

struct EventMapRects {
    gfx::Rect client;
    gfx::Rect mapBand;   // test conditions: a 42-pixel header and one row per wavelength
    gfx::Rect fibreBar;  // map view: the fibre with its distance marks
    gfx::Rect iconStrip; // map view: up to four event icons
    gfx::Rect graph;     // trace view: the 512-column trace graph
    gfx::Rect table;     // the five-row event table, or the progress of a running test
};

inline constexpr int kMapBandHeader = 42;
inline constexpr int kMapBandRows = 4;
inline constexpr int kTableHeader = 38;
inline constexpr int kTableRows = 5;
inline constexpr int kTableScrollWidth = 24;
inline constexpr int kTableColumns = 7;
inline constexpr int kIconCentreY = 243;
inline constexpr int kIconPlaces = 4;
inline constexpr int kIconTapHalfWidth = 32;
inline constexpr int kPagingColumnWidth = 32;
inline constexpr int kPagingZoneHeight = 36;

constexpr EventMapRects ComputeEventMapRects(const gfx::Rect& c) {
    EventMapRects r;
    r.client = c;
    r.mapBand = gfx::Rect(c.left + 14, c.top + 4, c.right - 14, c.top + 122);
    r.fibreBar = gfx::Rect(c.left + 14, c.top + 123, c.right - 14, c.top + 170);
    r.iconStrip = gfx::Rect(c.left + 14, c.top + 172, c.right - 14, c.bottom - 144);
    r.graph = gfx::Rect(c.left + 14, c.top + 128, c.right - 14, c.bottom - 144);
    r.table = gfx::Rect(c.left + 14, c.bottom - 140, c.right - 14, c.bottom - 4);
    return r;
}

constexpr int MapBandRowHeight(const gfx::Rect& band) {
    return (band.Height() - kMapBandHeader) / kMapBandRows;
}

constexpr int TableRowHeight(const gfx::Rect& table) {
    return (table.Height() - kTableHeader) / kTableRows;
}

// The joining line and the icon places of the strip for `count` events with `first` in the
// first place; all 0 when there is nothing to show.
struct IconStripGeometry {
    int lineStart = 0;
    int lineEnd = 0;
    int firstX = 0; // centre of place 0
    int step = 0;   // between place centres
};
IconStripGeometry ComputeIconStrip(int left, int right, int count, int first);

// The split ratio 1 : n a splitter's loss stands for; 0 when the loss is beyond the table (the
// caller repeats the ratio of the previous splitter then).
int SplitterRatio(float lossDb);

// The icon bitmap of an event: by selection, category and verdict.
int EventIconBitmap(bool selected, int category, int verdict);

// Strip paging: the first event of the previous or next page of four, and the first table row
// that follows it (the table shows five rows and stays inside the events).
int PreviousIconPage(int firstIcon);
int NextIconPage(int firstIcon, int count);
int ClampFirstRow(int firstRow, int count);
