/*
 * Times three drawing operations on memory surfaces: a solid fill, a 512-point polyline and a
 * page-sized copy. Surfaces, pen and curve are prepared before each loop, so only the drawing is
 * measured.
 */
#include "platform/gfx/DC.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using namespace gfx;

namespace {

constexpr int kPageWidth = 540;
constexpr int kPageHeight = 451;

// A trace-like curve over the 512 plot columns.
std::vector<Point> TraceCurve() {
    std::vector<Point> points;
    for (int i = 0; i < 512; ++i) {
        const double level = 200.0 - i * 0.3 + 12.0 * std::sin(i * 0.37) + (i % 97 == 0 ? 60 : 0);
        // The clamp keeps y between 24 and 245. At i = 0 the level is 200 + 60 = 260, cut to 221,
        // which gives y = 24.
        points.emplace_back(25 + i, 245 - std::clamp(static_cast<int>(level), 0, 221));
    }
    return points;
}

void BM_FillRect540x451(benchmark::State& state) {
    MemoryDC dc(kPageWidth, kPageHeight);
    COLORREF colour = RGB(26, 187, 255);
    for (auto _ : state) {
        dc.FillSolidRect(Rect(0, 0, kPageWidth, kPageHeight), colour);
        // Flipping the lowest bit makes each fill differ in colour from the one before.
        colour ^= 1;
        benchmark::DoNotOptimize(dc.Surface().Pixels());
    }
}
BENCHMARK(BM_FillRect540x451);

void BM_Polyline512(benchmark::State& state) {
    MemoryDC dc(kPageWidth, kPageHeight);
    dc.SelectPen(Pen(PS_SOLID, 1, RGB(0, 200, 0)));
    const std::vector<Point> curve = TraceCurve();
    for (auto _ : state) {
        dc.Polyline(curve);
        benchmark::DoNotOptimize(dc.Surface().Pixels());
    }
}
BENCHMARK(BM_Polyline512);

void BM_BitBlt540x451(benchmark::State& state) {
    MemoryDC page(kPageWidth, kPageHeight, RGB(10, 10, 10));
    MemoryDC screen(640, 480);
    for (auto _ : state) {
        // Placed at y = 29, the 451 rows end exactly at the screen's 480.
        screen.BitBlt(0, 29, kPageWidth, kPageHeight, page, 0, 0);
        benchmark::DoNotOptimize(screen.Surface().Pixels());
    }
}
BENCHMARK(BM_BitBlt540x451);

} // namespace
