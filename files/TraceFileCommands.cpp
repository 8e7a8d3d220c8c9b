/*
 * Saves the current traces as one file per wavelength, and finds and loads such a set again from
 * one selected file. SaveTraceSet runs its checks and questions through the host, then refills one
 * shared record for each target that TraceSaveTargets lists. LoadTraceFileSet tells the kind of
 * file from its contents and either converts an older file or lets LoadCompanionWavelength look
 * for the other files of the set. The two directions depend on each other: the wavelength in the
 * name and the common time stamp of a save are what a later load matches. Saving also reads the
 * globals DataSource, TestParameters, ModuleWavelengths, TraceSamples and StorageKind.
 */
#include "files/TraceFileCommands.h"

#include "acquisition/TraceData.h"
#include "app/Globals.h"
#include "app/MainDialogTimerRules.h"
#include "app/SaveFileName.h"
#include "app/StorageDetection.h"
#include "files/TraceFileConversions.h"
#include "files/TraceSource.h"
#include "files/TraceStorage.h"
#include "platform/ce/File.h"
#include "platform/ce/LocalTime.h"
#include "platform/ce/Text.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <span>

namespace {

// The test reads samples 0, 50, 100 and so on up to 14950, so a trace slot needs at least 14951
// samples.
constexpr size_t kSignalSamples = 300;
constexpr size_t kSignalStride = 50;
constexpr uint64_t kMinSignalMean = 50;
// Indexed by the result of NormalStorage, so the order must follow the storage numbers.
constexpr std::array<uint32_t, 3> kWriteFailedMessage = {
    kMessageSaveFailedMemory, kMessageSaveFailedUsbDisk, kMessageSaveFailedSdCard};

// Far above any trace file (a 16384-point file is 33 KB, an older four-trace file 150 KB).
constexpr int64_t kMaxTraceFileBytes = int64_t{64} << 20;

constexpr size_t kExtensionLength = 4; // ".sor"
constexpr double kFourDigitNm = 1000.0;
constexpr uint16_t kMultimodeShortNm = 850;
constexpr uint16_t kMultimodeLongNm = 1300;
// Tried in this order, which is also the order of the companions in the slots. The first three
// must stay in front, since kCompanionsOfLongWavelength cuts the list after them.
constexpr std::array<uint16_t, 6> kCompanionNm = {1260, 1310, 1490, 1550, 1625, 1650};
constexpr uint16_t kLongWavelengthNm = 1600;
constexpr size_t kCompanionsOfLongWavelength = 3; // 1260, 1310, 1490

// Any unknown number counts as internal storage, which keeps the result usable as an index into
// kWriteFailedMessage.
int NormalStorage(int storage) {
    return storage == kStorageUsbDisk || storage == kStorageSdCard ? storage : kStorageInternal;
}

// Keeps a code from a file or a setting within WavelengthTable; one outside it is treated as 1310
// nm.
uint16_t UsableWavelengthCode(uint16_t code) {
    return code < kWavelengthCodeCount ? code : kWavelengthCode1310;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ce::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The measured traces of the mask, in slot order: the acquisition steps through them the same
// way, so trace slot k holds the k-th of them.
std::vector<uint16_t> MeasuredCodes() {
    const uint16_t mask = TestParameters.WavelengthMask;
    const int count = UsableTraceCount(TestParameters.TraceCount);
    std::vector<uint16_t> codes;
    for (int trace = 0; trace < count; ++trace) {
        const int slot = MaskSlotOfTrace(mask, trace);
        // A failed lookup for the first trace falls back to module slot 0, so a count of at least
        // 1 gives at least one code. A later failure ends the list: with a count of 3 and no slot
        // for the third trace, two codes are returned.
        if (slot < 0 && trace > 0) {
            break;
        }
        codes.push_back(ModuleWavelengths[static_cast<size_t>(slot < 0 ? 0 : slot)]);
    }
    return codes;
}

std::vector<uint16_t> LoadedCodes(const LoadedTraceRecord& loaded) {
    // The lower bound gives an empty record one code, and the upper bound keeps the copy inside
    // the array.
    const int count = std::clamp<int>(loaded.traceCount, 1, kTraceSlots);
    return {loaded.wavelengthCode.begin(), loaded.wavelengthCode.begin() + count};
}

bool ReadTraceFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    ce::File file;
    if (!file.Open(path, ce::File::Mode::Read)) {
        return false;
    }
    const int64_t size = file.Size();
    // Tested before the buffer is sized, so a failed size query or a huge file never leads to an
    // allocation.
    if (size < 0 || size > kMaxTraceFileBytes) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    return file.Read(bytes.data(), bytes.size());
}

// What the companions of a set must share with the selected file.
struct QuickHeader {
    uint32_t timeStamp = 0;
    uint16_t nm = 0; // of the wavelength code the file's wavelength falls in
    double actualNm = 0;
    uint16_t pulseWidthCount = 0;
    uint32_t acquisitionRange = 0;

    // Wavelengths are left out because they differ within a set. The time stamp is the strongest
    // link, since SaveTraceSet gives all files of one save the same one.
    bool SameTest(const QuickHeader& o) const {
        return timeStamp == o.timeStamp && pulseWidthCount == o.pulseWidthCount &&
               acquisitionRange == o.acquisitionRange;
    }
};

bool ReadQuickHeader(const std::string& path, QuickHeader& out) {
    // A local record takes the header, so the search for companions does not disturb the record of
    // the caller. `out` is filled only after a successful read.
    SorRecord record;
    if (record.ReadHeaderQuick(path) != 0) {
        return false;
    }
    const SorFxdParams& f = record.fxdParams;
    out.timeStamp = f.timeStamp;
    out.nm = WavelengthTable[UsableWavelengthCode(WavelengthToChannel(f.actualWavelength))];
    out.actualNm = ActualWavelengthNm(f.actualWavelength);
    out.pulseWidthCount = f.pulseWidthCount;
    out.acquisitionRange = f.acquisitionRange;
    return true;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        // The cast is needed because isdigit is undefined for negative values, which bytes of
        // non-ASCII UTF-8 text can be where char is signed.
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// The selected name split around its wavelength: "X-" + "1550" + ".sor".
struct SetName {
    std::string stem;
    std::string extension;

    // The stem keeps its hyphen and the extension its spelling: "X-" and ".sor" with 1310 give
    // "X-1310.sor".
    std::string With(uint16_t nm) const { return stem + std::to_string(nm) + extension; }
};

int MultimodeSet(const SetName& name, const QuickHeader& selected,
                 std::array<std::string, kTraceSlots>& names) {
    const uint16_t partnerNm =
        selected.nm == kMultimodeShortNm ? kMultimodeLongNm : kMultimodeShortNm;
    const std::string partner = name.With(partnerNm);
    QuickHeader other;
    // The name alone is not enough: the partner must be readable, hold the other multimode
    // wavelength and belong to the same test. Otherwise the selected file stands alone and `names`
    // stays as it was.
    if (!ReadQuickHeader(partner, other) || other.nm != partnerNm || !other.SameTest(selected)) {
        return 1;
    }
    // The 850 nm file is always trace 1.
    if (selected.nm == kMultimodeLongNm) {
        // The selected path has to move to slot 1 before slot 0 is overwritten.
        names[1] = names[0];
        names[0] = partner;
    } else {
        names[1] = partner;
    }
    return 2;
}

// The selected file stays in slot 0 and the companions found follow in table order. Selecting 1550
// when matching 1310 and 1625 files exist gives 1550, 1310, 1625 and returns 3.
int SingleModeSet(const SetName& name, const QuickHeader& selected,
                  std::array<std::string, kTraceSlots>& names) {
    // For 1625 or 1650 nm only 1260, 1310 and 1490 are tried, so a 1550 file next to it is not
    // taken into the set.
    const size_t candidates =
        selected.nm > kLongWavelengthNm ? kCompanionsOfLongWavelength : kCompanionNm.size();
    size_t count = 1;
    // The bound on `count` protects the write to names[count++]; once the slots are full, further
    // candidates are not opened.
    for (size_t i = 0; i < candidates && count < names.size(); ++i) {
        const uint16_t nm = kCompanionNm[i];
        if (nm == selected.nm) {
            continue;
        }
        const std::string candidate = name.With(nm);
        QuickHeader other;
        if (ReadQuickHeader(candidate, other) && other.SameTest(selected)) {
            names[count++] = candidate;
        }
    }
    return static_cast<int>(count);
}

std::string LeafOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<TraceSaveTarget> TraceSaveTargets(const std::string& name, int storage,
                                              const LoadedTraceRecord& loaded) {
    const std::vector<uint16_t> codes =
        DataSource == kTracesFromFile ? LoadedCodes(loaded) : MeasuredCodes();
    const std::string root = TraceStorageRoot(NormalStorage(storage));
    std::vector<TraceSaveTarget> targets;
    // The position in `codes` is also the trace slot that SaveTraceSet takes the samples from, so
    // the list must not be reordered or filtered.
    for (size_t slot = 0; slot < codes.size(); ++slot) {
        const uint16_t code = UsableWavelengthCode(codes[slot]);
        std::string path = root + name;
        if (codes.size() > 1) {
            path += '-';
            // The number comes from WavelengthTable because LoadCompanionWavelength compares these
            // digits with a value from the same table. A measured wavelength such as 1548 here
            // would keep the set from being found again.
            path += std::to_string(WavelengthTable[code]);
        }
        targets.push_back({static_cast<int>(slot), code, path + kTraceFileExtension});
    }
    return targets;
}

bool HasValidTrace() {
    uint64_t sum = 0;
    for (size_t i = 0; i < kSignalSamples; ++i) {
        sum += TraceSamples[0][i * kSignalStride];
    }
    // Only slot 0 is judged, and the division drops the remainder: a sum of 14999 gives 49 and
    // fails, 15000 gives 50 and passes.
    return sum / kSignalSamples >= kMinSignalMean;
}

bool SaveTraceSet(TraceFileHost& host, SorRecord& record, const TraceSaveContext& context,
                  const std::string& name, int storage) {
    // The name becomes part of a path: it must stay one name inside the storage folder.
    if (!IsValidSaveName(name)) {
        host.AskMessage(kMessageBadFileName);
        return false;
    }
    if (StorageKind >= kStorageUDisk) {
        CreateTraceFolder();
    }
    if (!HasValidTrace()) {
        host.AskMessage(kMessageNoValidTrace);
        return false;
    }
    // Done once here because `storage` later indexes the table of write failure messages.
    storage = NormalStorage(storage);
    // A volume that cannot tell its free space (an absent disk) is not stopped here; its write
    // fails and says so.
    uint64_t available = 0;
    // `available` counts only when FreeSpace returned true, so the order of the two conditions
    // matters. Exactly 307200 free bytes are enough.
    if (host.FreeSpace(TraceStorageRoot(storage), &available) && available < kMinFreeBytesForSave) {
        host.AskMessage(kMessageDiskFull);
        return false;
    }
    // Stands for a missing loaded record; if DataSource still says the traces came from a file,
    // LoadedCodes makes a single target of it.
    const LoadedTraceRecord none{};
    const std::vector<TraceSaveTarget> targets =
        TraceSaveTargets(name, storage, context.loaded != nullptr ? *context.loaded : none);
    // One question covers the whole set, and it is asked before the first write, so a refusal
    // leaves all files as they were.
    const bool exists = std::any_of(targets.begin(), targets.end(), [](const TraceSaveTarget& t) {
        return ce::FileExists(t.path);
    });
    if (exists && !host.AskMessage(kMessageFileExists)) {
        return false;
    }
    // One time stamp for every file: a set's files are told apart from other tests by it.
    const auto timeStamp = static_cast<uint32_t>(ce::LocalCalendarSeconds());
    for (const TraceSaveTarget& target : targets) {
        // The record still holds the previous file of the set, or whatever was loaded before the
        // save. It is emptied and reset before the samples and parameters of this slot go in, so
        // that nothing carries over.
        record.FreeArrays();
        record.SetDefaults();
        record.SetDataPoints(TraceSamples[static_cast<size_t>(target.slot)]);
        FillTraceFileRecords(record, target.slot, target.code, timeStamp, context);
        if (record.Write(target.path) != 0) {
            host.AskMessage(kWriteFailedMessage[static_cast<size_t>(storage)]);
            return false;
        }
    }
    return true;
}

int LoadCompanionWavelength(std::array<std::string, kTraceSlots>& names) {
    // Clears what an earlier set left in the other slots, before any of the early returns.
    std::fill(names.begin() + 1, names.end(), std::string());
    QuickHeader selected;
    // A header without any pulse width is treated like an unreadable file.
    if (!ReadQuickHeader(names[0], selected) || selected.pulseWidthCount == 0) {
        return 0;
    }
    const std::string& path = names[0];
    const size_t digits = selected.actualNm < kFourDigitNm ? 3 : 4;
    // The lengths are unsigned, so a shorter path would make the subtraction below wrap round.
    if (path.size() < digits + kExtensionLength) {
        return 1;
    }
    // For "X-1550.sor", 10 characters less 4 for the extension and 4 digits gives 2, so the suffix
    // is "1550" and the stem "X-". An 850 nm file is split with 3 digits.
    const size_t suffixAt = path.size() - kExtensionLength - digits;
    const std::string suffix = path.substr(suffixAt, digits);
    // AllDigits comes first because std::stoi throws on text without a number. A file whose digits
    // disagree with its own header, for instance after renaming, is loaded alone.
    if (!AllDigits(suffix) || std::stoi(suffix) != selected.nm) {
        return 1;
    }
    const SetName name{path.substr(0, suffixAt), path.substr(path.size() - kExtensionLength)};
    if (selected.nm == kMultimodeShortNm || selected.nm == kMultimodeLongNm) {
        return MultimodeSet(name, selected, names);
    }
    return SingleModeSet(name, selected, names);
}

std::string FileNameInStorage(const std::string& path, int storageSource) {
    const std::string root = TraceStorageRoot(NormalStorage(storageSource));
    // Letter case is ignored when the root is matched, but the rest keeps its spelling. A path
    // outside the root is reduced to the part after its last backslash.
    return StartsWithIgnoringCase(path, root) ? path.substr(root.size()) : LeafOf(path);
}

int LoadTraceFileSet(const std::string& path, int storageSource, SorRecord& record,
                     LoadedTraceRecord& loaded, LoadedFileSet& set) {
    // Only a trace file directly in the storage's own folder is read.
    const std::string root = TraceStorageRoot(NormalStorage(storageSource));
    // The root test must precede the substr call, which would throw for a path shorter than the
    // root.
    if (!HasTraceFileSuffix(path) || !StartsWithIgnoringCase(path, root) ||
        !IsPlainFileName(std::string_view(path).substr(root.size()))) {
        return kMessageFileUnreadable;
    }
    // These bytes decide the kind of file and feed the older format; a ".sor" set is passed on by
    // path instead.
    std::vector<uint8_t> bytes;
    if (!ReadTraceFileBytes(path, bytes)) {
        return kMessageFileUnreadable;
    }
    LoadedFileSet result;
    result.fileKind = IsMapBlock(bytes) == 1 ? kFileKindSor : kFileKindOlderBinary;
    if (result.fileKind == kFileKindOlderBinary) {
        // Read into a separate record, so a failure leaves `loaded` as it was.
        auto older = std::make_unique<LoadedTraceRecord>();
        const int failure = ReadOlderTraceFile(bytes, *older);
        if (failure != 0) {
            return failure;
        }
        loaded = std::move(*older);
        result.fileCount = loaded.traceCount;
        // One older file holds all its traces, so every slot shows the same name.
        result.fileNames.fill(FileNameInStorage(path, storageSource));
        set = std::move(result);
        return 0;
    }
    std::array<std::string, kTraceSlots> names{path};
    // A count of 0 means the selected file was unreadable, and the test below then stops before
    // LoadSorTraceSet is called.
    const int count = std::min(LoadCompanionWavelength(names), kTraceSlots);
    if (count < 1 ||
        LoadSorTraceSet(std::span(names.data(), static_cast<size_t>(count)), record, loaded) != 0) {
        return kMessageFileUnreadable;
    }
    result.fileCount = count;
    for (int k = 0; k < count; ++k) {
        // Taken from `names`, not from `path`, because a selected 1300 nm file may have moved to
        // slot 1 behind its 850 nm partner.
        result.fileNames[static_cast<size_t>(k)] =
            FileNameInStorage(names[static_cast<size_t>(k)], storageSource);
    }
    set = std::move(result);
    return 0;
}
