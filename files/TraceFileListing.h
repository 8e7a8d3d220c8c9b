#pragma once

#include "files/LoadedTraceRecord.h"
#include "files/SorRecord.h"
#include "files/TraceFileCommands.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the browse page lists and previews, free of windows: the trace files of a storage
// newest first, the texts of their rows, and the small curve and parameters of the file (or
// multi-wavelength set) a row names.

inline constexpr size_t kMaxListedFiles = 10000;

struct TraceFileEntry {
    std::string name; // as found, with its ".sor"
    uint64_t size = 0;
    int64_t lastWriteUs = 0; // UTC
};

// The trace files matching `pattern` ("...\*.sor"), newest first by the second of their last
// write; files of the same second keep the order the folder search found them in. Folders,
// names that do not end in "sor" (in any letter case) and names that are not plain file names
// are skipped; at most kMaxListedFiles are taken.
std::vector<TraceFileEntry> ListTraceFiles(std::string_view pattern);

// The five columns of a browse row: number "%3d" (from 1), the name without its last four
// characters, the size in bytes, the last three characters, the local date of the last write.
struct BrowseRow {
    std::string number;
    std::string name;
    std::string size;
    std::string type;
    std::string date;
};
BrowseRow BrowseRowOf(size_t index, const TraceFileEntry& entry);

inline constexpr int kBrowseCurvePoints = 143;
inline constexpr int kBrowseCurveBlock = 107;
using PreviewCurve = std::array<uint16_t, kBrowseCurvePoints>;

// The preview of one row: the load's result, the curve of every loaded trace and the four
// value texts (wavelength, range, pulse, index of refraction).
struct BrowsePreview {
    int result = 0; // 0, or the MessageId of the failed load
    int traceCount = 0;
    std::array<PreviewCurve, kTraceSlots> curves{};
    std::string wavelength;
    std::string range;
    std::string pulse;
    std::string refraction;
};

// Loads the previewed files into its own records, so the main window's loaded traces, header
// and events stay as they are until the user reads a file.
class BrowsePreviewLoader {
public:
    // `multiWave` is the wavelength text of a set of several traces.
    const BrowsePreview& Load(const std::string& path, int storage, std::string_view multiWave);
    const BrowsePreview& Last() const { return preview_; }

private:
    SorRecord record_;
    LoadedTraceRecord loaded_;
    LoadedFileSet set_;
    BrowsePreview preview_;
};

// The curve point k of a trace: the integer mean of samples 107 k .. 107 k + 106.
void ComputePreviewCurve(const TraceSlot& samples, PreviewCurve& curve);
// The four value texts of a load. Raw values of older files are limited before they index a
// table.
void FillPreviewTexts(const LoadedTraceRecord& loaded, int traceCount, std::string_view multiWave,
                      BrowsePreview& out);
// The row a curve point is drawn at in a box from `top` to `bottom` (exclusive): 0.0028 rows
// per thousandth of a dB up from the bottom, at most 50 dB, kept inside the box's frame.
int PreviewCurveRow(uint16_t point, int top, int bottom);
