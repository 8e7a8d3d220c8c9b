/*
 * Times text output and font creation on a memory surface. DrawReadouts is the shared body for the
 * Latin and Chinese runs: it selects the font, draws each text once untimed, then times drawing
 * the full set. The centred-text and font benchmarks have loops of their own.
 */
#include "platform/gfx/DC.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace gfx;

namespace {

// 30 readouts of about 12 characters, as a trace page shows them.
std::vector<std::string> Readouts(bool chinese) {
    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i)
        texts.push_back(chinese ? "距离 " + std::to_string(1000 + 37 * i) + " 米"
                                : "A: " + std::to_string(12 + i) + ".345 km");
    return texts;
}

void DrawReadouts(benchmark::State& state, const char* face, bool chinese) {
    MemoryDC dc(540, 451, RGB(10, 10, 10));
    dc.SelectFont(Font(face, 16, 550));
    dc.SetTextColor(RGB(78, 77, 85));
    dc.SetBkMode(TRANSPARENT);
    const std::vector<std::string> texts = Readouts(chinese);
    for (const std::string& t : texts) // fill the glyph cache
        dc.TextOut(0, 0, t);
    for (auto _ : state) {
        // The texts fall into three columns and ten rows. The last, i = 29, starts at x = 10 + 170
        // x 2 = 350 and y = 10 + 40 x 9 = 370, inside the 540 x 451 surface.
        for (size_t i = 0; i < texts.size(); ++i)
            dc.TextOut(10 + 170 * static_cast<int>(i % 3), 10 + 40 * static_cast<int>(i / 3),
                       texts[i]);
        benchmark::DoNotOptimize(dc.Surface().Pixels());
    }
    // Counting 30 items per iteration makes the reported rate one of texts, not of whole pages.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void BM_TextOutCached(benchmark::State& state) {
    DrawReadouts(state, "Arial", false);
}
BENCHMARK(BM_TextOutCached);

void BM_TextOutCachedChinese(benchmark::State& state) {
    DrawReadouts(state, "宋体", true);
}
BENCHMARK(BM_TextOutCachedChinese);

void BM_DrawTextCentredCached(benchmark::State& state) {
    MemoryDC dc(540, 451, RGB(10, 10, 10));
    dc.SelectFont(Font("Arial", 16, 560));
    dc.SetBkMode(TRANSPARENT);
    const std::vector<std::string> texts = Readouts(false);
    for (auto _ : state) {
        for (size_t i = 0; i < texts.size(); ++i) {
            const Rect cell = Rect::FromSize(10 + 170 * static_cast<int>(i % 3),
                                             10 + 40 * static_cast<int>(i / 3), 160, 30);
            dc.DrawText(texts[i], cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        benchmark::DoNotOptimize(dc.Surface().Pixels());
    }
}
BENCHMARK(BM_DrawTextCentredCached);

// A page's fonts are made in every paint: the lookup must be cheap once the face is cached.
void BM_FontCreateCached(benchmark::State& state) {
    // This untimed lookup uses the same face, size and weight as the loop, so the first load of
    // the face stays out of the figures.
    Font("Arial", 16, 560).GetTextMetrics();
    for (auto _ : state) {
        Font font("Arial", 16, 560);
        benchmark::DoNotOptimize(font.GetTextMetrics().height);
    }
}
BENCHMARK(BM_FontCreateCached);

} // namespace
