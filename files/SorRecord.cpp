/*
 * Holds the record's defaults, its choice of blocks for saving, and the size and offset arithmetic
 * of the file layout. For a save, SelectBlocksForSave sets the present flags and the block count,
 * and ComputeBlockSizes then fills the map from those flags. BlockOffset and FindBlock work on the
 * map entries alone, so they serve a map read from a file as well. The sizes must agree with the
 * bytes written, because a block's place is known only as the sum of the sizes before it.
 */
#include "files/SorRecord.h"

#include <algorithm>

namespace {

// One more than the named blocks, because the map counts itself.
constexpr uint16_t kDefaultBlockCount = kSorBlockCount + 1;
constexpr uint16_t kSavedScale = 1000;
constexpr uint16_t kFullScalePoint = 65535;

// Fixed bytes of each block beside its texts and records.
constexpr uint32_t kMapFixedBytes = 8;
// Revision (2) and size (4); the entry's name is counted separately with its zero byte.
constexpr uint32_t kMapEntryFixedBytes = 6;
// Two 2-byte codes, two 16-bit numbers and two 32-bit offsets: 4 + 4 + 8. A field added to a block
// must be added to its constant here too.
constexpr uint32_t kGenParamsFixedBytes = 16;
constexpr uint32_t kFxdParamsFixedBytes = 72;
constexpr uint32_t kFxdParamsPerPulseBytes = 10;
constexpr uint32_t kKeyEventsCountBytes = 2;
constexpr uint32_t kKeyEventFixedBytes = 42;
// Total loss (4), its two markers (8), return loss (2) and its two markers (8).
constexpr uint32_t kKeyEventsTrailerBytes = 22;
constexpr uint32_t kLnkParamsCountBytes = 2;
constexpr uint32_t kLandmarkFixedBytes = 32;
constexpr uint32_t kDataPtsFixedBytes = 6;
constexpr uint32_t kScaleFactorFixedBytes = 6;
constexpr uint32_t kOwnProprietaryBytes = 96;
constexpr uint32_t kCksumFixedBytes = 2;

} // namespace

SorRecord::SorRecord() {
    SetDefaults();
}

SorRecord::~SorRecord() {
    FreeArrays();
}

// Resets the whole record, including block contents from earlier use.
int SorRecord::SetDefaults() {
    map.id = "Map";
    map.revision = kSorRevision;
    map.mapSize = 0;
    map.blockCount = kDefaultBlockCount;
    for (int i = 0; i < kSorMapEntries; ++i) {
        SorMapEntry& entry = map.entries[static_cast<size_t>(i)];
        entry.name = i < kSorBlockCount ? kSorBlockNames[static_cast<size_t>(i)] : "";
        entry.revision = i < kSorBlockCount ? kSorRevision : 0;
        entry.size = 0;
    }

    genParams.id = "GenParams";
    genParams.languageCode = "CH";
    genParams.cableId.clear();
    genParams.fibreId.clear();
    genParams.fibreType = 652;
    genParams.nominalWavelength = 1310;
    genParams.originatingLocation.clear();
    genParams.terminatingLocation.clear();
    genParams.cableCode.clear();
    genParams.currentDataFlag = "BC";
    genParams.userOffset = 0;
    genParams.userOffsetDistance = 0;
    genParams.operatorName.clear();
    genParams.comment.clear();

    // Must be set before IsOwnSupplier is called below, which compares this name.
    supParams =
        SorSupParams{"SupParams", kOwnSupplierName, "", "       ", "", "       ", "V3.12", ""};

    fxdParams = SorFxdParams{};
    fxdParams.id = "FxdParams";
    fxdParams.distanceUnits = "km";
    fxdParams.traceType = "ST";

    keyEvents = SorKeyEvents{};
    keyEvents.id = "KeyEvents";
    lnkParams = SorLnkParams{};
    lnkParams.id = "LnkParams";
    dataPts = SorDataPts{};
    dataPts.id = "DataPts";
    proprietary = SorProprietary{};
    proprietary.id = "SpclProprietary";
    cksum = SorCksum{"Cksum", 0};

    mapPresent = 1;
    // Indexed by block number. ReadMap never clears these flags, so a block set to 1 here becomes
    // one that a full read insists on.
    present = {1, 1, 1, 0, 0, 0, 0, 1};
    blockSize.fill(0);
    ownSupplier = IsOwnSupplier();
    return 1;
}

// Empties the lists but resets only the scale factor count; the event, landmark and pulse counts
// keep their values, so a caller that reuses the record has to set them again.
int SorRecord::FreeArrays() {
    fxdParams.pulseWidths.clear();
    fxdParams.dataSpacing.clear();
    fxdParams.pointsPerPulse.clear();
    keyEvents.events.clear();
    lnkParams.landmarks.clear();
    dataPts.scaleFactors.clear();
    dataPts.scaleFactorCount = 0;
    proprietary.raw.clear();
    return 0;
}

// Set keyEvents.eventCount first: it decides the number of blank events, and a negative count is
// taken as 0. Events already held are discarded. Returns 1 when there is at least one event.
int SorRecord::AllocKeyEvents() {
    keyEvents.events.assign(static_cast<size_t>(std::max<int16_t>(keyEvents.eventCount, 0)),
                            SorKeyEvent{});
    return keyEvents.events.empty() ? 0 : 1;
}

// Replaces the scale factors held with a single one, so the block's point count and the factor's
// are the same number.
int SorRecord::SetDataPoints(std::span<const uint16_t> samples) {
    SorScaleFactor factor;
    factor.pointCount = static_cast<uint32_t>(samples.size());
    factor.scale = kSavedScale;
    factor.points.resize(samples.size());
    // Stored points run opposite to the samples: 0 becomes 65535, 1000 becomes 64535 and 65535
    // becomes 0.
    std::transform(samples.begin(), samples.end(), factor.points.begin(),
                   [](uint16_t s) { return static_cast<uint16_t>(kFullScalePoint - s); });
    dataPts.pointCount = factor.pointCount;
    dataPts.scaleFactorCount = 1;
    dataPts.scaleFactors.clear();
    dataPts.scaleFactors.push_back(std::move(factor));
    return 1;
}

void SorRecord::SelectBlocksForSave(int eventCount) {
    mapPresent = 1;
    present[kGenParamsBlock] = 1;
    present[kSupParamsBlock] = 1;
    present[kFxdParamsBlock] = 1;
    // Follows the argument, not keyEvents.eventCount, so the caller must keep the two in step.
    present[kKeyEventsBlock] = eventCount > 0 ? 1 : 0;
    present[kLnkParamsBlock] = 0;
    present[kDataPtsBlock] = 1;
    // Refreshed here because the supplier name may have changed since the flag was last set; the
    // next line depends on it.
    ownSupplier = IsOwnSupplier();
    present[kProprietaryBlock] = ownSupplier == 1 ? 1 : 0;
    present[kCksumBlock] = 1;
    // Comes last, once the flags are final. An own record with events gives 8: the map and seven
    // blocks. A foreign one without events gives 6.
    map.blockCount = static_cast<uint16_t>(CountBlocks());
}

int SorRecord::CountBlocks() const {
    return (mapPresent == 1 ? 1 : 0) +
           static_cast<int>(std::count(present.begin(), present.end(), uint8_t{1}));
}

// Mirrors SorByteWriter::Text: the bytes before the first zero plus the terminator, so "km" takes
// 3 and an empty text 1.
uint32_t SorRecord::NarrowLength(std::string_view text) {
    return static_cast<uint32_t>(std::min(text.size(), text.find('\0'))) + 1;
}

uint32_t SorRecord::ComputeBlockSize(int block) const {
    switch (block) {
    case kGenParamsBlock: {
        const SorGenParams& g = genParams;
        return NarrowLength(g.id) + NarrowLength(g.cableId) + NarrowLength(g.fibreId) +
               NarrowLength(g.originatingLocation) + NarrowLength(g.terminatingLocation) +
               NarrowLength(g.cableCode) + NarrowLength(g.operatorName) + NarrowLength(g.comment) +
               kGenParamsFixedBytes;
    }
    case kSupParamsBlock: {
        const SorSupParams& s = supParams;
        return NarrowLength(s.id) + NarrowLength(s.supplierName) + NarrowLength(s.mainframeId) +
               NarrowLength(s.mainframeSerial) + NarrowLength(s.moduleId) +
               NarrowLength(s.moduleSerial) + NarrowLength(s.softwareRevision) +
               NarrowLength(s.other);
    }
    case kFxdParamsBlock:
        // With the id "FxdParams" and one pulse this is 10 + 10 + 72 = 92 bytes.
        return NarrowLength(fxdParams.id) + kFxdParamsPerPulseBytes * fxdParams.pulseWidthCount +
               kFxdParamsFixedBytes;
    case kKeyEventsBlock: {
        uint32_t size = NarrowLength(keyEvents.id) + kKeyEventsCountBytes + kKeyEventsTrailerBytes;
        // Counts the events held in the list, so the list and eventCount must agree for the size
        // to be right.
        for (const SorKeyEvent& e : keyEvents.events) {
            size += NarrowLength(e.comment) + kKeyEventFixedBytes;
        }
        return size;
    }
    case kLnkParamsBlock: {
        uint32_t size = NarrowLength(lnkParams.id) + kLnkParamsCountBytes;
        for (const SorLandmark& l : lnkParams.landmarks) {
            size += NarrowLength(l.comment) + kLandmarkFixedBytes;
        }
        return size;
    }
    case kDataPtsBlock: {
        uint32_t size = NarrowLength(dataPts.id) + kDataPtsFixedBytes;
        for (const SorScaleFactor& f : dataPts.scaleFactors) {
            // One factor of 16384 points adds 32768 + 6 bytes.
            size += 2 * static_cast<uint32_t>(f.points.size()) + kScaleFactorFixedBytes;
        }
        return size;
    }
    // An own block has a fixed length after its id, whatever its fields hold.
    case kProprietaryBlock:
        // A foreign block goes back out as the bytes it came with.
        return NarrowLength(proprietary.id) + (ownSupplier == 1
                                                   ? kOwnProprietaryBytes
                                                   : static_cast<uint32_t>(proprietary.raw.size()));
    case kCksumBlock:
        return NarrowLength(cksum.id) + kCksumFixedBytes;
    default:
        return 0;
    }
}

// Depends on which blocks are present and on their names, not on their sizes. The map's own part
// is 12 bytes with the id "Map", and a block with a nine-letter name adds 10 + 6 = 16.
uint32_t SorRecord::ComputeMapSize() const {
    if (mapPresent != 1) {
        return 0;
    }
    uint32_t size = NarrowLength(map.id) + kMapFixedBytes;
    for (int b = 0; b < kSorBlockCount; ++b) {
        if (present[static_cast<size_t>(b)] == 1) {
            size += NarrowLength(kSorBlockNames[static_cast<size_t>(b)]) + kMapEntryFixedBytes;
        }
    }
    return size;
}

// Puts block b in entry b, whereas ReadMap leaves entries in the order the file lists them. An
// absent block keeps its entry with size 0, so it adds nothing to the offsets of later ones. The
// flags must be settled before this runs.
int SorRecord::ComputeBlockSizes() {
    for (int b = 0; b < kSorBlockCount; ++b) {
        const uint32_t size = present[static_cast<size_t>(b)] == 1 ? ComputeBlockSize(b) : 0;
        blockSize[static_cast<size_t>(b)] = size;
        SorMapEntry& entry = map.entries[static_cast<size_t>(b)];
        entry.name = kSorBlockNames[static_cast<size_t>(b)];
        entry.revision = kSorRevision;
        entry.size = size;
    }
    map.mapSize = ComputeMapSize();
    return 1;
}

// The map lies at the start and the blocks follow without gaps: with a map of 100 bytes and sizes
// 50 and 30, entry 2 starts at 180. The sum is 64-bit so that 32-bit sizes from a file cannot wrap
// it.
uint64_t SorRecord::BlockOffset(int entryIndex) const {
    uint64_t offset = map.mapSize;
    const int last = std::clamp(entryIndex, 0, kSorMapEntries);
    for (int i = 0; i < last; ++i) {
        offset += map.entries[static_cast<size_t>(i)].size;
    }
    return offset;
}

int SorRecord::FindBlock(std::string_view name) const {
    // blockCount includes the map, hence the minus one; a count of 0 is clamped to an empty list.
    const int listed = std::clamp(static_cast<int>(map.blockCount) - 1, 0, kSorMapEntries);
    for (int i = 0; i < listed; ++i) {
        // If a name is listed twice, the first entry wins.
        if (map.entries[static_cast<size_t>(i)].name == name) {
            return i;
        }
    }
    return -1;
}

bool SorRecord::HasKeyEvents() const {
    return present[kKeyEventsBlock] == 1 && keyEvents.eventCount > 0;
}

int SorRecord::IsOwnSupplier() const {
    return supParams.supplierName == kOwnSupplierName ? 1 : 0;
}

// A name not among the known blocks is ignored. Its entry stays in the map, because its size still
// counts towards the offsets of the blocks after it.
void SorRecord::MarkBlockPresent(std::string_view name) {
    for (int b = 0; b < kSorBlockCount; ++b) {
        if (name == kSorBlockNames[static_cast<size_t>(b)]) {
            present[static_cast<size_t>(b)] = 1;
            return;
        }
    }
}
