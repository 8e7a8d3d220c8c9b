/*
 * Prepares stored trace files for a browse list: a sorted listing, the text columns of a row, and
 * a preview of reduced curves and parameter texts. ListTraceFiles yields the entries that
 * BrowseRowOf formats, and BrowsePreviewLoader::Load reads one path into its own records and
 * derives the preview from them. PreviewCurveRow then places a curve point in a drawing box. Load
 * returns a reference to a member, so the next Load overwrites what an earlier caller still refers
 * to.
 */
#include "files/TraceFileListing.h"

#include "app/SaveFileName.h"
#include "files/TraceStorage.h"
#include "platform/ce/FileFinder.h"
#include "platform/ce/Format.h"
#include "platform/ce/LocalTime.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1000000;
constexpr size_t kExtensionLength = 4; // ".sor"
constexpr size_t kTypeLength = 3;      // "sor"

constexpr uint32_t kMaxCurvePoint = 50000;
constexpr double kRowsPerPoint = 0.0028;
constexpr uint16_t kLastShortRange = 3; // ranges up to 4 km show a tenth
constexpr uint16_t kRangeFallback = 5;
constexpr uint16_t kPulseFallback = 7;
constexpr double kGroupIndexUnit = 0.00001;

// Integer division rounds toward zero, so negative times are rounded away from it: -1 us gives -(1
// + 999999) / 1000000 = -1, not 0, and stays apart from the first second of 1970.
int64_t SecondOf(const TraceFileEntry& e) {
    // Whole seconds, rounded down also before 1970.
    return e.lastWriteUs >= 0
               ? e.lastWriteUs / kMicrosecondsPerSecond
               : -((-e.lastWriteUs + kMicrosecondsPerSecond - 1) / kMicrosecondsPerSecond);
}

bool IsListedTraceFile(const ce::FindData& data) {
    return !data.IsDirectory() && HasTraceFileSuffix(data.name) && IsPlainFileName(data.name);
}

} // namespace

std::vector<TraceFileEntry> ListTraceFiles(std::string_view pattern) {
    std::vector<TraceFileEntry> entries;
    ce::FileFinder finder;
    ce::FindData data;
    // The limit counts accepted entries, so skipped folders and names do not use it up. The name
    // is checked before push_back because that moves it out of data.
    for (bool more = finder.First(pattern, &data); more && entries.size() < kMaxListedFiles;
         more = finder.Next(&data)) {
        if (IsListedTraceFile(data)) {
            entries.push_back({std::move(data.name), data.size, data.lastWriteUs});
        }
    }
    // Comparing whole seconds makes 10.9 s and 10.1 s equal, and only a stable sort then keeps
    // their search order.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const TraceFileEntry& a, const TraceFileEntry& b) { return SecondOf(a) > SecondOf(b); });
    return entries;
}

BrowseRow BrowseRowOf(size_t index, const TraceFileEntry& entry) {
    const ce::SystemTime t = ce::LocalTimeFromUtcUs(entry.lastWriteUs);
    const std::string& name = entry.name;
    // A name too short to cut gives an empty stem here and, below, its whole text as the type, so
    // neither subtraction can wrap below zero.
    const size_t stem = name.size() > kExtensionLength ? name.size() - kExtensionLength : 0;
    const size_t type = name.size() > kTypeLength ? name.size() - kTypeLength : 0;
    return {ce::Format("%3d", static_cast<int>(index + 1)), name.substr(0, stem),
            std::to_string(entry.size), name.substr(type),
            ce::Format("%d.%02d.%02d", t.year, t.month, t.day)};
}

void ComputePreviewCurve(const TraceSlot& samples, PreviewCurve& curve) {
    for (int k = 0; k < kBrowseCurvePoints; ++k) {
        // 107 samples of at most 65535 add up to about 7 million, well within 32 bits. The 143
        // blocks cover samples 0 to 15300.
        uint32_t sum = 0;
        const int first = k * kBrowseCurveBlock;
        for (int i = first; i < first + kBrowseCurveBlock; ++i) {
            sum += samples[static_cast<size_t>(i)];
        }
        curve[static_cast<size_t>(k)] = static_cast<uint16_t>(sum / kBrowseCurveBlock);
    }
}

void FillPreviewTexts(const LoadedTraceRecord& loaded, int traceCount, std::string_view multiWave,
                      BrowsePreview& out) {
    const uint16_t code = loaded.wavelengthCode[0] < kWavelengthCodeCount ? loaded.wavelengthCode[0]
                                                                          : kWavelengthCode1310;
    out.wavelength =
        traceCount == 1 ? ce::Format("%d nm", WavelengthTable[code]) : std::string(multiWave);
    const uint16_t range =
        loaded.rangeIndex < kRangeIndexCount ? loaded.rangeIndex : kRangeFallback;
    const double km = RangeLengthTables[kUnitKm][range];
    out.range = ce::Format(range <= kLastShortRange ? "%.1f km" : "%.0f km", km);
    // With pulseInNs at 1 the field already holds nanoseconds; otherwise it is a table index and
    // must be checked before use.
    const uint16_t pulse = loaded.pulseInNs == 1             ? loaded.pulse
                           : loaded.pulse < kPulseIndexCount ? PulseWidthNs[loaded.pulse]
                                                             : PulseWidthNs[kPulseFallback];
    out.pulse = ce::Format("%d ns", static_cast<int>(pulse));
    out.refraction = ce::Format("%.5f", loaded.groupIndex[0] * kGroupIndexUnit);
}

int PreviewCurveRow(uint16_t point, int top, int bottom) {
    // The product is truncated to whole rows: a point of 1000 rises 2.8, drawn as 2.
    const auto rise = static_cast<int>(std::min<uint32_t>(point, kMaxCurvePoint) * kRowsPerPoint);
    // std::clamp needs its low bound not above its high one, so the box must satisfy bottom >= top
    // + 3.
    return std::clamp(bottom - rise, top + 1, bottom - 2);
}

const BrowsePreview& BrowsePreviewLoader::Load(const std::string& path, int storage,
                                               std::string_view multiWave) {
    // Clearing first means a failed load returns only its result, without curves or texts of the
    // previous file.
    preview_ = BrowsePreview{};
    preview_.result = LoadTraceFileSet(path, storage, record_, loaded_, set_);
    if (preview_.result != 0) {
        return preview_;
    }
    preview_.traceCount = std::clamp(set_.fileCount, 0, kTraceSlots);
    for (int t = 0; t < preview_.traceCount; ++t) {
        ComputePreviewCurve(loaded_.samples[static_cast<size_t>(t)],
                            preview_.curves[static_cast<size_t>(t)]);
    }
    FillPreviewTexts(loaded_, loaded_.traceCount, multiWave, preview_);
    return preview_;
}
