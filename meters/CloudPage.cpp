/*
 * Paints a fixed page in three passes: coloured areas, calendar lines, then texts. Each paint
 * derives the rectangles afresh from the client area through LayoutFor and hands them to the
 * passes, so no geometry is kept between paints. Captions builds the text list for one language
 * without drawing, and DrawTexts puts that list on the screen. The passes share their row and
 * column arithmetic by repeating it, so a changed formula must be changed in both places.
 */
#include "meters/CloudPage.h"

#include "app/Globals.h"
#include "meters/MeterArtwork.h"
#include "platform/gfx/FittingFont.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Styles.h"

#include <array>

namespace {

using gfx::RGB;
using ui::Rect;

constexpr gfx::COLORREF kTitleBand = RGB(51, 176, 230);
constexpr gfx::COLORREF kTitleBox = RGB(235, 173, 52);
constexpr gfx::COLORREF kBottomBand = RGB(34, 150, 149);
constexpr gfx::COLORREF kFilterBlock = RGB(103, 49, 143);
constexpr gfx::COLORREF kBlack = RGB(0, 0, 0);
constexpr gfx::COLORREF kGreen = RGB(1, 127, 64);
constexpr gfx::COLORREF kWhite = RGB(255, 255, 255);
constexpr gfx::COLORREF kHeaderGrey = RGB(150, 150, 150);
constexpr gfx::COLORREF kGridGrey = RGB(100, 100, 100);
constexpr gfx::COLORREF kTodayRed = RGB(213, 13, 26);

constexpr int kBandHeight = 36;
constexpr int kLeftWidth = 200;
constexpr int kFilterHeight = 90;
constexpr int kFilterIconSize = 14;
// The icon, filter text and title x positions are used as they stand, not added to the client's
// left edge, so they fit a client area that starts at x = 0.
constexpr int kFilterIconX = 20;
constexpr int kFilterTextX = 50;
constexpr int kFilterTopGap = 7;
constexpr int kTabHeight = 34;
constexpr int kHeaderHeight = 30;
// Eight lines bound seven columns and seven rows; the top row takes the weekday names.
constexpr int kCalendarLines = 8;
constexpr int kTitleTextX = 16;

// DT_VCENTER takes effect only together with DT_SINGLELINE, so the two flags stay paired.
constexpr unsigned kCentred = gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE;
constexpr unsigned kLeftCentred = gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE;

// Captions places the entries by index, so both language tables must keep the same order, with
// Sunday as the first weekday.
struct Texts {
    const char* title;
    std::array<const char*, 3> filters;
    const char* today;
    std::array<const char*, 7> weekdays;
    const char* find;
    std::array<const char*, 3> tabs;
    std::array<const char*, 4> header;
};
const Texts kChinese = {"设备连接",
                        {"全部", "按月份", "按日期"},
                        "今天",
                        {"日", "一", "二", "三", "四", "五", "六"},
                        "查 看",
                        {"全部", "已上传", "未上传"},
                        {"No", "文件名", "时间", "上传状态"}};
const Texts kEnglish = {"Device Connect",
                        {"By All", "By month", "By day"},
                        "Today",
                        {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
                        "Find",
                        {"All", "Already UpLoad", "Not UpLoad"},
                        {"No", "FileName", "DateTime", "UpLoad"}};

void Fill(gfx::DC& dc, const Rect& r, gfx::COLORREF colour) {
    dc.FillSolidRect(r, colour);
}

// Draws with the pen selected at the time, so the caller selects one first; the same holds for
// VLine.
void HLine(gfx::DC& dc, int x0, int x1, int y) {
    dc.MoveTo(x0, y);
    dc.LineTo(x1, y);
}

void VLine(gfx::DC& dc, int x, int y0, int y1) {
    dc.MoveTo(x, y0);
    dc.LineTo(x, y1);
}

// The third of a row: 0, 1 or 2.
Rect Third(const Rect& row, int k) {
    // Multiplying before dividing makes neighbouring cells share an edge and the last one end
    // exactly at the row's right: a width of 440 gives edges 0, 146, 293 and 440.
    const int w = row.Width();
    return Rect(row.left + k * w / 3, row.top, row.left + (k + 1) * w / 3, row.bottom);
}

} // namespace

// The bottom band's colour stands for the page where nothing else is painted.
CloudPage::CloudPage(ui::Window* parent)
    : InstrumentPage(ui::DialogTemplate{kFullPageRect, ui::WS_CHILD, {}}, parent, kBottomBand) {}

// Parts are placed from earlier ones, so the order of the assignments matters: the calendar needs
// dateAll and findButton first. For a client of 640 by 480 the filter block spans y 36 to 126, the
// date row ends at 156, the Find button starts at 404 and the calendar fills 156 to 394.
CloudPage::Layout CloudPage::LayoutFor(const Rect& c) {
    Layout l;
    l.titleBand = Rect(c.left, c.top, c.right, c.top + kBandHeight);
    l.bottomBand = Rect(c.left, c.bottom - kBandHeight, c.right, c.bottom);
    l.leftPanel = Rect(c.left, l.titleBand.bottom, c.left + kLeftWidth, l.bottomBand.top);
    l.rightPanel = Rect(l.leftPanel.right, l.titleBand.bottom, c.right, l.bottomBand.top);
    l.titleBox = Rect(c.right - 70, c.top + 9, c.right - 16, c.top + 27);
    l.filterBlock =
        Rect(l.leftPanel.left, l.leftPanel.top, l.leftPanel.right, l.leftPanel.top + kFilterHeight);
    const int dateTop = l.filterBlock.bottom;
    l.dateAll = Rect(c.left, dateTop, c.left + 80, dateTop + 30);
    l.dateMonth = Rect(c.left + 80, dateTop, c.left + 160, dateTop + 30);
    l.dateToday = Rect(c.left + 160, dateTop + 8, c.left + 200, dateTop + 30);
    l.findButton = Rect(c.left + 2, l.bottomBand.top - 40, c.left + 198, l.bottomBand.top - 4);
    l.calendar = Rect(c.left, l.dateAll.bottom, c.left + kLeftWidth, l.findButton.top - 10);
    l.tabRow = Rect(l.rightPanel.left, l.rightPanel.top, l.rightPanel.right,
                    l.rightPanel.top + kTabHeight);
    l.listHeader = Rect(l.rightPanel.left, l.tabRow.bottom, l.rightPanel.right,
                        l.tabRow.bottom + kHeaderHeight);
    return l;
}

void CloudPage::DrawPage(gfx::DC& dc) {
    const Layout l = LayoutFor(GetClientRect());
    DrawBackground(dc, l);
    DrawCalendarGrid(dc, l);
    DrawTexts(dc, l);
}

// Larger areas go first because the smaller ones lie on top: filling the left panel after the
// filter block or the Find button would erase them.
void CloudPage::DrawBackground(gfx::DC& dc, const Layout& l) const {
    Fill(dc, l.titleBand, kTitleBand);
    Fill(dc, l.titleBox, kTitleBox);
    Fill(dc, l.bottomBand, kBottomBand);
    Fill(dc, l.leftPanel, kBlack);
    Fill(dc, l.filterBlock, kFilterBlock);
    Fill(dc, l.findButton, kGreen);
    dc.FrameRect(l.findButton, gfx::Brush(kWhite));
    // A second frame, one pixel further in, thickens the button's border.
    dc.FrameRect(Rect(l.findButton.left + 1, l.findButton.top + 1, l.findButton.right - 1,
                      l.findButton.bottom - 1),
                 gfx::Brush(kWhite));
    Fill(dc, l.rightPanel, kWhite);
    Fill(dc, l.tabRow, kGreen);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kWhite));
    const Rect& t = l.tabRow;
    HLine(dc, t.left, t.right, t.top);
    // The bottom edge lies just outside the rectangle, hence the - 1 to keep the line on the row.
    HLine(dc, t.left, t.right, t.bottom - 1);
    // These x positions match the edges that Third gives the tab captions.
    VLine(dc, t.left + t.Width() / 3, t.top, t.bottom);
    VLine(dc, t.left + 2 * t.Width() / 3, t.top, t.bottom);
    Fill(dc, l.listHeader, kHeaderGrey);
    // Without the bitmap the page is still painted, just with no filter icons.
    if (const gfx::Bitmap* icon = gfx::Resources::Instance().Find(kBitmapCloudFilter)) {
        // The row pitch is (90 - 14) / 3 = 25, so the rows start 7, 32 and 57 below the block's
        // top. Captions repeats this formula to keep each text level with its icon.
        const int row = (kFilterHeight - kFilterIconSize) / 3;
        for (int k = 0; k < 3; ++k) {
            const int top = l.filterBlock.top + kFilterTopGap + k * row;
            dc.BitBlt(kFilterIconX, top + (row - icon->Height()) / 2, icon->Width(), icon->Height(),
                      *icon, 0, 0);
        }
    }
}

void CloudPage::DrawCalendarGrid(gfx::DC& dc, const Layout& l) const {
    const Rect& c = l.calendar;
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kGridGrey));
    for (int i = 0; i < kCalendarLines; ++i) {
        // Columns multiply before dividing, so the last line lands exactly 2 short of the right
        // edge: a width of 200 gives x = 2, 30 and so on up to 198.
        VLine(dc, c.left + 2 + i * (c.Width() - 4) / 7, c.top, c.bottom);
        // Rows divide first, so they are all equally high and up to 6 pixels can remain below the
        // last line; a height of 238 gives rows of 34 and no remainder.
        HLine(dc, c.left + 2, c.right - 2, c.top + i * (c.Height() / 7));
    }
}

// Language 0 selects Chinese, any other value English. The captions' text views point into the
// static tables, so the returned list stays valid after the call.
std::vector<CloudPage::Caption> CloudPage::Captions(const Layout& l, int language) const {
    const bool chinese = language == 0;
    const Texts& t = chinese ? kChinese : kEnglish;
    std::vector<Caption> out;
    const auto add = [&out](const char* text, const Rect& cell, const gfx::Font& font,
                            gfx::COLORREF colour, unsigned format) {
        out.push_back({text, cell, gfx::FittingFont(font, text, cell.Width()), colour, format});
    };
    add(t.title, Rect(kTitleTextX, l.titleBand.top, l.titleBand.right, l.titleBand.bottom),
        titleFont_, kWhite, kLeftCentred);
    const int row = (kFilterHeight - kFilterIconSize) / 3;
    for (int k = 0; k < 3; ++k) {
        const int top = l.filterBlock.top + kFilterTopGap + k * row;
        add(t.filters[static_cast<size_t>(k)],
            Rect(kFilterTextX, top, l.filterBlock.right, top + row), titleFont_, kWhite,
            kLeftCentred);
    }
    add(t.today, l.dateToday, smallFont_, kTodayRed, kCentred);
    // The Chinese texts use the larger face in the cells, the English ones the smaller; the title
    // and filters keep the larger face in both languages.
    const gfx::Font& cellFont = chinese ? titleFont_ : smallFont_;
    const Rect& c = l.calendar;
    for (int i = 0; i < 7; ++i) {
        // Uses the same column division as DrawCalendarGrid, so each name sits between its two
        // grid lines in the first row.
        const Rect cell(c.left + 2 + i * (c.Width() - 4) / 7, c.top,
                        c.left + 2 + (i + 1) * (c.Width() - 4) / 7, c.top + c.Height() / 7);
        add(t.weekdays[static_cast<size_t>(i)], cell, cellFont, kWhite, kCentred);
    }
    add(t.find, l.findButton, cellFont, kWhite, kCentred);
    for (int k = 0; k < 3; ++k) {
        add(t.tabs[static_cast<size_t>(k)], Third(l.tabRow, k), cellFont, kWhite, kCentred);
    }
    const Rect& h = l.listHeader;
    const int room = h.Width() - (chinese ? 60 : 40);
    // Five edges bound four columns. With a header 440 wide, English gives 20, 54, 340, 400, 440
    // and Chinese 20, 54, 320, 380, 440, which leaves the last column 60 instead of 40. The file
    // name column absorbs changes in width; the edges stay in ascending order while room - 60 is
    // above 54.
    const std::array<int, 5> edges = {20, 54, room - 60, room, h.Width()};
    for (size_t k = 0; k < t.header.size(); ++k) {
        add(t.header[k], Rect(h.left + edges[k], h.top, h.left + edges[k + 1], h.bottom), cellFont,
            kWhite, kLeftCentred);
    }
    return out;
}

void CloudPage::DrawTexts(gfx::DC& dc, const Layout& l) const {
    // Keeps the coloured areas visible behind the letters instead of filling each text's
    // background.
    dc.SetBkMode(gfx::TRANSPARENT);
    for (const Caption& c : Captions(l, UiLanguage)) {
        dc.SelectFont(c.font);
        dc.SetTextColor(c.colour);
        dc.DrawText(c.text, c.cell, c.format);
    }
}
