/*
 * Translates between the trace-file record and the program's own trace data, in both directions.
 * For saving, FillTraceFileRecords builds a record from the global parameters, event table and
 * header fields. For loading, ConvertSorToLoadedTrace turns one record into a slot of a
 * LoadedTraceRecord, LoadSorTraceSetFromBytes does this for a set of files, and ApplyLoadedTrace
 * copies the result into the globals. Keeping conversion and applying apart lets a file be
 * rejected before the current trace is touched. Positions count samples on a grid of 16384 points,
 * and times are one-way in 100 ps.
 */
#include "files/TraceFileMapping.h"

#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "analysis/LossStepPlacement.h"
#include "analysis/SectionLines.h"
#include "app/Globals.h"
#include "files/TraceFileConversions.h"
#include "files/TraceSource.h"
#include "settings/InstrumentSettings.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>

// Set to kTracesFromFile by ApplyLoadedTrace. UsesLoadedSpacing reads it when saving, to choose
// between the spacing a file brought and the one the current settings give.
uint16_t DataSource = 0;
// 1 when at least one slot has events after the last ApplyLoadedTrace, which recomputes it on each
// call.
int32_t LoadedHasEvents = 0;

namespace {

constexpr uint16_t kLastWavelengthCode = kWavelengthCodeCount - 1;
constexpr uint16_t kFallbackWavelengthCode = kWavelengthCode1310;
// A spacing in metres times this is the length of the whole trace in km: 2 m per sample gives
// 32.768 km.
constexpr double kRangeKmPerMetreSpacing = kTracePoints / 1000.0; // 16.384
constexpr double kSpacingKmPerMetreSpacing = 10000 / 1000.0;      // 10000 samples
constexpr double kMetresPerSampleOfRangeKm = 1000.0 / kTracePoints;
constexpr double kMicrometre = 0.000001;
// Within this share of the range's spacing a file's own spacing and point count describe the
// same trace (our own files differ by truncation and the wavelengths' group indexes only).
constexpr double kSpacingAgreement = 0.01;
constexpr double kPointsPerSpacing = 10000; // a data spacing is the time of 10000 points
constexpr double kKmPerMicrometre = 1e-9;
constexpr float kThousandths = 1000.0F;
constexpr uint16_t kSavedScaleDivisor = 1000;
constexpr uint32_t kFullScale = 65535;
constexpr uint16_t kBackscatterCoefficient = 800;
constexpr uint16_t kAveragingTimePerAverage = 10;
constexpr std::string_view kStartEventCode = "0M9999";
constexpr const char* kTechnique = "LS";
// Both bounds are inclusive and scaled by 100000, so group indexes from 1.0 to 2.0 are accepted
// from a file.
constexpr uint32_t kMinFileGroupIndex = 100000;
constexpr uint32_t kMaxFileGroupIndex = 200000;
constexpr uint16_t kRangeIndexFallback = 5;
constexpr uint16_t kPulseIndexFromFileFallback = 4;
constexpr uint16_t kPulseIndexFallback = 7;
constexpr float kMinGroupIndex = 1.0F;
constexpr float kMaxGroupIndex = 2.0F;
constexpr float kFallbackGroupIndex = 1.468F;

// Replacements for stored values the rest of the program indexes tables with.
constexpr uint16_t kLastMeasureMode = kModeNone;
constexpr uint16_t kLastReadoutMode = 2;
constexpr uint16_t kLastTestOption = 1;
constexpr uint16_t kLastAttenuationIndex = kAttenuationStepCount - 1;
constexpr uint16_t kLastDistanceUnit = kUnitMile;
constexpr uint16_t kLastSample = kTracePoints - 1;
constexpr uint16_t kCursorAFallback = 1000;
constexpr uint16_t kCursorBFallback = 7000;
constexpr uint32_t kMaxAverageCount = 3000;
constexpr uint32_t kMaxFileAutoAverageCount = 100;
constexpr uint16_t kAutoAverageFallback = 5;
constexpr uint16_t kOlderAverageFallback = 5;
constexpr uint16_t kOlderMaxAutoAverage = 50;
constexpr uint32_t kOlderMaxAccumulation = 192000;
constexpr uint32_t kOlderAccumulationFallback = 640;
constexpr uint32_t kAccumulationPerAverage = 64;

struct UnitText {
    uint16_t unit;
    const char* text;
};
// These are texts that DistanceUnitCode recognises, so a saved unit is found again on loading.
constexpr std::array<UnitText, 3> kUnitTexts = {
    {{kUnitKm, "km"}, {kUnitKft, "kf"}, {kUnitMile, "mi"}}};

constexpr std::array<uint16_t, 3> kSingleModeFibreTypes = {652, 653, 655};
constexpr uint16_t kMultimodeFibreType = 651;
constexpr uint16_t kDefaultFibreType = 652;
constexpr std::array<std::string_view, 3> kDataFlags = {"BC", "RC", "OT"};

uint16_t UsableCode(uint16_t code) {
    return code > kLastWavelengthCode ? kFallbackWavelengthCode : code;
}

// Keeps values up to and including `last` and replaces larger ones with the fallback instead of
// clamping them. Only the upper side is checked, which is enough for the unsigned fields it is
// used on.
template <typename T>
T Limited(T value, T last, T fallback) {
    return value > last ? fallback : value;
}

// "x 1000, truncated" fields take the product in the stored f32, so 0.29 dB gives 290.
int64_t TruncatedThousandths(float value) {
    // The inner cast rounds the product to float before it is truncated. In double precision,
    // 0.29F times 1000 is 289.99999 and would be cut to 289.
    return TruncateToInteger(static_cast<float>(value * kThousandths));
}

// LoadedSpacingMetres dereferences context.loaded and indexes by slot without checks, so it may be
// called only after this returned true.
bool UsesLoadedSpacing(int slot, const TraceSaveContext& context) {
    return DataSource == kTracesFromFile && context.fileKind == kFileKindSor &&
           context.loaded != nullptr && IsTraceSlot(slot);
}

double LoadedSpacingMetres(int slot, const TraceSaveContext& context) {
    return context.loaded->spacing[static_cast<size_t>(slot)] * kMicrometre;
}

const char* UnitsText(uint16_t unit) {
    for (const UnitText& u : kUnitTexts) {
        if (u.unit == unit) {
            return u.text;
        }
    }
    return "km";
}

// Multimode wavelengths return 651 and leave the header alone, so the fibre type entered for
// single-mode traces survives. For other wavelengths an unlisted type is replaced in the header
// itself, not only in the file.
uint16_t FibreTypeFor(uint16_t nm, TraceHeaderFieldSet& header) {
    if (nm == WavelengthTable[kWavelengthCode850] || nm == WavelengthTable[kWavelengthCode1300]) {
        return kMultimodeFibreType;
    }
    if (std::find(kSingleModeFibreTypes.begin(), kSingleModeFibreTypes.end(), header.FibreType) ==
        kSingleModeFibreTypes.end()) {
        header.FibreType = kDefaultFibreType;
    }
    return header.FibreType;
}

// Each measure mode keeps its count in a different place, and real time has none and counts as
// one. ApplyTraceFileParameters makes the same split between automatic and other modes when it
// reads the count back.
uint32_t AverageCountOfMode() {
    switch (TestParameters.MeasureMode) {
    case kModeAutomatic:
        return TestParameters.AutoAverageCount;
    case kModeRealTime:
        return 1;
    default:
        return TestParameters.AverageCount;
    }
}

// Besides filling the block, this writes corrected values back into the global header: the fibre
// type, the build condition and the user offset in time units. The header and the saved file
// therefore agree afterwards.
void FillGenParams(SorGenParams& g, uint16_t nm, double groupIndex) {
    TraceHeaderFieldSet& header = TraceHeaderFields;
    g.languageCode = UiLanguage == 0 ? "CH" : "EN";
    g.cableId = header.CableId;
    g.fibreId = header.FibreId;
    g.fibreType = FibreTypeFor(nm, header);
    g.originatingLocation = header.OriginatingLocation;
    g.terminatingLocation = header.TerminatingLocation;
    g.cableCode = header.CableCode;
    if (std::find(kDataFlags.begin(), kDataFlags.end(), header.BuildCondition) ==
        kDataFlags.end()) {
        header.BuildCondition = kDataFlags[0];
    }
    g.currentDataFlag = header.BuildCondition;
    g.operatorName = header.Operator;
    g.userOffsetDistance = header.UserOffsetDistance;
    // The offset distance is in metres: 1000 m at 1.468 becomes 1 km and then 48967.
    header.UserOffset = ClampToI32(TimeFromKm(header.UserOffsetDistance * 0.001, groupIndex));
    g.userOffset = header.UserOffset;
    g.comment = header.Comment;
}

// Readers of the format take reflectance as negative dB; the program keeps it as a magnitude.
// The lowest 32-bit value is left to mean "no value", as other makers write it.
int32_t StoredReflectance(float magnitude) {
    // Taking the magnitude first makes the input's sign irrelevant: 45.2 and -45.2 both give
    // -45200. The lower limit is one above the lowest 32-bit number, which ReflectanceMagnitude
    // reads as no value.
    return std::max(ClampToI32(-RoundedThousandths(std::fabs(magnitude))),
                    -std::numeric_limits<int32_t>::max());
}

SorKeyEvent StartEvent() {
    SorKeyEvent e;
    e.number = 1;
    e.code = kStartEventCode;
    e.technique = kTechnique;
    return e;
}

// Writes the slot's events as file records, with a start event in front when the first listed
// event is not at 0 or when there are none. Events at samples 120 and 900 give three records;
// events at 0 and 900 give two. ConvertEvents drops the added start event again on loading.
void FillKeyEvents(SorRecord& record, int slot, double groupIndex) {
    const size_t s = static_cast<size_t>(slot);
    const int c = std::min<int>(EventTable.EventCount[s], kMaxEvents);
    const int p0 = ListedPosition(EventTable.EventPosition[s][0]);
    const int written = p0 > 0 ? c + 1 : (c == 0 ? 1 : c);
    const bool withStart = written == c + 1;

    SorKeyEvents& k = record.keyEvents;
    // The number of records is fixed before AllocKeyEvents, since the code below indexes events up
    // to written - 1.
    k.eventCount = static_cast<int16_t>(written);
    record.AllocKeyEvents();
    if (withStart) {
        k.events[0] = StartEvent();
    }
    for (int i = 0; i < c; ++i) {
        const size_t rec = static_cast<size_t>(i + (withStart ? 1 : 0));
        SorKeyEvent& e = k.events[rec];
        const int position = ListedPosition(EventTable.EventPosition[s][static_cast<size_t>(i)]);
        e.number = static_cast<uint16_t>(rec + 1);
        // MetresPerSample must already hold this slot's spacing; FillTraceFileRecords sees to that
        // by calling AcquisitionRangeTime earlier. Sample 1000 at 2 m is 2 km, stored as 97934 at
        // 1.468.
        e.propagationTime = ClampToU32(TimeFromKm(position * MetresPerSample * 0.001, groupIndex));
        e.attenuation =
            ClampToI16(RoundedThousandths(EventTable.EventAvgLoss[s][static_cast<size_t>(i)]));
        e.loss = ClampToI16(RoundedThousandths(EventTable.EventLoss[s][static_cast<size_t>(i)]));
        e.reflectance = StoredReflectance(EventTable.EventReflectance[s][static_cast<size_t>(i)]);
        const auto type = static_cast<uint16_t>(EventTable.EventType[s][static_cast<size_t>(i)]);
        // The last event is marked with E and the others with F, after the digit for its type: a
        // reflective last event becomes "1E9999".
        e.code = std::string(EventCodeDigit(type)) + (i == c - 1 ? "E9999" : "F9999");
        e.technique = kTechnique;
    }
    if (c > 0) {
        const size_t last = static_cast<size_t>(c - 1);
        k.endToEndLoss = ClampToI32(TruncatedThousandths(EventTable.EventCumulativeLoss[s][last]));
        // The markers span from 0 to the last event. UnmeasuredSlope relies on exactly this pair
        // before it uses the end-to-end loss.
        k.endToEndMarkers = {0, ClampToI32(k.events.back().propagationTime)};
    } else {
        k.endToEndLoss = 0;
        k.endToEndMarkers = {0, 0};
    }
}

void FillProprietary(SorRecord& record, int slot, const TraceSaveContext& context) {
    const size_t s = static_cast<size_t>(slot);
    SorProprietary& p = record.proprietary;
    p.measureMode = TestParameters.MeasureMode;
    p.readoutMode = TestParameters.ReadoutMode;
    p.testOption = TestParameters.TestStartOption;
    p.accumulationCount = AccumulationCount;
    p.attenuationIndex = TestParameters.AttenuationIndex;
    // With events the markers run from sample 0 to the last event; without them the cursors are
    // stored. On loading, both come back as cursors through SetCursors.
    const int c = std::min<int>(EventTable.EventCount[s], kMaxEvents);
    if (c > 0) {
        p.markerA = 0;
        p.markerB = static_cast<uint16_t>(
            ListedPosition(EventTable.EventPosition[s][static_cast<size_t>(c - 1)]));
    } else {
        p.markerA = context.cursorA;
        p.markerB = context.cursorB;
    }
}

} // namespace

// Returns the time of the full 16384-sample trace and, as a side effect, sets MetresPerSample,
// which FillKeyEvents reads later. A spacing of 1 m gives 16.384 km and, at 1.468, a time of
// 802278.
uint32_t AcquisitionRangeTime(int slot, uint16_t wavelengthCode, const TraceSaveContext& context) {
    const uint16_t code = UsableCode(wavelengthCode);
    const double spacing =
        UsesLoadedSpacing(slot, context) ? LoadedSpacingMetres(slot, context) : PointSpacing();
    MetresPerSample = spacing;
    return ClampToU32(
        TimeFromKm(spacing * kRangeKmPerMetreSpacing, TestParameters.GroupIndexTable[code]));
}

// Fills a whole record from the program's state and always returns 1. An invalid slot is treated
// as slot 0 and an invalid wavelength code as 1310 nm. The order matters: the range time sets the
// spacing that the events need, and the block choice and sizes come after the contents.
int FillTraceFileRecords(SorRecord& record, int slot, uint16_t wavelengthCode, uint32_t timeStamp,
                         const TraceSaveContext& context) {
    if (!IsTraceSlot(slot)) {
        slot = 0;
    }
    const uint16_t code = UsableCode(wavelengthCode);
    const uint16_t nm = WavelengthTable[code];
    const double n = TestParameters.GroupIndexTable[code];

    record.supParams.supplierName = kOwnSupplierName;
    record.supParams.mainframeId.clear();

    SorFxdParams& f = record.fxdParams;
    // Stored in 0.1 nm, so 1310 becomes 13100, far above the limit of 2000 below which
    // WavelengthToChannel would read it as nm.
    f.actualWavelength = static_cast<uint16_t>(nm * 10);
    record.genParams.nominalWavelength = nm;
    f.groupIndex = ClampToU32(TruncateToInteger(n * kGroupIndexScale));
    f.distanceUnits = UnitsText(TestParameters.DistanceUnit);
    f.acquisitionRange = AcquisitionRangeTime(slot, code, context);
    // A distance of 0 makes RangeIndexFromDistance rely on the acquisition time alone.
    f.acquisitionRangeDistance = 0;
    f.averages = AverageCountOfMode();
    f.averagingTime = ClampToU16(static_cast<int64_t>(f.averages) * kAveragingTimePerAverage);
    f.timeStamp = timeStamp;
    f.backscatterCoefficient = kBackscatterCoefficient;

    // A trace that came from a file keeps that file's spacing. Otherwise the spacing is that of
    // this wavelength, which can differ a little from the one behind the acquisition range;
    // FileMetresPerSample tolerates such a difference up to 1 %.
    const double spacing = UsesLoadedSpacing(slot, context) ? LoadedSpacingMetres(slot, context)
                                                            : PointSpacingForWavelength(code);
    const size_t pulse = std::min<size_t>(TestParameters.PulseIndex, kPulseIndexCount - 1);
    f.pulseWidthCount = 1;
    f.pulseWidths = {PulseWidthNs[pulse]};
    // The field holds the time of 10000 samples, which keeps more digits than that of one: 1 m per
    // sample is 10 km, or 489672 at 1.468.
    f.dataSpacing = {ClampToU32(TimeFromKm(spacing * kSpacingKmPerMetreSpacing, n))};
    f.pointsPerPulse = {kTracePoints};

    if (record.IsOwnSupplier() == 1) {
        f.lossThreshold = ClampToU16(TruncatedThousandths(TestParameters.EventLossThreshold));
        f.reflectanceThreshold =
            ClampToU16(TruncatedThousandths(std::fabs(TestParameters.ReturnLossThreshold)));
        f.endOfFibreThreshold = ClampToU16(TruncatedThousandths(TestParameters.EndLossThreshold));
    }

    FillKeyEvents(record, slot, n);
    FillProprietary(record, slot, context);
    FillGenParams(record.genParams, nm, n);

    record.SelectBlocksForSave(
        std::min<int>(EventTable.EventCount[static_cast<size_t>(slot)], kMaxEvents));
    // Sizes are computed last, when the blocks have been selected and their strings and events are
    // final.
    record.ComputeBlockSizes();
    return 1;
}

// Gives the metres per sample of the 16384-point grid, from the range or from the point spacing.
// With 1 m per point and 32768 points, byPoints is 2 m. A range of 32.768 km also gives 2 m and is
// used; a range of 40 km gives 2.44 m, differs by more than 1 %, and the 2 m from the points wins.
double FileMetresPerSample(const SorFxdParams& f, uint32_t pointCount, uint32_t groupIndex) {
    const double byRange = KmFromTime(f.acquisitionRange, groupIndex) * kMetresPerSampleOfRangeKm;
    if (f.dataSpacing.empty() || f.dataSpacing.front() == 0 || pointCount == 0) {
        return byRange;
    }
    const double metresPerPoint =
        KmFromTime(f.dataSpacing.front(), groupIndex) * 1000.0 / kPointsPerSpacing;
    const double byPoints = metresPerPoint * pointCount / kTracePoints;
    // A range of 0 never agrees, so a file without a usable range falls back to its points.
    const bool agree = byRange > 0 && std::fabs(byPoints - byRange) <= kSpacingAgreement * byRange;
    return agree ? byRange : byPoints;
}

namespace {

// Replaces an implausible group index as a whole, so 0 becomes 147200 and KmFromTime does not turn
// every distance into 0.
uint32_t UsableFileGroupIndex(uint32_t groupIndex) {
    return groupIndex < kMinFileGroupIndex || groupIndex > kMaxFileGroupIndex
               ? kDefaultFileGroupIndex
               : groupIndex;
}

// Resamples the file's points onto the 16384 trace samples, scale factor by scale factor.
void ConvertSamples(const SorDataPts& data, TraceSlot& out) {
    // Samples the file does not reach stay 0. The caller must have excluded a point count of 0,
    // which is a divisor below.
    out.fill(0);
    // File points per trace sample: 32768 points give 2, so every second point is taken; 8192 give
    // 0.5, so each point is used twice. Nothing is averaged or interpolated.
    const double ratio = static_cast<double>(data.pointCount) / kTracePoints;
    size_t next = 0;
    for (const SorScaleFactor& factor : data.scaleFactors) {
        const size_t points = factor.points.size();
        // Each scale factor fills its share of the grid: 5000 of 10000 points produce 8192
        // samples. The product is formed in 64 bits so that large point counts do not overflow.
        const uint64_t produced = static_cast<uint64_t>(points) * kTracePoints / data.pointCount;
        for (uint64_t j = 0; j < produced && next < out.size(); ++j) {
            const auto source = static_cast<size_t>(static_cast<double>(j) * ratio);
            if (source >= points) {
                break;
            }
            // File values count down from full scale, while trace samples count up from 0. A point
            // of 20000 with scale 1000 becomes 65535 - 20000 = 45535, and a value beyond full
            // scale becomes 0.
            const uint64_t value =
                static_cast<uint64_t>(factor.points[source]) * factor.scale / kSavedScaleDivisor;
            out[next++] = value > kFullScale ? 0 : static_cast<uint16_t>(kFullScale - value);
        }
    }
}

// A file's reflectance in either sign as the magnitude the program keeps; another maker's
// "no value" (the lowest 32-bit number) as none.
float ReflectanceMagnitude(int32_t stored) {
    // Tested before the conversion, since the marker would otherwise turn into a reflectance of
    // more than two million dB.
    if (stored == std::numeric_limits<int32_t>::min()) {
        return 0.0F;
    }
    return static_cast<float>(std::fabs(stored * 0.001));
}

// Both the time and the exact code must match. FillKeyEvents gives measured events an F or E after
// the digit, never an M, so one at 0 is not mistaken for the start event.
bool IsStartEvent(const SorKeyEvent& e) {
    return e.propagationTime == 0 && e.code == kStartEventCode;
}

// The slope of the sections whose attenuation the file leaves 0 (not measured): the one that
// makes the last event's cumulative loss the file's end-to-end loss, where the file gives that
// loss up to the last event; otherwise 0, as the stored value says.
double UnmeasuredSlope(const SorRecord& record, size_t first, uint32_t groupIndex) {
    const SorKeyEvents& k = record.keyEvents;
    const std::vector<SorKeyEvent>& events = k.events;
    // The end-to-end loss is usable only when it is positive and its markers run from 0 to the
    // time of the last event; a loss measured over another stretch would give a wrong slope.
    if (k.endToEndLoss <= 0 || events.size() <= first || k.endToEndMarkers[0] != 0 ||
        static_cast<uint32_t>(k.endToEndMarkers[1]) != events.back().propagationTime) {
        return 0.0;
    }
    double known = 0;
    double unknownKm = 0;
    double previous = 0;
    for (size_t i = first; i < events.size(); ++i) {
        const double distance = KmFromTime(events[i].propagationTime, groupIndex);
        // An event stored before its predecessor adds no length instead of a negative one.
        const double section = std::max(0.0, distance - previous);
        if (events[i].attenuation == 0) {
            unknownKm += section;
        } else {
            known += events[i].attenuation * 0.001 * section;
        }
        // The last event's own loss is left out unless it is the only event, exactly as
        // ConvertEvents sums it. The two must stay alike, or the cumulative loss misses the file's
        // total.
        if (i + 1 < events.size() || i == first) {
            known += events[i].loss * 0.001;
        }
        previous = distance;
    }
    // With 5 dB in all, a first section of 10 km at 0.2 dB/km and an event loss of 0.5 dB, 2.5 dB
    // are known. If the next 10 km are unmeasured, the other 2.5 dB give them 0.25 dB/km.
    const double rest = k.endToEndLoss * 0.001 - known;
    return unknownKm > 0 && rest > 0 ? rest / unknownKm : 0.0;
}

// Turns the file's events into sample positions and running losses. It returns false for more
// events than a slot holds or for a position off the grid, and may then have filled part of `out`,
// which the caller resets. spacingUm must not be 0, because it is a divisor.
bool ConvertEvents(const SorRecord& record, uint32_t groupIndex, uint32_t spacingUm,
                   LoadedEventBlock& out) {
    const std::vector<SorKeyEvent>& events = record.keyEvents.events;
    // Only the start event this program writes is dropped; a real event at 0 stays.
    const size_t first = !events.empty() && IsStartEvent(events.front()) ? 1 : 0;
    const size_t kept = events.size() - first;
    if (kept > kMaxEvents) {
        return false;
    }
    const double spacingKm = spacingUm * kKmPerMicrometre;
    const double unmeasuredSlope = UnmeasuredSlope(record, first, groupIndex);
    out.count = static_cast<uint16_t>(kept);
    double previousDistance = 0;
    double cumulative = 0;
    for (size_t i = 0; i < kept; ++i) {
        const SorKeyEvent& e = events[first + i];
        const double distance = KmFromTime(e.propagationTime, groupIndex);
        // Rounding to the nearest sample undoes the truncation of the stored time: 97934 at 146800
        // is 1.99999 km, or 999.996 samples of 2 m, and becomes 1000 again.
        const double position = std::trunc(distance / spacingKm + 0.5);
        // Written as a negation so that a position that is not a number is rejected too.
        if (!(position >= 0 && position <= kLastSample)) {
            return false;
        }
        const double attenuation = e.attenuation * 0.001;
        const double loss = e.loss * 0.001;
        // An attenuation of 0 counts as not measured only if the section has a length. The table
        // keeps the stored 0 and gets a flag; the derived slope enters the cumulative loss alone.
        const bool unmeasured = e.attenuation == 0 && distance > previousDistance;
        const double slope = unmeasured ? unmeasuredSlope : attenuation;
        // The first event includes the fibre from 0 and its own loss even when it is also the
        // last. Later events add their section, and their loss unless they end the list.
        if (i == 0) {
            cumulative = slope * distance + loss;
        } else {
            cumulative += slope * (distance - previousDistance) + (i + 1 < kept ? loss : 0);
        }
        previousDistance = distance;
        out.position[i] = static_cast<uint16_t>(position);
        out.type[i] = EventTypeFromCode(e.code, loss);
        out.distance[i] = static_cast<float>(distance);
        out.attenuation[i] = static_cast<float>(attenuation);
        out.loss[i] = static_cast<float>(loss);
        out.reflectance[i] = ReflectanceMagnitude(e.reflectance);
        out.cumulativeLoss[i] = static_cast<float>(cumulative);
        out.flags[i] = unmeasured ? AttenuationNotMeasured : 0;
    }
    return true;
}

// A reflection whose peak reaches the flat top of the file's trace (a clipped stretch converts
// to one exact level) was clipped when measured: its stored reflectance is a bound.
void MarkClippedReflections(const TraceSlot& trace, double pulseNs, uint32_t spacingUm,
                            LoadedEventBlock& events) {
    // A result of 0 or less is taken as no flat top, so no event can be marked.
    const int fullScale = FlatTopOf(trace);
    if (fullScale <= 0 || spacingUm == 0) {
        return;
    }
    // Half the pulse length in samples. The peak is searched from 2 samples before the event to
    // this far after it, at least 2, because a wide pulse can reach its top well after its start.
    const int halfPulse = static_cast<int>(pulseNs * kPulseMetresPerNs / (2 * spacingUm * 1e-6));
    for (size_t i = 0; i < events.count; ++i) {
        // Without a reflectance there is no value that could be a bound.
        if (events.reflectance[i] == 0) {
            continue;
        }
        const int p = events.position[i];
        const int from = std::max(0, p - 2);
        const int last = std::min<int>(kLastSample, p + std::max(halfPulse, 2));
        const auto top = *std::max_element(trace.begin() + from, trace.begin() + last + 1);
        if (top >= fullScale) {
            events.flags[i] |= ReflectanceIsBound;
        }
    }
}

} // namespace

// Converts one file into one slot and returns 0, or -1 if the file cannot be used. The slot's
// events and samples are cleared first, but a later failure can leave new samples and codes
// behind, so callers should convert into a record they can discard.
int ConvertSorToLoadedTrace(const SorRecord& record, int slot, LoadedTraceRecord& loaded) {
    if (!IsTraceSlot(slot)) {
        return -1;
    }
    const size_t k = static_cast<size_t>(slot);
    const SorFxdParams& f = record.fxdParams;
    loaded.events[k] = LoadedEventBlock{};
    loaded.samples[k].fill(0);
    if (record.present[kDataPtsBlock] != 1 || record.dataPts.pointCount == 0) {
        return -1;
    }
    ConvertSamples(record.dataPts, loaded.samples[k]);

    const uint32_t g = UsableFileGroupIndex(f.groupIndex);
    loaded.wavelengthCode[k] = UsableCode(WavelengthToChannel(f.actualWavelength));
    loaded.groupIndex[k] = static_cast<int32_t>(g);
    // The range index and, below, the pulse are single fields shared by the set, so the file
    // converted last decides them. LoadSorTraceSetFromBytes goes backwards and thereby leaves the
    // values of the first file.
    loaded.rangeIndex = Limited<uint16_t>(
        RangeIndexFromDistance(f.acquisitionRange, f.acquisitionRangeDistance, f.distanceUnits, g),
        kRangeIndexCount - 1, kRangeIndexFallback);
    const uint32_t width = f.pulseWidths.empty() ? 0 : f.pulseWidths.front();
    const uint16_t pulseIndex =
        Limited<uint16_t>(PulseIndexFromWidth(f.pulseWidthCount, width), kPulseIndexCount - 1,
                          kPulseIndexFromFileFallback);
    loaded.pulse = PulseWidthNs[pulseIndex];
    loaded.pulseInNs = 1;

    const double spacingUm = FileMetresPerSample(f, record.dataPts.pointCount, g) / kMicrometre;
    // The spacing is kept as whole micrometres in 32 bits. Demanding at least 1 also guarantees
    // ConvertEvents a divisor that is not 0, and the negation rejects a value that is not a
    // number.
    if (!(spacingUm >= 1 && spacingUm <= static_cast<double>(UINT32_MAX))) {
        return -1;
    }
    loaded.spacing[k] = static_cast<uint32_t>(spacingUm);

    loaded.hasEvents[k] = record.HasKeyEvents() ? 1 : 0;
    if (loaded.hasEvents[k] == 1 &&
        !ConvertEvents(record, g, loaded.spacing[k], loaded.events[k])) {
        loaded.events[k] = LoadedEventBlock{};
        return -1;
    }
    // Runs last because it needs the converted samples, events, spacing and pulse width together.
    // With no events it marks nothing.
    MarkClippedReflections(loaded.samples[k], loaded.pulse, loaded.spacing[k], loaded.events[k]);
    return 0;
}

// Loads a set as a whole or not at all: files are converted into a separate record, and `record`
// and `loaded` are assigned only after the last one succeeded. Files beyond kTraceSlots are
// ignored, and an empty list is reported as unreadable.
int LoadSorTraceSetFromBytes(std::span<const std::span<const uint8_t>> files, SorRecord& record,
                             LoadedTraceRecord& loaded) {
    const size_t count = std::min<size_t>(files.size(), kTraceSlots);
    if (count == 0) {
        return kMessageFileUnreadable;
    }
    auto set = std::make_unique<LoadedTraceRecord>();
    SorRecord first;
    // The last file first, so the record ends holding the set's first file.
    for (size_t k = count; k-- > 0;) {
        // A fresh record for each file keeps blocks of one file from showing up in the next.
        SorRecord file;
        if (file.ReadFromBytes(files[k]) != 0 ||
            ConvertSorToLoadedTrace(file, static_cast<int>(k), *set) != 0) {
            return kMessageFileUnreadable;
        }
        if (k == 0) {
            first = std::move(file);
        }
    }
    set->traceCount = static_cast<uint16_t>(count);
    record = std::move(first);
    loaded = std::move(*set);
    return 0;
}

namespace {

void CopyEvents(const LoadedTraceRecord& loaded) {
    // Every slot is cleared, not only those the new set uses, so events of a larger earlier set do
    // not remain.
    for (int k = 0; k < kTraceSlots; ++k) {
        const size_t s = static_cast<size_t>(k);
        ClearEventSlot(k);
        if (loaded.hasEvents[s] != 1) {
            continue;
        }
        const LoadedEventBlock& e = loaded.events[s];
        EventTable.EventCount[s] = std::min<uint16_t>(e.count, kMaxEvents);
        EventTable.EventPosition[s] = e.position;
        std::transform(e.type.begin(), e.type.end(), EventTable.EventType[s].begin(),
                       [](uint16_t t) { return static_cast<EventTypeCode>(t); });
        EventTable.EventDistance[s] = e.distance;
        EventTable.EventAvgLoss[s] = e.attenuation;
        EventTable.EventLoss[s] = e.loss;
        EventTable.EventReflectance[s] = e.reflectance;
        EventTable.EventCumulativeLoss[s] = e.cumulativeLoss;
        EventTable.EventFlags[s] = e.flags;
    }
}

// The group index is stored under the trace's wavelength code, not its slot. If two traces share a
// code, the later one wins; codes not in the set keep their values.
void SetLoadedGroupIndexes(const LoadedTraceRecord& loaded) {
    const int traces = std::clamp<int>(loaded.traceCount, 1, kTraceSlots);
    for (int k = 0; k < traces; ++k) {
        const size_t s = static_cast<size_t>(k);
        float g = static_cast<float>(loaded.groupIndex[s] * 0.00001);
        if (!(g >= kMinGroupIndex && g <= kMaxGroupIndex)) {
            g = kFallbackGroupIndex;
        }
        TestParameters.GroupIndexTable[UsableCode(loaded.wavelengthCode[s])] = g;
    }
}

void SetCursors(uint16_t a, uint16_t b, LoadedTraceView& view) {
    view.cursorsSet = true;
    view.cursorA = Limited(a, kLastSample, kCursorAFallback);
    // Cursor B is never left of A: with A at 9000 and an invalid B, the fallback 7000 is raised to
    // 9000.
    view.cursorB = std::max(Limited(b, kLastSample, kCursorBFallback), view.cursorA);
}

// Clamps where other fields fall back: 0 becomes 1 and 5000 becomes 3000.
uint16_t LimitedAverageCount(uint32_t averages) {
    return static_cast<uint16_t>(std::clamp<uint32_t>(averages, 1, kMaxAverageCount));
}

} // namespace

// Takes over the settings of a set from `record`, its first file, and from the converted `loaded`.
// The proprietary block is read only for our own files; others get average mode, and their cursor
// fields in the view stay as the caller left them.
void ApplyTraceFileParameters(const LoadedTraceRecord& loaded, const SorRecord& record,
                              LoadedTraceView& view) {
    const SorFxdParams& f = record.fxdParams;
    TestParameters.TraceCount =
        static_cast<uint16_t>(std::clamp<int>(loaded.traceCount, 1, kTraceSlots));
    TestParameters.WavelengthCode = UsableCode(loaded.wavelengthCode[0]);
    CurrentTrace = 0;
    SetLoadedGroupIndexes(loaded);
    TestParameters.DistanceUnit =
        Limited<uint16_t>(DistanceUnitCode(f.distanceUnits), kLastDistanceUnit, kUnitKm);

    // The set's checked group index: the file's own may be 0 and would divide by it.
    const uint32_t g = UsableFileGroupIndex(static_cast<uint32_t>(loaded.groupIndex[0]));
    TestParameters.RangeIndex = Limited<uint16_t>(
        RangeIndexFromDistance(f.acquisitionRange, f.acquisitionRangeDistance, f.distanceUnits, g),
        kRangeIndexCount - 1, kRangeIndexFallback);
    // Computed anew from the file instead of from loaded.spacing, which has lost the fraction of a
    // micrometre.
    MetresPerSample = FileMetresPerSample(f, record.dataPts.pointCount, g);
    const uint32_t width = f.pulseWidths.empty() ? 0 : f.pulseWidths.front();
    TestParameters.PulseIndex = Limited<uint16_t>(PulseIndexFromWidth(f.pulseWidthCount, width),
                                                  kPulseIndexCount - 1, kPulseIndexFallback);
    view.testTime = f.timeStamp;
    CopyEvents(loaded);

    if (record.IsOwnSupplier() == 1) {
        const SorProprietary& p = record.proprietary;
        // The mode is limited before it is tested, because it decides which of the two counts
        // receives the file's averages.
        TestParameters.MeasureMode = Limited(p.measureMode, kLastMeasureMode, kModeAverage);
        if (TestParameters.MeasureMode != kModeAutomatic) {
            TestParameters.AverageCount = LimitedAverageCount(f.averages);
        } else {
            // Counts from 1 to 100 are kept; 0 or 101 becomes 5.
            TestParameters.AutoAverageCount =
                f.averages == 0 || f.averages > kMaxFileAutoAverageCount
                    ? kAutoAverageFallback
                    : static_cast<uint16_t>(f.averages);
        }
        TestParameters.ReadoutMode = Limited<uint16_t>(p.readoutMode, kLastReadoutMode, 0);
        TestParameters.TestStartOption = Limited<uint16_t>(p.testOption, kLastTestOption, 0);
        AccumulationCount = p.accumulationCount;
        TestParameters.AttenuationIndex =
            Limited<uint16_t>(p.attenuationIndex, kLastAttenuationIndex, 0);
        SetCursors(p.markerA, p.markerB, view);
    } else {
        TestParameters.MeasureMode = kModeAverage;
        TestParameters.AverageCount = LimitedAverageCount(f.averages);
        // The product is formed in 64 bits and then clamped, so a huge count saturates instead of
        // wrapping.
        AccumulationCount = ClampToU32(static_cast<int64_t>(f.averages) * kAccumulationPerAverage);
    }
}

// The counterpart for files of other kinds: everything comes from the loaded record, and each
// value used as an index is limited first. Counts out of range take a fallback here, so 0 or 5000
// averages become 5, where LimitedAverageCount would give 1 or 3000.
void RestoreParametersFromFile(const LoadedTraceRecord& loaded, LoadedTraceView& view) {
    TestParameterSet& t = TestParameters;
    t.MeasureMode = Limited(loaded.measureMode, kLastMeasureMode, kModeAverage);
    t.ReadoutMode = Limited<uint16_t>(loaded.readoutMode, kLastReadoutMode, 0);
    t.TraceCount = static_cast<uint16_t>(std::clamp<int>(loaded.traceCount, 1, kTraceSlots));
    t.WavelengthCode = UsableCode(loaded.wavelengthCode[0]);
    t.RangeIndex = Limited<uint16_t>(loaded.rangeIndex, kRangeIndexCount - 1, kRangeIndexFallback);
    t.TestStartOption = Limited<uint16_t>(loaded.testOption, kLastTestOption, 0);
    t.AverageCount = loaded.averageCount == 0 || loaded.averageCount > kMaxAverageCount
                         ? kOlderAverageFallback
                         : loaded.averageCount;
    t.AutoAverageCount =
        loaded.autoAverageCount == 0 || loaded.autoAverageCount > kOlderMaxAutoAverage
            ? kOlderAverageFallback
            : loaded.autoAverageCount;
    // The record stores the accumulations in units of 64: 10 means 640, and 3000 reaches the limit
    // of 192000 exactly.
    const uint32_t accumulation = static_cast<uint32_t>(loaded.accumulationCount64) * 64;
    AccumulationCount =
        accumulation > kOlderMaxAccumulation ? kOlderAccumulationFallback : accumulation;
    // A width in nanoseconds is turned into the nearest index; otherwise the field is an index
    // already and may lie outside the table, which the next step catches.
    const uint16_t pulse =
        loaded.pulseInNs == 1 ? PulseIndexFromWidth(1, loaded.pulse) : loaded.pulse;
    t.PulseIndex = Limited<uint16_t>(pulse, kPulseIndexCount - 1, kPulseIndexFallback);
    t.AttenuationIndex = Limited<uint16_t>(loaded.attenuationIndex, kLastAttenuationIndex, 0);
    t.DistanceUnit = Limited<uint16_t>(loaded.distanceUnit, kLastDistanceUnit, kUnitKm);
    CurrentTrace = 0;
    SetLoadedGroupIndexes(loaded);
    SetCursors(loaded.cursorA, loaded.cursorB, view);
    view.testTime = static_cast<uint32_t>(loaded.testTime);
    CopyEvents(loaded);
}

// Makes a loaded set the current one and always returns 0, so validation has to happen before this
// call. Samples are copied for the set's traces only; the other slots keep their old ones.
int ApplyLoadedTrace(const LoadedTraceRecord& loaded, const SorRecord& record, int32_t fileKind,
                     LoadedTraceView& view) {
    const int traces = std::clamp<int>(loaded.traceCount, 1, kTraceSlots);
    for (int k = 0; k < traces; ++k) {
        TraceSamples[static_cast<size_t>(k)] = loaded.samples[static_cast<size_t>(k)];
    }
    if (fileKind == kFileKindSor) {
        ApplyTraceFileParameters(loaded, record, view);
        DataSource = kTracesFromFile;
    } else {
        DataSource = kTracesFromFile;
        RestoreParametersFromFile(loaded, view);
    }
    // Derived from the event table after the parameters were applied, because both paths above
    // fill it through CopyEvents. A slot flagged as having events but holding none does not count.
    LoadedHasEvents = 0;
    for (int k = 0; k < kTraceSlots; ++k) {
        const size_t s = static_cast<size_t>(k);
        if (loaded.hasEvents[s] != 1) {
            EventTable.EventCount[s] = 0;
        }
        if (EventTable.EventCount[s] > 0) {
            LoadedHasEvents = 1;
        }
    }
    return 0;
}
