/*
 * Drives real page windows inside a harness and compares their rectangles and screen pixels with
 * expected values. The first case walks a table of factories: a page is made, created, shown,
 * measured and destroyed before the next one starts, all on one parent of a known colour. The
 * other cases check which picture control belongs to a wavelength code, and the texts and frame of
 * the shutdown notice. The language and the resource text table are globals, so the case that
 * changes them puts them back.
 */
#include "app/Globals.h"
#include "app/InstrumentArtwork.h"
#include "app/ShutdownNoticeDialog.h"
#include "files/FileBrowseDialog.h"
#include "files/FileCopyDialog.h"
#include "files/SaveFileDialog.h"
#include "meters/CloudPage.h"
#include "meters/LaserWarningDialog.h"
#include "meters/LightSourceDialog.h"
#include "meters/LossTestDialog.h"
#include "meters/PowerMeterDialog.h"
#include "platform/ui/Screen.h"
#include "settings/DeviceInfoDialog.h"
#include "settings/HelpDialog.h"
#include "settings/PassThresholdDialog.h"
#include "settings/SystemSettingsDialog.h"
#include "settings/TestSettingsDialog.h"
#include "support/FakeSettingsHost.h"
#include "support/FakeEventViewHost.h"
#include "support/UiHarness.h"
#include "views/EventEditDialog.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A stand-in for the main window: a black screen-sized parent.
class Parent : public ui::Window {
protected:
    // This dark blue is the value the pixel check just outside a page expects, so the two must
    // change together.
    gfx::Brush OnCtlColor(gfx::DC*, ui::Window*, ui::UINT) override {
        return gfx::Brush(gfx::RGB(0, 0, 128));
    }
};

struct PageCase {
    const char* name;
    std::function<std::unique_ptr<InstrumentPage>(ui::Window*)> make;
    ui::Rect rect;
    // The y part is negative because it counts up from the exclusive bottom edge. For the event
    // list, 350 + 130 gives bottom 480, so the default probe reads pixel (1, 478).
    ui::Point probe{1, -2}; // from the bottom-left corner: a pixel of the page's background
};

// Wraps a constructor in a common signature, so that pages of different types fit in one table.
// Nothing is built until the table entry is called.
template <typename Page>
std::function<std::unique_ptr<InstrumentPage>(ui::Window*)> Maker() {
    return [](ui::Window* parent) { return std::make_unique<Page>(parent); };
}

// The settings pages are made with the main window's settings services.
FakeSettingsHost SettingsServices;

template <typename Page>
std::function<std::unique_ptr<InstrumentPage>(ui::Window*)> SettingsMaker() {
    // The services object has static storage, so the lambda needs no capture and the reference
    // outlives the pages.
    return [](ui::Window* parent) { return std::make_unique<Page>(parent, SettingsServices); };
}

// The event pages take the main window's view host as well.
template <typename Page>
std::function<std::unique_ptr<InstrumentPage>(ui::Window*)> EventPageMaker() {
    return [](ui::Window* parent) {
        // One host exists per page type, made on the first call. Being static, it is still there
        // when the page that refers to it is destroyed.
        static FakeEventViewHost host;
        return std::make_unique<Page>(parent, host);
    };
}

} // namespace

// Each page the main window creates exists at its place and paints its own background over
// whatever lay there.
TEST(NeighbourPages, ExistAtTheirRectangleAndPaintTheirBackground) {
    const PageCase cases[] = {
        {"event list", EventPageMaker<EventListPage>(), ui::Rect::FromSize(0, 350, 540, 130)},
        {"event edit", EventPageMaker<EventEditDialog>(), ui::Rect::FromSize(0, 320, 540, 160)},
        {"event map", EventPageMaker<EventMapPage>(), kFullPageRect},
        {"save form", Maker<SaveFileDialog>(), kFullPageRect},
        {"browse", Maker<FileBrowseDialog>(), kFullPageRect},
        {"copy", Maker<FileCopyDialog>(), kFullPageRect},
        {"test settings", SettingsMaker<TestSettingsDialog>(), kFullPageRect},
        // Inside the panel's dark frame.
        {"pass threshold", SettingsMaker<PassThresholdDialog>(),
         ui::Rect::FromSize(8, 33, 525, 304), ui::Point(10, -10)},
        {"system settings", SettingsMaker<SystemSettingsDialog>(), kFullPageRect},
        {"device info", Maker<DeviceInfoDialog>(), kFullPageRect},
        {"help", Maker<HelpDialog>(), kFullPageRect},
        {"light source", Maker<LightSourceDialog>(), kFullPageRect},
        {"power meter", Maker<PowerMeterDialog>(), kFullPageRect},
        {"loss test", Maker<LossTestDialog>(), kFullPageRect},
        {"cloud", Maker<CloudPage>(), kFullPageRect},
        {"fault locator", Maker<LaserWarningDialog>(), kFullPageRect},
    };
    RegisterInstrumentArtwork();
    UiHarness ui;
    Parent parent;
    // The parent covers the whole screen, so a pixel beside a page shows the parent's colour.
    ASSERT_TRUE(parent.Create("", ui::WS_VISIBLE | ui::WS_POPUP,
                              ui::Rect(0, 0, ui::kScreenWidth, ui::kScreenHeight), nullptr));
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<InstrumentPage> page = c.make(&parent);
        // The factory makes just the object; its window exists from this call on. A failure ends
        // the whole case, as the checks below need a window.
        ASSERT_TRUE(page->Create(&parent));
        page->ShowWindow(ui::SW_SHOW);
        // Pending work has to run before the pixels are read, or they could show the state before
        // the page was painted.
        ui.Idle();
        EXPECT_EQ(page->GetRectInParent(), c.rect);
        EXPECT_EQ(ui.Pixel(c.rect.left + c.probe.x, c.rect.bottom + c.probe.y), page->Background());
        // The right edge is exclusive, so this is the pixel diagonally outside the top right
        // corner: (540, 349) for the event list. It shows that the page paints no further than its
        // rectangle. A new entry must leave a row above it and a column to its right on the
        // screen.
        EXPECT_EQ(ui.Pixel(c.rect.right, c.rect.top - 1), gfx::RGB(0, 0, 128));
        page->DestroyWindow();
    }
}

TEST(NeighbourPages, LightSourcePicturesByWavelengthCode) {
    UiHarness ui;
    Parent parent;
    ASSERT_TRUE(parent.Create("", ui::WS_VISIBLE | ui::WS_POPUP,
                              ui::Rect(0, 0, ui::kScreenWidth, ui::kScreenHeight), nullptr));
    LightSourceDialog page(&parent);
    ASSERT_TRUE(page.Create(&parent));
    // The expected ids come from the dialog's own table, so this checks the lookup and the created
    // controls, not the id values themselves.
    for (const auto& pair : LightSourceDialog::kPicturePairs) {
        ASSERT_NE(page.Picture(pair.wavelengthCode, false), nullptr);
        EXPECT_EQ(page.Picture(pair.wavelengthCode, false)->GetDlgCtrlID(), pair.darkId);
        EXPECT_EQ(page.Picture(pair.wavelengthCode, true)->GetDlgCtrlID(), pair.litId);
    }
    // Codes without a picture give null, which a caller has to expect.
    EXPECT_EQ(page.Picture(0, true), nullptr);
    EXPECT_EQ(page.Picture(7, false), nullptr);
}

TEST(ShutdownNotice, TextsAndPlacesByLanguage) {
    // The checks in the loop are EXPECTs, which carry on after a failure, so the restore at the
    // end is reached. An ASSERT there would return early and leave the language changed for later
    // cases.
    int16_t saved = UiLanguage;
    // Language 2 builds its title from this entry plus three dots, while its body text stays
    // English. Language 9 uses neither and gets the English title.
    ResourceTextTable[330] = "Informação";
    struct Case {
        int16_t language;
        const char* title;
        const char* text;
        int textTop;
    };
    const Case cases[] = {
        {0, "提示信息......", "正在关机，请稍等...", 95},
        {1, "Tip Information...", "Shutting down, please waite a moment...", 100},
        {2, "Informação...", "Shutting down, please waite a moment...", 100},
        {9, "Tip Information...", "Shutting down, please waite a moment...", 100},
    };
    for (const Case& c : cases) {
        UiLanguage = c.language;
        ShutdownNoticeDialog::Texts texts = ShutdownNoticeDialog::TextsForLanguage();
        EXPECT_EQ(texts.title, c.title);
        EXPECT_EQ(texts.text, c.text);
        // The language moves just the top edge: 95 for language 0 and 100 for the others here.
        EXPECT_EQ(texts.textRect, ui::Rect::FromSize(20, c.textTop, 310, 60));
    }
    UiLanguage = saved;
    ResourceTextTable[330].clear();
}

TEST(ShutdownNotice, FramedBoxAtItsPlace) {
    ShutdownNoticeDialog notice(nullptr); // outlives the harness, which ends its modal run
    UiHarness ui;
    ui.StartModal(notice);
    ASSERT_TRUE(notice.IsCreated());
    ui::Rect rect;
    notice.GetWindowRect(&rect);
    EXPECT_EQ(rect, ShutdownNoticeDialog::kBoxRect);
    // Each point is the box corner (95, 140) plus an offset inside the box. The value is in
    // COLORREF order with red in the low byte, so 0x3C3232 is red 50, green 50, blue 60.
    EXPECT_EQ(ui.Pixel(95 + 2, 140 + 34), 0x3C3232u);  // title band
    EXPECT_EQ(ui.Pixel(95 + 2, 140 + 100), 0x3C3232u); // left edge
    EXPECT_EQ(ui.Pixel(95 + 10, 140 + 80), 0xFFFFFFu); // white inside
    EXPECT_EQ(ui.Pixel(95 + 340, 140 + 178), 0x3C3232u);
}
