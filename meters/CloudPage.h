#pragma once

#include "app/InstrumentPage.h"
#include "platform/gfx/Font.h"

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

protected:
    void DrawPage(gfx::DC& dc) override;

private:
    void DrawBackground(gfx::DC& dc, const Layout& l) const;
    void DrawCalendarGrid(gfx::DC& dc, const Layout& l) const;
    void DrawTexts(gfx::DC& dc, const Layout& l) const;

    gfx::Font titleFont_{"Arial", 16, 560};
    gfx::Font smallFont_{"Arial", 14, 460};
};
