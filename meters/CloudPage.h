#pragma once

#include "app/InstrumentPage.h"
#include "platform/gfx/Font.h"

#include <string_view>
#include <vector>

// The cloud page (template 183): the layout of a device-connection and upload browser (title,
// date filters, a calendar, a Find button, upload-state tabs and a file list's header). It
// paints that layout only; it holds no data and takes no input of its own.
class CloudPage : public InstrumentPage {
public:
    static constexpr int kTemplateId = 183;

    // The layout's parts, from the client rectangle.
    struct Layout {
        ui::Rect titleBand, bottomBand, leftPanel, rightPanel, titleBox, filterBlock;
        ui::Rect dateAll, dateMonth, dateToday, findButton, calendar, tabRow, listHeader;
    };
    static Layout LayoutFor(const ui::Rect& client);

    explicit CloudPage(ui::Window* parent);

    // A text of the page in its cell, in the page's face for it or, where that is too wide for
    // the cell, a smaller one of it.
    struct Caption {
        std::string_view text;
        ui::Rect cell;
        gfx::Font font;
        gfx::COLORREF colour;
        unsigned format;
    };
    std::vector<Caption> Captions(const Layout& layout, int language) const;

protected:
    void DrawPage(gfx::DC& dc) override;

private:
    void DrawBackground(gfx::DC& dc, const Layout& l) const;
    void DrawCalendarGrid(gfx::DC& dc, const Layout& l) const;
    void DrawTexts(gfx::DC& dc, const Layout& l) const;

    gfx::Font titleFont_{"Arial", 16, 560};
    gfx::Font smallFont_{"Arial", 14, 460};
};
