#include "analysis/AnalysisDriver.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kFibreEndsAt = 6000;
constexpr int kLaunch = 20000;
constexpr int kFallPerSample = 1;

// Plain fibre from the launch down to kFibreEndsAt, noise of 0..1500 after it.
TraceSlot FibreIntoNoise() {
    TraceSlot t{};
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> noise(0, 1500);
    for (int i = 0; i < kTracePoints; ++i) {
        t[i] = static_cast<uint16_t>(i < kFibreEndsAt ? kLaunch - kFallPerSample * i : noise(rng));
    }
    return t;
}

void AddReflection(TraceSlot& t, int at, int height, int width) {
    for (int i = at; i < at + width; ++i) {
        t[i] = static_cast<uint16_t>(t[i] + height);
    }
}

std::unique_ptr<TraceAnalyzer> EngineWith(const std::vector<uint16_t>& events) {
    auto engine = std::make_unique<TraceAnalyzer>();
    engine->TracePulseNs = 100;
    engine->SampleSpacing = 1.0;
    for (uint16_t e : events) {
        engine->InsertEvent(e, IsReflectiveEntry(e) ? KindSteepRise : KindLossStep, 0);
    }
    return engine;
}

std::vector<int> Positions(const TraceAnalyzer& engine) {
    std::vector<int> out;
    for (int k = 1; k <= engine.EventList[0]; ++k) {
        out.push_back(ListedPosition(engine.EventList[k]));
    }
    return out;
}

constexpr uint16_t Reflective(int at) {
    return static_cast<uint16_t>(at | kReflectiveFlag);
}

// Past the point where the backscatter sinks into the noise only a reflection standing out of
// the noise stays (a Fresnel end beyond the dynamic range), and not when it lies at twice the
// distance of an earlier reflection, whose echo it is. Such a reflection the passes left out is
// found, at the foot of its rise.
TEST(FibreEnd, PastTheEndOnlyAReflectionStandingOutAndNoEchoStays) {
    enum class Listed { Reflective, Loss, Nothing };
    struct Case {
        const char* name;
        int at;
        bool peak; // the trace shows a reflection there
        Listed listed;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"reflection out of the noise", 9000, true, Listed::Reflective, {4000, 9000}},
        {"echo of the reflection at 4000", 8000, true, Listed::Reflective, {4000}},
        {"loss event in the noise", 9000, false, Listed::Loss, {4000}},
        {"reflection the passes missed", 9000, true, Listed::Nothing, {4000, 8999}},
        {"echo the passes missed", 8000, true, Listed::Nothing, {4000}},
    };
    for (const Case& c : cases) {
        TraceSlot t = FibreIntoNoise();
        AddReflection(t, 4000, 6000, 40);
        if (c.peak) {
            AddReflection(t, c.at, 12000, 100);
        }
        std::vector<uint16_t> listed{Reflective(4000)};
        if (c.listed != Listed::Nothing) {
            listed.push_back(
                static_cast<uint16_t>(c.listed == Listed::Reflective ? Reflective(c.at) : c.at));
        }
        auto engine = EngineWith(listed);
        const int end = FindFibreEnd(*engine, t, 4, 10.0F);
        EXPECT_NEAR(end, kFibreEndsAt, 45) << c.name;
        EXPECT_EQ(Positions(*engine), c.expected) << c.name;
    }
}

// The end of a fibre whose backscatter simply sinks into the noise past its last event becomes
// the last event; the decaying tail of a reflection that ends the list is no such fibre.
TEST(FibreEnd, TheSignalEndIsAppendedOnlyBehindFibre) {
    TraceSlot fibre = FibreIntoNoise();
    auto engine = EngineWith({3000});
    int end = FindFibreEnd(*engine, fibre, 4, 10.0F);
    AppendSignalEnd(*engine, fibre, end, 4, 10.0F, 100, 1.0);
    ASSERT_EQ(engine->EventList[0], 2);
    EXPECT_NEAR(ListedPosition(engine->EventList[2]), kFibreEndsAt, 45);

    TraceSlot tail = FibreIntoNoise();
    constexpr int kTop = 22000;
    constexpr int kDecayPerSample = 100;
    for (int i = kFibreEndsAt; i < kFibreEndsAt + 200; ++i) {
        tail[i] = static_cast<uint16_t>(
            std::max(kTop - kDecayPerSample * (i - kFibreEndsAt), static_cast<int>(tail[i])));
    }
    engine = EngineWith({3000, Reflective(kFibreEndsAt)});
    end = FindFibreEnd(*engine, tail, 4, 10.0F);
    AppendSignalEnd(*engine, tail, end, 4, 10.0F, 100, 1.0);
    EXPECT_EQ(Positions(*engine), (std::vector<int>{3000, kFibreEndsAt}));
}

// Steps the passes missed between the last event and the end take the level lower than fibre
// alone would: the end is still the end where the fibre between them falls as fibre does. A tail
// falling in every stretch on its long way into the noise is still no fibre.
TEST(FibreEnd, TheSignalEndIsAppendedBehindStepsThePassesMissed) {
    constexpr int kLast = 3000;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> noise(-150, 150);
    std::uniform_int_distribution<int> floor(0, 1500);
    TraceSlot steps{};
    TraceSlot tail{};
    for (int i = 0; i < kTracePoints; ++i) {
        const int missed = (i >= 3800 ? 2000 : 0) + (i >= 4700 ? 2000 : 0);
        const int fibre = 20000 - (3 * i) / 10 - missed + noise(rng);
        const int decay = 16000 - 5 * (i - kLast) + noise(rng);
        const int dark = floor(rng);
        steps[i] = static_cast<uint16_t>(i < kFibreEndsAt ? fibre : dark);
        tail[i] = static_cast<uint16_t>(i <= kLast ? fibre : std::max(decay, dark));
    }
    auto engine = EngineWith({kLast});
    int end = FindFibreEnd(*engine, steps, 4, 10.0F);
    AppendSignalEnd(*engine, steps, end, 4, 10.0F, 100, 1.0);
    ASSERT_EQ(engine->EventList[0], 2);
    EXPECT_NEAR(ListedPosition(engine->EventList[2]), kFibreEndsAt, 45);

    engine = EngineWith({Reflective(kLast)});
    end = FindFibreEnd(*engine, tail, 4, 10.0F);
    ASSERT_GT(end, kLast + 1000);
    AppendSignalEnd(*engine, tail, end, 4, 10.0F, 100, 1.0);
    EXPECT_EQ(Positions(*engine), (std::vector<int>{kLast}));
}

} // namespace
