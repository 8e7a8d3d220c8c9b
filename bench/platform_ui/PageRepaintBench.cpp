/*
 * Times full repaints through the platform UI and records how much resident memory the UI adds.
 * GraphPage draws a static layer and a composed layer in memory and sends the result out in one
 * blit. Screen binds the UI thread, creates a 640 x 480 popup with that page as its child, and
 * paints once, so first-paint work is over before a loop starts. Both benchmarks then invalidate a
 * window and call PaintScreen, which is the part being timed.
 */
#include "platform/gfx/DC.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiThread.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPageWidth = 540;
constexpr int kPageHeight = 451;
constexpr int kPoints = 512;
constexpr int kGridColumns = 10;
constexpr int kGridRows = 8;
constexpr int kTexts = 30;

// Reads the second field of statm, the resident set in pages, and turns it into megabytes of 1024
// * 1024 bytes. With 4096-byte pages, 2560 resident pages give 10.0. If the file cannot be opened
// the result is 0.
double ResidentMb() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // Both numbers must parse; a partial read falls back to 0 rather than a half-read value.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// A page as the instrument paints its graphs: a static layer kept between paints and redrawn,
// composed with the curve and texts in a second buffer, one transfer to the screen.
class GraphPage : public ui::Window {
public:
    GraphPage() : font_("Arial", 16, 550), points_(kPoints) {
        for (int i = 0; i < kPoints; ++i) {
            int y = 30 + static_cast<int>(i * 0.35 + 20 * std::sin(i / 9.0));
            // x runs from 24 to 535, matching the left edge and width of the plot rectangle in
            // OnPaint.
            points_[static_cast<size_t>(i)] = gfx::Point(24 + i, std::min(400, y));
        }
    }

protected:
    // Returning true reports the background as handled; the final blit in OnPaint covers the whole
    // client area anyway.
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
    void OnPaint() override {
        ui::PAINTSTRUCT ps;
        gfx::DC dc = BeginPaint(&ps);
        ui::Rect client = GetClientRect();
        // The buffer is created on the first paint and reused while the width stays the same, so
        // later paints carry no allocation here.
        if (stat_.Width() != client.Width())
            stat_.Create(client.Width(), client.Height());
        ui::Rect plot(24, 24, 24 + kPoints, client.bottom - 46);
        stat_.FillSolidRect(client, ui::RGB(26, 187, 255));
        stat_.FillSolidRect(plot, ui::RGB(10, 10, 10));
        stat_.SelectPen(gfx::Pen(gfx::PS_SOLID, 0, ui::RGB(30, 30, 30)));
        for (int i = 1; i < kGridColumns; ++i) {
            int x = plot.left + i * plot.Width() / kGridColumns;
            stat_.MoveTo(x, plot.bottom);
            stat_.LineTo(x, plot.top);
        }
        for (int i = 0; i < kGridRows; ++i) {
            int y = plot.bottom - i * plot.Height() / kGridRows;
            stat_.MoveTo(plot.left, y);
            stat_.LineTo(plot.right, y);
        }
        stat_.SelectFont(font_);
        stat_.SetBkMode(gfx::TRANSPARENT);
        stat_.SetTextColor(ui::RGB(78, 77, 85));
        char text[32];
        for (int i = 0; i < kTexts; ++i) {
            std::snprintf(text, sizeof text, "%.2f", i * 1.25);
            // The labels fall into three rows of ten, 52 pixels apart and 14 down. Label 23 reads
            // 28.75 and lands at x 160, in the third row.
            stat_.TextOut(4 + (i % 10) * 52, plot.bottom + 6 + (i / 10) * 14, text);
        }
        if (compose_.Width() != client.Width())
            compose_.Create(client.Width(), client.Height());
        // The static layer is copied first and the curve drawn over the copy, so stat_ never holds
        // a curve.
        compose_.BitBlt(0, 0, client.Width(), client.Height(), stat_, 0, 0);
        compose_.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, ui::RGB(0, 200, 0)));
        compose_.Polyline(points_.data(), kPoints);
        dc.BitBlt(0, 0, client.Width(), client.Height(), compose_, 0, 0);
    }

private:
    gfx::Font font_;
    std::vector<gfx::Point> points_;
    gfx::MemoryDC stat_;
    gfx::MemoryDC compose_;
};

// Members are destroyed in reverse order, so page goes before main, its parent. The page starts at
// y 29 and is 451 high, which ends it exactly at the bottom of the 480-pixel window.
struct Screen {
    ui::Window main;
    GraphPage page;
    Screen() {
        ui::BindUiThread();
        main.Create("", ui::WS_POPUP | ui::WS_VISIBLE, ui::Rect(0, 0, 640, 480), nullptr);
        page.Create("", ui::WS_CHILD | ui::WS_VISIBLE,
                    ui::Rect::FromSize(0, 29, kPageWidth, kPageHeight), &main);
        ui::PaintScreen();
    }
};

// Registered first, so the baseline is taken before anything of the UI layer exists.
void BM_UiAtRest(benchmark::State& state) {
    double before = ResidentMb();
    auto screen = std::make_unique<Screen>();
    // A page's worth of controls with text in both faces.
    static constexpr ui::ControlSpec kControls[] = {
        {ui::ControlKind::Static, 1010, ui::Rect::FromSize(540, 0, 100, 30), ui::WS_VISIBLE,
         "OTDR"},
        {ui::ControlKind::Button, 1011, ui::Rect::FromSize(541, 31, 98, 87), ui::WS_VISIBLE,
         "测试"},
        {ui::ControlKind::Button, 1012, ui::Rect::FromSize(541, 121, 98, 87), ui::WS_VISIBLE,
         "Setup"},
        {ui::ControlKind::Edit, 1042, ui::Rect::FromSize(10, 10, 200, 24), ui::WS_VISIBLE, "文件"},
        {ui::ControlKind::ListView, 1025, ui::Rect::FromSize(2, 350, 536, 109),
         ui::WS_VISIBLE | ui::LVS_REPORT},
    };
    static constexpr ui::DialogTemplate kLayout{ui::Rect(0, 0, 640, 480),
                                                ui::WS_POPUP | ui::WS_VISIBLE, kControls};
    // Declared before the dialog, which is given a pointer to it, so the font is destroyed after
    // the dialog.
    gfx::Font song("宋体", 22, 450);
    ui::Dialog dialog(kLayout);
    dialog.SetFont(&song, false);
    dialog.Create();
    auto* list = static_cast<ui::ListView*>(dialog.GetDlgItem(1025));
    for (int c = 0; c < 7; ++c)
        list->InsertColumn(c, "事件", ui::LVCFMT_CENTER, 75);
    for (int i = 0; i < 50; ++i)
        list->InsertItem(i, "Reflect");
    // One paint before the second reading, so memory first touched by painting counts as added.
    ui::PaintScreen();
    double after = ResidentMb();
    for (auto _ : state) {
        dialog.Invalidate(false);
        ui::PaintScreen();
    }
    state.counters["rss_added_MB"] = after - before;
    state.counters["limit_MB"] = 20;
}
// With a fixed iteration count the library does not call the function again to find one; a second
// call would take its baseline with UI memory already resident.
BENCHMARK(BM_UiAtRest)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_PageRepaint(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        screen.page.Invalidate(false);
        ui::PaintScreen();
        // Reads a pixel inside the plot area: screen row 100 is row 71 of the page.
        benchmark::DoNotOptimize(ui::ScreenBitmap().GetPixel(100, 100));
    }
}
BENCHMARK(BM_PageRepaint)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
