#include "AnalysisScenarios.h"
#include "analysis/EventTable.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

// Not a timing: runs every scenario once and prints the table of true against found events, so
// a reader sees how the analysis fares on traces whose truth is known. An event is judged only
// where the trace can show it: where the noiseless acquisition puts the backscatter (or, for a
// reflection, its peak) well out of the noise; every event left out is listed with its reason.
namespace {

using namespace bench_analysis;

// Signal-to-noise ratio (linear, per point) below which a feature is taken to be in the noise.
constexpr double kMinSnr = 10.0;
// A last event where the backscatter has faded this close to the noise is where the signal ends.
constexpr double kSignalEndSnr = 2 * kMinSnr;
constexpr double kLossTolerance = 0.05;       // dB
constexpr double kReflectanceTolerance = 1.5; // dB
constexpr double kSlopeTolerance = 0.02;      // dB/km

const char* KindName(dev::EventKind k) {
    constexpr const char* kNames[] = {"front",    "connector", "splice", "bend",
                                      "splitter", "end",       "step",   "ghost"};
    return kNames[static_cast<int>(k)];
}

struct Totals {
    int expected = 0;
    int found = 0;
    int positionOk = 0;
    int lossOk = 0;
    int lossChecked = 0;
    int reflectanceOk = 0;
    int reflectanceChecked = 0;
    int slopeOk = 0;
    int slopeChecked = 0;
    int falseEvents = 0;
    int pastEnd = 0;
    int notJudged = 0;

    void Add(const Totals& o) {
        expected += o.expected;
        found += o.found;
        positionOk += o.positionOk;
        lossOk += o.lossOk;
        lossChecked += o.lossChecked;
        reflectanceOk += o.reflectanceOk;
        reflectanceChecked += o.reflectanceChecked;
        slopeOk += o.slopeOk;
        slopeChecked += o.slopeChecked;
        falseEvents += o.falseEvents;
        pastEnd += o.pastEnd;
        notJudged += o.notJudged;
    }
};

// What the noiseless acquisition shows around a true event.
struct Visibility {
    double snrBefore = 0; // backscatter just before the event
    double snrAfter = 0;  // backscatter once the event's pulse has passed
    double snrPeak = 0;   // a reflection's own height above the backscatter
};

double Counts(int level) {
    return std::pow(10.0, level / 5000.0);
}

double MeanLevel(const dev::SynthesizedTrace& t, int first, int last) {
    first = std::clamp(first, 0, kTracePoints - 1);
    last = std::clamp(last, first, kTracePoints - 1);
    double sum = 0;
    for (int i = first; i <= last; ++i) {
        sum += t.samples[i];
    }
    return sum / (last - first + 1);
}

Visibility SeeEvent(const Scenario& sc, const dev::TrueEvent& t) {
    const dev::SynthesizedTrace& q = sc.acq.noiseless;
    const int at = t.sampleIndex;
    const int pulse = PulsePoints(sc.setting);
    Visibility v;
    const double noise = sc.acq.NoiseRmsAt(at);
    const double before = Counts(static_cast<int>(MeanLevel(q, at - 25, at - 5)));
    v.snrBefore = before / noise;
    v.snrAfter = Counts(static_cast<int>(MeanLevel(q, at + pulse + 10, at + pulse + 30))) / noise;
    int peak = 0;
    for (int i = at; i < std::min(at + pulse + 10, kTracePoints); ++i) {
        peak = std::max<int>(peak, q.samples[i]);
    }
    v.snrPeak = (Counts(peak) - before) / noise;
    return v;
}

double FoundMetres(int i, double spacing) {
    return EventTable.EventPosition[0][i] * spacing;
}

struct Judge {
    const Scenario& sc;
    Totals totals;
    std::vector<int> matchOf;  // true event index -> found index or -1
    std::vector<int> judgedOf; // true event index -> 1 when judged

    double Spacing() const { return sc.acq.trace.metresPerSample; }
    double PulseM() const { return PulseMetres(sc.setting.pulseNs); }
    bool InFront(double metres) const { return metres < 2 * PulseM() + 20 * Spacing(); }
};

bool Counted(const dev::TrueEvent& t) {
    return t.kind != dev::EventKind::Front && t.kind != dev::EventKind::Ghost &&
           t.sampleIndex < kTracePoints;
}

// The found event nearest the true one within two pulse lengths, or -1.
int Nearest(const Judge& j, const dev::TrueEvent& t, const std::vector<bool>& used) {
    const double spacing = j.Spacing();
    int best = -1;
    for (int i = 0; i < EventTable.EventCount[0]; ++i) {
        const double d = std::abs(FoundMetres(i, spacing) - t.distanceM);
        if (!used[i] && d <= 2 * j.PulseM() + 10 * spacing &&
            (best < 0 || d < std::abs(FoundMetres(best, spacing) - t.distanceM))) {
            best = i;
        }
    }
    return best;
}

void JudgeEvent(Judge& j, size_t k, std::vector<bool>& used) {
    const dev::TrueEvent& t = j.sc.acq.trace.events[k];
    const Visibility v = SeeEvent(j.sc, t);
    const bool isEnd = t.kind == dev::EventKind::End;
    const bool visible = t.reflective ? v.snrPeak >= kMinSnr : v.snrBefore >= kMinSnr;
    const double spacing = j.Spacing();
    if (!visible) {
        // Found or not, an event in the noise is not judged; one found there is no false event.
        const int found = Nearest(j, t, used);
        if (found >= 0) {
            used[found] = true;
            j.matchOf[k] = found;
        }
        ++j.totals.notJudged;
        std::printf("  %-10s %9.1f %9s  not judged: %s %.1f dB above the noise (needs %.0f dB)\n",
                    KindName(t.kind), t.distanceM,
                    found >= 0 ? std::to_string(FoundMetres(found, spacing)).c_str() : "-",
                    t.reflective ? "reflection peak" : "backscatter before it",
                    5.0 * std::log10(std::max(t.reflective ? v.snrPeak : v.snrBefore, 1e-3)),
                    5.0 * std::log10(kMinSnr));
        return;
    }
    j.judgedOf[k] = 1;
    ++j.totals.expected;
    const double tolerance =
        t.reflective ? 5 * spacing + 0.1 * j.PulseM() : std::max(j.PulseM(), spacing);
    const int best = Nearest(j, t, used);
    if (best < 0) {
        std::printf("  %-10s %9.1f %9s\n", KindName(t.kind), t.distanceM, "MISSED");
        return;
    }
    used[best] = true;
    j.matchOf[k] = best;
    ++j.totals.found;
    const double at = FoundMetres(best, spacing);
    const double err = at - t.distanceM;
    const bool posOk = std::abs(err) <= tolerance;
    j.totals.positionOk += posOk ? 1 : 0;
    const bool lossJudged = !isEnd && v.snrAfter >= kMinSnr;
    const float loss = EventTable.EventLoss[0][best];
    const bool lossOk = !lossJudged || std::abs(loss - t.lossDb) <= kLossTolerance;
    j.totals.lossChecked += lossJudged ? 1 : 0;
    j.totals.lossOk += (lossJudged && lossOk) ? 1 : 0;
    const float refl = EventTable.EventReflectance[0][best];
    // A clipped reflection has no measurable height, one on backscatter in the noise no
    // reference: listed, not judged.
    const bool clipped = t.reflective && j.sc.acq.Clipped(t.sampleIndex);
    const bool reflJudged = t.reflective && !clipped && v.snrBefore >= kMinSnr;
    const bool reflOk = !reflJudged || std::abs(refl - std::abs(t.reflectanceDb)) <= 1.5;
    j.totals.reflectanceChecked += reflJudged ? 1 : 0;
    j.totals.reflectanceOk += (reflJudged && reflOk) ? 1 : 0;
    std::string note = posOk ? "" : "POSITION ";
    note += lossOk ? "" : "LOSS ";
    note += reflOk ? "" : "REFLECTANCE ";
    if (note.empty()) {
        note = "ok";
    }
    if (!lossJudged && !isEnd) {
        note += ", loss not judged (after it in the noise)";
    }
    if (t.reflective && !reflJudged) {
        note += clipped ? ", clipped" : ", reflectance not judged (no backscatter)";
    }
    std::printf("  %-10s %9.1f %9.1f %8.1f %7.3f %7.3f %7.1f %7.1f  %s\n", KindName(t.kind),
                t.distanceM, at, err, t.lossDb, loss, std::abs(t.reflectanceDb), refl,
                note.c_str());
}

// One standard deviation of the slope of the line the analysis fitted before the found event,
// from the noise of the points it spans (the noise of a level of c counts is 5000 / ln 10 times
// the relative noise).
double SlopePrecision(const Judge& j, int found) {
    constexpr double kLevelPerRelativeNoise = 2171.5;
    const auto& range = EventTable.EventFitRanges[0][found];
    const int first = static_cast<int>(std::min(range[FitBeforeStart], range[FitBeforeEnd]));
    const int last = static_cast<int>(std::max(range[FitBeforeStart], range[FitBeforeEnd]));
    const double n = last - first + 1;
    if (n < 3) {
        return 1e9;
    }
    const int middle = (first + last) / 2;
    const double counts = Counts(j.sc.acq.noiseless.samples[middle]);
    const double sigma = kLevelPerRelativeNoise * j.sc.acq.NoiseRmsAt(middle) / counts;
    return sigma * std::sqrt(12.0 / (n * n * n)) / j.Spacing();
}

// The attenuation of each section whose two ends were both found (the first from the launch).
void JudgeSlopes(Judge& j) {
    const auto& events = j.sc.acq.trace.events;
    int previousFound = -1;
    bool previousMatched = true; // the launch
    for (size_t k = 0; k < events.size(); ++k) {
        if (!Counted(events[k])) {
            continue;
        }
        const int found = j.matchOf[k];
        // A section whose far end lies in the noise has no slope to read.
        const bool lit = SeeEvent(j.sc, events[k]).snrBefore >= kMinSnr;
        if (found >= 0 && previousMatched && j.judgedOf[k] == 1 && lit) {
            bool joined = previousFound >= 0 ? found == previousFound + 1 : true;
            for (int i = 0; i < found && previousFound < 0; ++i) {
                joined = joined && j.InFront(FoundMetres(i, j.Spacing()));
            }
            const float slope = EventTable.EventAvgLoss[0][found];
            const double precision = SlopePrecision(j, found);
            if (joined && precision > kSlopeTolerance / 2) {
                ++j.totals.notJudged;
                std::printf("  slope of the section ending at %.1f m not judged: its fitted line "
                            "gives it only to +-%.3f dB/km\n",
                            events[k].distanceM, precision);
            } else if (joined) {
                ++j.totals.slopeChecked;
                const bool ok = std::abs(slope - kFibreAttenuation) <= kSlopeTolerance;
                j.totals.slopeOk += ok ? 1 : 0;
                if (!ok) {
                    std::printf("  slope of the section ending at %.1f m: %.3f dB/km (true %.3f)"
                                " SLOPE\n",
                                events[k].distanceM, slope, kFibreAttenuation);
                }
            }
        }
        previousMatched = found >= 0 && j.judgedOf[k] == 1;
        previousFound = found;
    }
}

// Where the fibre end lies in the noise, the analysis ends the fibre where its signal does: a
// last event there, with the backscatter already faded into the noise, is that end.
bool IsSignalEnd(const Judge& j, int found, bool endJudged) {
    if (endJudged || found != EventTable.EventCount[0] - 1) {
        return false;
    }
    const int at = EventTable.EventPosition[0][found];
    const double level = MeanLevel(j.sc.acq.noiseless, at - 25, at - 5);
    return Counts(static_cast<int>(level)) / j.sc.acq.NoiseRmsAt(at) < kSignalEndSnr;
}

void CountExtras(Judge& j, const std::vector<bool>& used) {
    double endM = 0;
    bool endJudged = false;
    const auto& events = j.sc.acq.trace.events;
    for (size_t k = 0; k < events.size(); ++k) {
        if (events[k].kind == dev::EventKind::End) {
            endM = events[k].distanceM;
            endJudged = j.judgedOf[k] == 1;
        }
    }
    for (int i = 0; i < EventTable.EventCount[0]; ++i) {
        if (used[i]) {
            continue;
        }
        const double at = FoundMetres(i, j.Spacing());
        // The front connector's own event near the launch is no false event.
        const bool front = j.InFront(at);
        const bool signalEnd = IsSignalEnd(j, i, endJudged);
        const bool past = at > endM + 2 * j.PulseM() + 10 * j.Spacing();
        const bool isFalse = !front && !signalEnd;
        j.totals.falseEvents += isFalse ? 1 : 0;
        j.totals.pastEnd += (isFalse && past) ? 1 : 0;
        std::printf("  %-10s %9s %9.1f %8s %7s %7.3f %7s %7.1f  %s\n", "-", "", at, "", "",
                    EventTable.EventLoss[0][i], "", EventTable.EventReflectance[0][i],
                    front       ? "front"
                    : signalEnd ? "signal end (the fibre end lies in the noise)"
                    : past      ? "FALSE, past the end"
                                : "FALSE");
    }
}

Totals ReportScenario(const Scenario& sc, TraceAnalyzer& engine) {
    AnalyseCurrentTrace(engine, RequestFor(sc));
    const int count = EventTable.EventCount[0];
    std::printf("\n%-8s %-4s pulse %5d ns range %d (%.4f m/sample, attenuation %d", sc.name.c_str(),
                sc.layout->name, sc.setting.pulseNs, sc.setting.rangeIndex,
                sc.acq.trace.metresPerSample, sc.acq.farStep);
    if (sc.acq.nearStep >= 0) {
        std::printf(", near end at %d up to point %d", sc.acq.nearStep, sc.acq.spliceAt);
    }
    std::printf(", seed %u): %d events found\n", sc.seed, count);
    std::printf("  %-10s %9s %9s %8s %7s %7s %7s %7s  %s\n", "true", "at m", "found m", "err m",
                "loss", "found", "refl", "found", "verdict");
    Judge j{sc,
            {},
            std::vector<int>(sc.acq.trace.events.size(), -1),
            std::vector<int>(sc.acq.trace.events.size(), 0)};
    std::vector<bool> used(count, false);
    for (size_t k = 0; k < sc.acq.trace.events.size(); ++k) {
        if (Counted(sc.acq.trace.events[k])) {
            JudgeEvent(j, k, used);
        }
    }
    JudgeSlopes(j);
    CountExtras(j, used);
    return j.totals;
}

void BM_AnalysisAccuracyReport(benchmark::State& state) {
    const auto round = static_cast<uint32_t>(state.range(0));
    const std::vector<Scenario> scenarios = AllScenarios(round);
    auto engine = std::make_unique<TraceAnalyzer>();
    Totals totals;
    for (auto _ : state) {
        totals = Totals{};
        for (const Scenario& sc : scenarios) {
            totals.Add(ReportScenario(sc, *engine));
        }
    }
    std::printf("\nsummary (seed round %u): %d/%d events found, %d/%d within position tolerance, "
                "%d/%d losses within %.2f dB, %d/%d reflectances within %.1f dB, %d/%d slopes "
                "within %.2f dB/km, %d false events (%d past the end), %d events in the noise "
                "not judged\n\n",
                round, totals.found, totals.expected, totals.positionOk, totals.found,
                totals.lossOk, totals.lossChecked, kLossTolerance, totals.reflectanceOk,
                totals.reflectanceChecked, kReflectanceTolerance, totals.slopeOk,
                totals.slopeChecked, kSlopeTolerance, totals.falseEvents, totals.pastEnd,
                totals.notJudged);
    state.counters["found"] = totals.found;
    state.counters["expected"] = totals.expected;
    state.counters["false"] = totals.falseEvents;
}

BENCHMARK(BM_AnalysisAccuracyReport)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
