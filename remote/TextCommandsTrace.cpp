#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "platform/ce/Format.h"
#include "remote/TextCommandTable.h"
#include "remote/TextProtocolSettings.h"
#include "remote/TextTraceReplies.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <cmath>

// The queries of the current trace and its events. Distances come in and go out in metres; a
// distance d is the sample trunc(d / `MetresPerSample`), and a sample is printed as its
// distance again.

namespace {

constexpr double kMetresPerKm = 1000.0;
constexpr double kDbPerUnit = 0.001;
constexpr int kLastSample = kTracePoints - 1;

int Slot() {
    return IsTraceSlot(CurrentTrace) ? CurrentTrace : 0;
}

// Events both the analysis engine and the slot's table hold: the engine's count can differ
// from the slot's (0 after a file load, another slot's after a multi-wavelength test), and
// only events the slot holds may be read.
int EventCount(TextCommandContext& c) {
    const int engine = std::max(c.host.EngineEventCount(), 0);
    return std::min({engine, static_cast<int>(EventTable.EventCount[Slot()]), kMaxEvents});
}

double EventMetres(int n) {
    return static_cast<double>(EventTable.EventDistance[Slot()][n]) * kMetresPerKm;
}

double SamplesPerMetre() {
    return 1.0 / MetresPerSample;
}

bool SpacingUsable() {
    return std::isfinite(MetresPerSample) && MetresPerSample > 0.0;
}

// The sample of a distance, when it lies on the trace.
std::optional<int> SampleAt(double metres) {
    if (!SpacingUsable()) {
        return std::nullopt;
    }
    const double index = std::trunc(metres * SamplesPerMetre());
    if (!(index >= 0.0 && index <= kLastSample)) {
        return std::nullopt;
    }
    return static_cast<int>(index);
}

double MetresOf(int sample) {
    return sample * MetresPerSample;
}

// The arguments of a distance list, each a finite number.
std::optional<std::vector<double>> Distances(const TextCommandContext& c) {
    std::vector<double> metres;
    for (std::string_view piece : c.Arguments()) {
        const std::optional<double> v = ArgumentNumber(piece);
        if (!v) {
            return std::nullopt;
        }
        metres.push_back(*v);
    }
    return metres;
}

int32_t PointCount() {
    return RemotePointCountFor(TestParameters.RangeIndex);
}

TextReply WholeTrace() {
    const int32_t n = PointCount();
    return LineReply(TraceBlock(CurrentTraceSlot(), n, 0, n - 1));
}

// "%.3f," when the value lies strictly inside the bounds, else "***,".
std::string Field(float value, bool shown) {
    return shown ? ce::Format("%.3f,", static_cast<double>(value)) : std::string("***,");
}

bool Inside(float v, double low, double high) {
    return v > low && v < high;
}

char TypeLetter(EventTypeCode type, bool last) {
    if (last) {
        return 'E';
    }
    switch (type) {
    case EventTypeCode::Down:
    case EventTypeCode::Up:
        return 'N';
    case EventTypeCode::Reflect:
    case EventTypeCode::Splitter:
        return 'R';
    }
    return 'O';
}

} // namespace

namespace text_commands {

TextReply QueryLastEvent(TextCommandContext& c) {
    RemoteSignalFlag = 1;
    const int count = EventCount(c);
    if (count == 0) {
        return LineReply("AUT 0,0.00,0.000,0.000\r\n");
    }
    const int n = count - 1;
    const int s = Slot();
    return LineReply(ce::Format("AUT %d,%.2f,%.3f,%.3f\r\n", count, EventMetres(n),
                                static_cast<double>(EventTable.EventCumulativeLoss[s][n]),
                                static_cast<double>(EventTable.EventReflectance[s][n])));
}

TextReply QueryTrace(TextCommandContext&) {
    return WholeTrace();
}

TextReply QueryTracePart(TextCommandContext& c) {
    const std::optional<std::vector<double>> d = Distances(c);
    if (!d || !((*d)[1] > (*d)[0]) || !((*d)[0] >= 0.0) || !SpacingUsable()) {
        return CodeReply(kAnsRefused);
    }
    const int32_t n = PointCount();
    const double step = static_cast<double>(kTracePoints / n);
    const double first = std::trunc((*d)[0] * SamplesPerMetre() / step + 0.5);
    if (!(first <= n)) {
        return CodeReply(kAnsRefused);
    }
    const double last =
        std::min(std::trunc((*d)[1] * SamplesPerMetre() / step + 0.5), static_cast<double>(n - 1));
    return LineReply(
        TraceBlock(CurrentTraceSlot(), n, static_cast<int32_t>(first), static_cast<int32_t>(last)));
}

TextReply QueryEvent(TextCommandContext& c) {
    const int64_t n = ArgumentInteger(c.Argument());
    const int count = EventCount(c);
    if (n < 0 || n >= count) {
        return CodeReply(kAnsNoSuchEvent);
    }
    const int s = Slot();
    const auto k = static_cast<size_t>(n);
    const bool last = n == count - 1;
    std::string line =
        ce::Format("EVN2 %d,%.2f,", static_cast<int>(n), EventMetres(static_cast<int>(n)));
    const float attenuation = EventTable.EventAvgLoss[s][k];
    const float loss = EventTable.EventLoss[s][k];
    const float reflectance = EventTable.EventReflectance[s][k];
    const float cumulative = EventTable.EventCumulativeLoss[s][k];
    line += Field(attenuation, Inside(attenuation, -100, 100));
    line += Field(loss, !last && Inside(loss, -10, 100));
    line += Field(reflectance, Inside(reflectance, 0, 100));
    line += Field(cumulative, Inside(cumulative, 0, 100));
    line += TypeLetter(EventTable.EventType[s][k], last);
    line += "\r\n";
    return LineReply(std::move(line));
}

TextReply QueryTraceFile(TextCommandContext&) {
    return WholeTrace();
}

TextReply QueryLoss(TextCommandContext& c) {
    const std::optional<std::vector<double>> d = Distances(c);
    const std::optional<int> i1 = d ? SampleAt((*d)[0]) : std::nullopt;
    const std::optional<int> i2 = d ? SampleAt((*d)[1]) : std::nullopt;
    if (!i1 || !i2 || *i2 < *i1) {
        return CodeReply(kAnsRefused);
    }
    const TraceSlot& r = CurrentTraceSlot();
    const double loss =
        (int{r[static_cast<size_t>(*i1)]} - int{r[static_cast<size_t>(*i2)]}) * kDbPerUnit;
    return LineReply(ce::Format("LOS2 %.2f,%.2f,%.3f\r\n", MetresOf(*i1), MetresOf(*i2), loss));
}

TextReply QueryMarker(TextCommandContext& c) {
    const int count = EventCount(c);
    if (count == 0) {
        return LineReply("MKDR ***,***\r\n");
    }
    return LineReply(ce::Format("MKDR 0.00,%.2f\r\n", EventMetres(count - 1)));
}

TextReply QueryReflectance(TextCommandContext& c) {
    const std::optional<std::vector<double>> d = Distances(c);
    const std::optional<int> i1 = d ? SampleAt((*d)[0]) : std::nullopt;
    const std::optional<int> i2 = d ? SampleAt((*d)[1]) : std::nullopt;
    if (!i1 || !i2 || *i1 >= *i2) {
        return CodeReply(kAnsRefused);
    }
    const TestParameterSet& p = TestParameters;
    const double r =
        ReflectanceBetween(CurrentTraceSlot(), *i1, *i2,
                           PulseWidthNs[p.PulseIndex % kPulseIndexCount], p.WavelengthCode);
    if (r < 0.0) {
        return LineReply(ce::Format("REFLCT %.2f,%.2f,***\r\n", MetresOf(*i1), MetresOf(*i2)));
    }
    return LineReply(ce::Format("REFLCT %.2f,%.2f,%.3f\r\n", MetresOf(*i1), MetresOf(*i2), r));
}

TextReply QuerySampling(TextCommandContext&) {
    const int32_t n = PointCount();
    return LineReply(ce::Format("SMPINF %d,%.2f\r\n", n, MetresPerSample * kTracePoints / n));
}

TextReply QuerySpliceLoss(TextCommandContext& c) {
    const std::optional<std::vector<double>> d = Distances(c);
    if (!d) {
        return CodeReply(kAnsRefused);
    }
    const double p = (*d)[0], a1 = (*d)[1], a2 = (*d)[2], b1 = (*d)[3], b2 = (*d)[4];
    if (!(a1 < a2 && a2 < p && p < b1 && b1 < b2)) {
        return CodeReply(kAnsRefused);
    }
    if (!HasTraceSignal(CurrentTraceSlot())) {
        return CodeReply(kAnsNoSignal);
    }
    // The points lie in order, so the two ends on the trace bring the others with them.
    const std::optional<int> first = SampleAt(a1);
    const std::optional<int> last = SampleAt(b2);
    if (!first || !last) {
        return CodeReply(kAnsRefused);
    }
    const int ip = *SampleAt(p), ia2 = *SampleAt(a2), ib1 = *SampleAt(b1);
    const double loss =
        SpliceLossBetween(CurrentTraceSlot(), MetresPerSample, *first, ia2, ib1, *last);
    return LineReply(ce::Format("SPLICE %.2f,%.2f,%.2f,%.2f,%.2f,%.2f\r\n", MetresOf(ip),
                                MetresOf(*first), MetresOf(ia2), MetresOf(ib1), MetresOf(*last),
                                loss));
}

TextReply QuerySignal(TextCommandContext&) {
    RemoteSignalFlag = HasTraceSignal(CurrentTraceSlot()) ? 1 : 0;
    return LineReply(ce::Format("WAV %d\r\n", RemoteSignalFlag));
}

} // namespace text_commands
