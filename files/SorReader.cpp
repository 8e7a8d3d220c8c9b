/*
 * Rebuilds a record from the bytes of a trace file. ReadMap runs first, because the block sizes it
 * lists give the offsets of the other blocks; each wanted block is then looked up by name, sought
 * and read by its own function. Those functions read fields in file order and mostly check the
 * reader's failed state once at the end, since reads after a failure yield zeros or empty texts.
 * Both entry points fill a scratch record and replace the caller's only on success.
 */
#include "files/SorBytes.h"
#include "files/SorRecord.h"

#include <algorithm>

// Every count read from a file is checked against the bytes that remain before anything is
// allocated for it, and every block must lie inside the file: files come from other
// instruments and from USB disks that were pulled mid-copy.

namespace {

constexpr size_t kCodeBytes = 2;
constexpr size_t kEventCodeBytes = 6;
// These minimums are lower bounds for CanHold: they stop an impossible count before a resize. A
// record with longer texts can still run out of bytes, which the reader's failed state then
// reports.
constexpr uint64_t kMapEntryMinBytes = 7;    // empty name + revision + size
constexpr uint64_t kPulseRecordBytes = 10;   // width + spacing + points
constexpr uint64_t kKeyEventMinBytes = 42;   // without its comment text
constexpr uint64_t kLandmarkMinBytes = 32;   // without its comment text
constexpr uint64_t kScaleFactorMinBytes = 6; // count + scale, without points

} // namespace

bool SorRecord::ReadMap(SorByteReader& in) {
    map.id = in.Text();
    map.revision = in.U16();
    map.mapSize = in.U32();
    // The count includes the map itself, so a file with 8 blocks lists 7 entries. Zero is refused
    // because it would make the listed number negative.
    const uint16_t blocks = in.U16();
    if (!in.Ok() || blocks == 0) {
        return false;
    }
    // Keeps the entry index inside the fixed array. Entries past the limit are left unread, which
    // does not disturb the rest because blocks are reached by seeking.
    map.blockCount = std::min<uint16_t>(blocks, kSorMapEntries);
    const int listed = map.blockCount - 1;
    if (!in.CanHold(static_cast<uint64_t>(listed), kMapEntryMinBytes)) {
        return false;
    }
    // A new record carries default names in its entries; they are wiped so that entries the file
    // does not list stay empty.
    for (int i = 0; i < kSorMapEntries; ++i) {
        map.entries[static_cast<size_t>(i)] = SorMapEntry{"", 0, 0};
    }
    for (int i = 0; i < listed; ++i) {
        SorMapEntry& entry = map.entries[static_cast<size_t>(i)];
        entry.name = in.Text();
        entry.revision = in.U16();
        entry.size = in.U32();
        // Only adds flags. Blocks that SetDefaults already marks present stay marked even when the
        // map does not list them.
        MarkBlockPresent(entry.name);
    }
    mapPresent = 1;
    return in.Ok();
}

bool SorRecord::ReadGenParams(SorByteReader& in) {
    SorGenParams& g = genParams;
    g.id = in.Text();
    g.languageCode = in.FixedText(kCodeBytes);
    g.cableId = in.Text();
    g.fibreId = in.Text();
    g.fibreType = in.U16();
    g.nominalWavelength = in.U16();
    g.originatingLocation = in.Text();
    g.terminatingLocation = in.Text();
    g.cableCode = in.Text();
    g.currentDataFlag = in.FixedText(kCodeBytes);
    g.userOffset = in.I32();
    g.userOffsetDistance = in.I32();
    g.operatorName = in.Text();
    g.comment = in.Text();
    return in.Ok();
}

bool SorRecord::ReadSupParams(SorByteReader& in) {
    SorSupParams& s = supParams;
    for (std::string* text : {&s.id, &s.supplierName, &s.mainframeId, &s.mainframeSerial,
                              &s.moduleId, &s.moduleSerial, &s.softwareRevision, &s.other}) {
        *text = in.Text();
    }
    // ReadProprietary chooses its layout by this flag, so the supplier block has to be read before
    // the proprietary one.
    ownSupplier = IsOwnSupplier();
    return in.Ok();
}

bool SorRecord::ReadFxdParams(SorByteReader& in) {
    SorFxdParams& f = fxdParams;
    f.id = in.Text();
    f.timeStamp = in.U32();
    f.distanceUnits = in.FixedText(kCodeBytes);
    f.actualWavelength = in.U16();
    f.acquisitionOffset = in.I32();
    f.acquisitionOffsetDistance = in.I32();
    f.pulseWidthCount = in.U16();
    const size_t k = f.pulseWidthCount;
    if (k > 0) {
        // One pulse takes 2 + 4 + 4 = 10 bytes. The three arrays are stored one after another, not
        // interleaved: for 2 pulses come 4 bytes of widths, 8 of spacings and 8 of point counts.
        if (!in.CanHold(k, kPulseRecordBytes)) {
            return false;
        }
        f.pulseWidths.resize(k);
        f.dataSpacing.resize(k);
        f.pointsPerPulse.resize(k);
        in.U16Array(f.pulseWidths.data(), k);
        for (uint32_t& spacing : f.dataSpacing) {
            spacing = in.U32();
        }
        for (uint32_t& points : f.pointsPerPulse) {
            points = in.U32();
        }
    }
    f.groupIndex = in.U32();
    f.backscatterCoefficient = in.U16();
    f.averages = in.U32();
    f.averagingTime = in.U16();
    f.acquisitionRange = in.U32();
    f.acquisitionRangeDistance = in.U32();
    f.frontPanelOffset = in.U32();
    f.noiseFloorLevel = in.U16();
    f.noiseFloorScale = in.U16();
    f.powerOffsetFirstPoint = in.U16();
    f.lossThreshold = in.U16();
    f.reflectanceThreshold = in.U16();
    f.endOfFibreThreshold = in.U16();
    f.traceType = in.FixedText(kCodeBytes);
    for (int32_t& c : f.windowCoordinates) {
        c = in.I32();
    }
    return in.Ok();
}

bool SorRecord::ReadKeyEvents(SorByteReader& in) {
    SorKeyEvents& k = keyEvents;
    k.id = in.Text();
    k.eventCount = in.I16();
    k.events.clear();
    // The count is signed; zero or a negative value means no event records, but the end-to-end and
    // return-loss fields below still follow and must be read.
    if (k.eventCount > 0) {
        if (!in.CanHold(static_cast<uint64_t>(k.eventCount), kKeyEventMinBytes)) {
            return false;
        }
        k.events.resize(static_cast<size_t>(k.eventCount));
        for (SorKeyEvent& e : k.events) {
            e.number = in.U16();
            e.propagationTime = in.U32();
            e.attenuation = in.I16();
            e.loss = in.I16();
            e.reflectance = in.I32();
            e.code = in.FixedText(kEventCodeBytes);
            e.technique = in.FixedText(kCodeBytes);
            for (uint32_t& m : e.markers) {
                m = in.U32();
            }
            e.comment = in.Text();
        }
    }
    k.endToEndLoss = in.I32();
    k.endToEndMarkers[0] = in.I32();
    k.endToEndMarkers[1] = in.I32();
    k.returnLoss = in.U16();
    k.returnLossMarkers[0] = in.I32();
    k.returnLossMarkers[1] = in.I32();
    return in.Ok();
}

bool SorRecord::ReadLnkParams(SorByteReader& in) {
    lnkParams.id = in.Text();
    lnkParams.landmarkCount = in.I16();
    lnkParams.landmarks.clear();
    // Nothing follows the landmarks in this block, so an empty list can end the read here.
    if (lnkParams.landmarkCount <= 0) {
        return in.Ok();
    }
    if (!in.CanHold(static_cast<uint64_t>(lnkParams.landmarkCount), kLandmarkMinBytes)) {
        return false;
    }
    lnkParams.landmarks.resize(static_cast<size_t>(lnkParams.landmarkCount));
    for (SorLandmark& l : lnkParams.landmarks) {
        l.number = in.U16();
        l.code = in.FixedText(kCodeBytes);
        l.location = in.U32();
        l.relatedEvent = in.U16();
        in.Bytes(l.gps.data(), l.gps.size());
        l.fibreCorrection = in.U16();
        l.sheathEntering = in.U32();
        l.sheathLeaving = in.U32();
        l.sheathUnits = in.FixedText(kCodeBytes);
        l.modeFieldDiameter = in.U16();
        l.comment = in.Text();
    }
    return in.Ok();
}

bool SorRecord::ReadDataPts(SorByteReader& in) {
    dataPts.id = in.Text();
    dataPts.pointCount = in.U32();
    dataPts.scaleFactorCount = in.I16();
    dataPts.scaleFactors.clear();
    if (dataPts.scaleFactorCount <= 0) {
        return in.Ok();
    }
    if (!in.CanHold(static_cast<uint64_t>(dataPts.scaleFactorCount), kScaleFactorMinBytes)) {
        return false;
    }
    dataPts.scaleFactors.resize(static_cast<size_t>(dataPts.scaleFactorCount));
    for (SorScaleFactor& f : dataPts.scaleFactors) {
        f.pointCount = in.U32();
        f.scale = in.U16();
        if (f.pointCount == 0) {
            continue;
        }
        // pointCount is a 32-bit value straight from the file and could ask for gigabytes; it must
        // fit the remaining bytes at 2 per point before the resize.
        if (!in.CanHold(f.pointCount, 2)) {
            return false;
        }
        f.points.resize(f.pointCount);
        in.U16Array(f.points.data(), f.points.size());
    }
    return in.Ok();
}

bool SorRecord::ReadProprietary(SorByteReader& in, uint32_t size) {
    const size_t start = in.Position();
    proprietary.id = in.Text();
    // Only the leading fields of an own block are read. Padding after them needs no skipping,
    // because the next block is found by its offset.
    if (ownSupplier == 1) {
        proprietary.measureMode = in.U16();
        proprietary.readoutMode = in.U16();
        proprietary.testOption = in.U16();
        proprietary.accumulationCount = in.U32();
        proprietary.attenuationIndex = in.U16();
        proprietary.markerA = in.U16();
        proprietary.markerB = in.U16();
        return in.Ok();
    }
    // The size in the map covers the id text too, so the raw part is what is left: with size 40
    // and an id of 3 letters plus its zero byte, 36 bytes are kept. A size not larger than the id
    // leaves raw untouched.
    const uint64_t used = in.Position() - start;
    if (size > used) {
        const uint64_t count = size - used;
        if (!in.CanHold(count, 1)) {
            return false;
        }
        proprietary.raw.resize(static_cast<size_t>(count));
        in.Bytes(proprietary.raw.data(), proprietary.raw.size());
    }
    return in.Ok();
}

bool SorRecord::ReadCksum(SorByteReader& in) {
    cksum.id = in.Text();
    cksum.checksum = in.U16();
    return in.Ok();
}

// Only the proprietary block needs its listed size; the others find their end from their own
// counts and texts. An unknown index returns false, which makes ReadFromBytes refuse the file.
bool SorRecord::ReadBlock(int block, SorByteReader& in, uint32_t size) {
    switch (block) {
    case kGenParamsBlock:
        return ReadGenParams(in);
    case kSupParamsBlock:
        return ReadSupParams(in);
    case kFxdParamsBlock:
        return ReadFxdParams(in);
    case kKeyEventsBlock:
        return ReadKeyEvents(in);
    case kLnkParamsBlock:
        return ReadLnkParams(in);
    case kDataPtsBlock:
        return ReadDataPts(in);
    case kProprietaryBlock:
        return ReadProprietary(in, size);
    case kCksumBlock:
        return ReadCksum(in);
    default:
        return false;
    }
}

namespace {

// Moves to the listed block's start; a block that starts at or past the end is refused.
bool SeekToEntry(const SorRecord& record, int entry, SorByteReader& in, size_t fileSize) {
    const uint64_t offset = record.BlockOffset(entry);
    // Stricter than Seek, which accepts the end itself as a position.
    return offset < fileSize && in.Seek(offset);
}

} // namespace

// Goes through the blocks in index order, not in the order of the file, and seeks before each one,
// so surplus bytes at the end of a block do no harm. Returns -1 at the first block that is
// missing, out of range or unreadable, with this record unchanged.
int SorRecord::ReadFromBytes(std::span<const uint8_t> bytes) {
    SorRecord scratch;
    scratch.FreeArrays();
    SorByteReader in(bytes);
    if (!scratch.ReadMap(in)) {
        return -1;
    }
    for (int b = 0; b < kSorBlockCount; ++b) {
        if (scratch.present[static_cast<size_t>(b)] != 1) {
            continue;
        }
        const int entry = scratch.FindBlock(kSorBlockNames[static_cast<size_t>(b)]);
        // A block flagged present but not listed also ends here. The blocks SetDefaults flags are
        // therefore mandatory, while an unflagged one is simply passed over.
        if (entry < 0 || !SeekToEntry(scratch, entry, in, bytes.size())) {
            return -1;
        }
        const uint32_t size = scratch.map.entries[static_cast<size_t>(entry)].size;
        if (!scratch.ReadBlock(b, in, size)) {
            return -1;
        }
        scratch.blockSize[static_cast<size_t>(b)] = size;
    }
    *this = std::move(scratch);
    return 0;
}

// Reads the map and the fixed parameters only. The other blocks keep their default contents
// although the present flags follow the map, so a flag here does not mean that the block's data
// was loaded.
int SorRecord::ReadHeaderQuickFromBytes(std::span<const uint8_t> bytes) {
    SorRecord scratch;
    SorByteReader in(bytes);
    if (!scratch.ReadMap(in)) {
        return -1;
    }
    const int entry = scratch.FindBlock(kSorBlockNames[kFxdParamsBlock]);
    if (entry < 0 || !SeekToEntry(scratch, entry, in, bytes.size()) || !scratch.ReadFxdParams(in)) {
        return -1;
    }
    scratch.blockSize[kFxdParamsBlock] = scratch.map.entries[static_cast<size_t>(entry)].size;
    *this = std::move(scratch);
    return 0;
}
