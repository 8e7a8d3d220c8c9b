/*
 * Times the browse page's work against real files: filling a list view from a folder of traces,
 * and loading the preview of a four-wavelength set. Both benchmarks share one temporary folder,
 * which Folder() creates on first use and maps as the instrument's storage, so it has to be called
 * before any instrument path is used. The preview set is built through the global trace slots and
 * test parameters, which it overwrites.
 */
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/StorageDetection.h"
#include "files/SorRecord.h"
#include "files/TraceFileListing.h"
#include "files/TraceFileMapping.h"
#include "files/TraceStorage.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "platform/ui/ListView.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

// The browse page on a real folder: listing 3000 trace files, and the preview of one row.

namespace {

namespace fs = std::filesystem;

constexpr int kListedFiles = 3000;
constexpr const char* kFolder = "\\Userflash2\\TSOR\\";

// A data folder of its own, made once for the whole program and removed at its end.
class BenchFolder {
public:
    BenchFolder() {
        // The process id keeps two bench processes running at once out of each other's folder. The
        // data root has to be set before the directory is created, because kFolder is an
        // instrument path resolved under it.
        path_ = (fs::temp_directory_path() / ("otdr-bench-" + std::to_string(::getpid()))).string();
        ce::SetDataRoot(path_);
        StorageKind = kStorageUserflash2;
        ce::CreateDirectory(kFolder);
    }
    ~BenchFolder() {
        // Passing an error code keeps a failed removal from throwing, which inside a destructor
        // would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string Host(const std::string& instrumentPath) const {
        std::string host;
        ce::MapPath(instrumentPath, &host);
        return host;
    }

private:
    std::string path_;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

void MakeListingFolder() {
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count; the flag keeps the files from being written again each time.
    static bool made = false;
    if (made) {
        return;
    }
    made = true;
    const std::string host = Folder().Host(kFolder);
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < kListedFiles; ++i) {
        // 7919 shares no factor with 3000, so the 3000 names are all different yet created out of
        // order: i = 1 gives T1919, i = 2 gives T838.
        const std::string file = host + "/T" + std::to_string(i * 7919 % kListedFiles) + ".sor";
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs("trace", f);
        std::fclose(f);
        // Ages run from 0 to 4999 seconds and follow neither name nor creation order: i = 1 is 37
        // s old, while i = 136 wraps round to 32 s.
        fs::last_write_time(file, now - std::chrono::seconds(i * 37 % 5000));
    }
}

void BM_BrowseListing3000(benchmark::State& state) {
    MakeListingFolder();
    const std::string pattern = TraceStoragePattern(kStorageInternal);
    // The page counts what it lists: the listing is its count.
    for (auto _ : state) {
        const std::vector<TraceFileEntry> entries = ListTraceFiles(pattern);
        ui::ListView list;
        for (size_t i = 0; i < entries.size(); ++i) {
            const BrowseRow row = BrowseRowOf(i, entries[i]);
            const int item = list.InsertItem(static_cast<int>(i), row.number);
            list.SetItemText(item, 1, row.name);
            list.SetItemText(item, 2, row.size);
            list.SetItemText(item, 3, row.type);
            list.SetItemText(item, 4, row.date);
        }
        benchmark::DoNotOptimize(list.GetItemCount());
    }
}
BENCHMARK(BM_BrowseListing3000)->Unit(benchmark::kMillisecond);

// Four files of one test at 1310, 1490, 1550 and 1625 nm, saved as the save writes them.
std::string MakePreviewSet() {
    // Called only for its effect: the data root and the folder must exist before the records are
    // written.
    Folder();
    TestParameters = TestParameterSet{};
    PulseWidthNs = kPulseWidthNsInitial;
    const std::array<uint16_t, 4> codes = {kWavelengthCode1310, 5, kWavelengthCode1550, 8};
    const std::array<int, 4> nm = {1310, 1490, 1550, 1625};
    for (size_t k = 0; k < codes.size(); ++k) {
        for (size_t i = 0; i < TraceSamples[k].size(); ++i) {
            // Each slot lies 200 below the one before, which keeps the four curves apart. With
            // 16384 points the lowest value is 30000 - 16383 - 600 = 13017, so the unsigned sample
            // never wraps.
            TraceSamples[k][i] = static_cast<uint16_t>(30000 - i - 200 * k);
        }
        ClearEventSlot(static_cast<int>(k));
        SorRecord record;
        record.FreeArrays();
        record.SetDefaults();
        record.SetDataPoints(TraceSamples[k]);
        FillTraceFileRecords(record, static_cast<int>(k), codes[k], 1700000000, {});
        record.Write(std::string(kFolder) + "SET-" + std::to_string(nm[k]) + ".sor");
    }
    return std::string(kFolder) + "SET-1310.sor";
}

void BM_BrowsePreview(benchmark::State& state) {
    const std::string path = MakePreviewSet();
    BrowsePreviewLoader loader;
    for (auto _ : state) {
        const BrowsePreview& preview = loader.Load(path, kStorageInternal, "Multi-Wave");
        // SkipWithError does not leave the loop by itself, hence the break. The check also guards
        // the read of curves[3] below, which needs the fourth trace.
        if (preview.traceCount != 4) {
            state.SkipWithError("the set did not load");
            break;
        }
        benchmark::DoNotOptimize(preview.curves[3][100]);
    }
}
BENCHMARK(BM_BrowsePreview)->Unit(benchmark::kMicrosecond);

} // namespace
