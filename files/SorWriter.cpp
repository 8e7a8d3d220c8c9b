/*
 * Turns a record into the bytes of a trace file. WriteToBytes drives the work: it refuses a record
 * whose stored sizes do not fit its contents, writes the map, then the present blocks in SorBlock
 * order, and finally puts the checksum over the last two bytes. The block writers append their
 * fields to one shared SorByteWriter in file order and report nothing, so the tests before and
 * after them in WriteToBytes are what catches a mismatch. The map and block sizes must therefore
 * be computed after the last change to the record and before the write.
 */
#include "files/SorBytes.h"
#include "files/SorRecord.h"

#include <limits>

namespace {

constexpr size_t kCodeBytes = 2;
constexpr size_t kEventCodeBytes = 6;
constexpr size_t kChecksumBytes = 2;
// Events, landmarks and scale factors are counted in a signed 16-bit field: 32767 fits, while
// 32768 would be written as -32768.
constexpr size_t kMaxRecords = static_cast<size_t>(std::numeric_limits<int16_t>::max());

// Gives zero past the end, so an array shorter than its announced count still fills its place in
// the file. With a count of 2 and the single width 100, the widths written are 100 and 0.
template <typename T>
T At(const std::vector<T>& values, size_t i) {
    return i < values.size() ? values[i] : T{};
}

} // namespace

void SorRecord::WriteMap(SorByteWriter& out) const {
    out.Text(map.id);
    out.U16(map.revision);
    out.U32(map.mapSize);
    out.U16(static_cast<uint16_t>(CountBlocks()));
    // The entries come from `present` and `blockSize`, not from map.entries. They must keep the
    // order in which WriteToBytes writes the blocks, because a block's place in the file follows
    // from the sizes listed before it.
    for (int b = 0; b < kSorBlockCount; ++b) {
        if (present[static_cast<size_t>(b)] != 1) {
            continue;
        }
        out.Text(kSorBlockNames[static_cast<size_t>(b)]);
        // Blocks are listed with the revision this code writes, whatever a loaded map said; only
        // the map's own revision comes from the record.
        out.U16(kSorRevision);
        out.U32(blockSize[static_cast<size_t>(b)]);
    }
}

void SorRecord::WriteGenParams(SorByteWriter& out) const {
    const SorGenParams& g = genParams;
    out.Text(g.id);
    out.FixedText(g.languageCode, kCodeBytes);
    out.Text(g.cableId);
    out.Text(g.fibreId);
    out.U16(g.fibreType);
    out.U16(g.nominalWavelength);
    out.Text(g.originatingLocation);
    out.Text(g.terminatingLocation);
    out.Text(g.cableCode);
    out.FixedText(g.currentDataFlag, kCodeBytes);
    out.I32(g.userOffset);
    out.I32(g.userOffsetDistance);
    out.Text(g.operatorName);
    out.Text(g.comment);
}

void SorRecord::WriteSupParams(SorByteWriter& out) const {
    const SorSupParams& s = supParams;
    // The order of this list is the order of the texts in the file.
    for (const std::string* text : {&s.id, &s.supplierName, &s.mainframeId, &s.mainframeSerial,
                                    &s.moduleId, &s.moduleSerial, &s.softwareRevision, &s.other}) {
        out.Text(*text);
    }
}

void SorRecord::WriteFxdParams(SorByteWriter& out) const {
    const SorFxdParams& f = fxdParams;
    out.Text(f.id);
    out.U32(f.timeStamp);
    out.FixedText(f.distanceUnits, kCodeBytes);
    out.U16(f.actualWavelength);
    out.I32(f.acquisitionOffset);
    out.I32(f.acquisitionOffsetDistance);
    out.U16(f.pulseWidthCount);
    // Three complete runs follow the count, not one group per pulse width. Two pulse widths give 2
    // x 2 bytes of widths, 2 x 4 of spacings and 2 x 4 of point counts, 20 bytes in all.
    for (size_t i = 0; i < f.pulseWidthCount; ++i) {
        out.U16(At(f.pulseWidths, i));
    }
    for (size_t i = 0; i < f.pulseWidthCount; ++i) {
        out.U32(At(f.dataSpacing, i));
    }
    for (size_t i = 0; i < f.pulseWidthCount; ++i) {
        out.U32(At(f.pointsPerPulse, i));
    }
    out.U32(f.groupIndex);
    out.U16(f.backscatterCoefficient);
    out.U32(f.averages);
    out.U16(f.averagingTime);
    out.U32(f.acquisitionRange);
    out.U32(f.acquisitionRangeDistance);
    out.U32(f.frontPanelOffset);
    out.U16(f.noiseFloorLevel);
    out.U16(f.noiseFloorScale);
    out.U16(f.powerOffsetFirstPoint);
    out.U16(f.lossThreshold);
    out.U16(f.reflectanceThreshold);
    out.U16(f.endOfFibreThreshold);
    out.FixedText(f.traceType, kCodeBytes);
    for (int32_t c : f.windowCoordinates) {
        out.I32(c);
    }
}

void SorRecord::WriteKeyEvents(SorByteWriter& out) const {
    const SorKeyEvents& k = keyEvents;
    out.Text(k.id);
    // Counted from the vector, not from eventCount, so the number matches the events that follow.
    // The cast keeps the value because WriteToBytes has already refused longer lists.
    out.I16(static_cast<int16_t>(k.events.size()));
    for (const SorKeyEvent& e : k.events) {
        out.U16(e.number);
        out.U32(e.propagationTime);
        out.I16(e.attenuation);
        out.I16(e.loss);
        out.I32(e.reflectance);
        out.FixedText(e.code, kEventCodeBytes);
        out.FixedText(e.technique, kCodeBytes);
        for (uint32_t m : e.markers) {
            out.U32(m);
        }
        out.Text(e.comment);
    }
    // The totals follow the list even when it is empty.
    out.I32(k.endToEndLoss);
    out.I32(k.endToEndMarkers[0]);
    out.I32(k.endToEndMarkers[1]);
    out.U16(k.returnLoss);
    out.I32(k.returnLossMarkers[0]);
    out.I32(k.returnLossMarkers[1]);
}

void SorRecord::WriteLnkParams(SorByteWriter& out) const {
    out.Text(lnkParams.id);
    out.I16(static_cast<int16_t>(lnkParams.landmarks.size()));
    for (const SorLandmark& l : lnkParams.landmarks) {
        out.U16(l.number);
        out.FixedText(l.code, kCodeBytes);
        out.U32(l.location);
        out.U16(l.relatedEvent);
        out.Bytes(l.gps);
        out.U16(l.fibreCorrection);
        out.U32(l.sheathEntering);
        out.U32(l.sheathLeaving);
        out.FixedText(l.sheathUnits, kCodeBytes);
        out.U16(l.modeFieldDiameter);
        out.Text(l.comment);
    }
}

void SorRecord::WriteDataPts(SorByteWriter& out) const {
    out.Text(dataPts.id);
    out.U32(dataPts.pointCount);
    out.I16(static_cast<int16_t>(dataPts.scaleFactors.size()));
    for (const SorScaleFactor& f : dataPts.scaleFactors) {
        // Each factor's count is taken from its samples; the pointCount stored in the factor is
        // not used here.
        out.U32(static_cast<uint32_t>(f.points.size()));
        out.U16(f.scale);
        out.U16Array(f.points);
    }
}

void SorRecord::WriteProprietary(SorByteWriter& out) const {
    const SorProprietary& p = proprietary;
    out.Text(p.id);
    // A foreign supplier's block goes back as the raw bytes held after its id, and the decoded
    // fields below are ignored. An own block has 16 bytes of settings and 20 reserved words of 4
    // bytes, so 96 bytes follow the id.
    if (ownSupplier != 1) {
        out.Bytes(p.raw);
        return;
    }
    out.U16(p.measureMode);
    out.U16(p.readoutMode);
    out.U16(p.testOption);
    out.U32(p.accumulationCount);
    out.U16(p.attenuationIndex);
    out.U16(p.markerA);
    out.U16(p.markerB);
    for (uint32_t r : p.reserved) {
        out.U32(r);
    }
}

void SorRecord::WriteCksum(SorByteWriter& out) const {
    out.Text(cksum.id);
    // This is the value left from before; WriteToBytes replaces it once all other bytes are in
    // place. It has to remain the last field of the last block.
    out.U16(cksum.checksum);
}

void SorRecord::WriteBlock(int block, SorByteWriter& out) const {
    switch (block) {
    case kGenParamsBlock:
        return WriteGenParams(out);
    case kSupParamsBlock:
        return WriteSupParams(out);
    case kFxdParamsBlock:
        return WriteFxdParams(out);
    case kKeyEventsBlock:
        return WriteKeyEvents(out);
    case kLnkParamsBlock:
        return WriteLnkParams(out);
    case kDataPtsBlock:
        return WriteDataPts(out);
    case kProprietaryBlock:
        return WriteProprietary(out);
    case kCksumBlock:
        return WriteCksum(out);
    default:
        return;
    }
}

// Every failure leaves `out` empty. Success also updates cksum.checksum in the record, which is
// why this method is not const.
int SorRecord::WriteToBytes(std::vector<uint8_t>& out) {
    out.clear();
    if (keyEvents.events.size() > kMaxRecords || lnkParams.landmarks.size() > kMaxRecords ||
        dataPts.scaleFactors.size() > kMaxRecords) {
        return -1;
    }
    // The map promises every block's size: a record whose sizes were not computed for its
    // present contents would give a file other readers misread, so it is refused.
    if (ComputeMapSize() != map.mapSize) {
        return -1;
    }
    uint64_t total = map.mapSize;
    for (int b = 0; b < kSorBlockCount; ++b) {
        const bool shown = present[static_cast<size_t>(b)] == 1;
        // An absent block must have size 0; a size left over from earlier contents is refused too.
        if (blockSize[static_cast<size_t>(b)] != (shown ? ComputeBlockSize(b) : 0)) {
            return -1;
        }
        total += blockSize[static_cast<size_t>(b)];
    }
    out.reserve(static_cast<size_t>(total));

    SorByteWriter writer(out);
    if (mapPresent == 1) {
        WriteMap(writer);
    }
    for (int b = 0; b < kSorBlockCount; ++b) {
        if (present[static_cast<size_t>(b)] == 1) {
            WriteBlock(b, writer);
        }
    }
    // Compares what the writers really produced with the promised sizes, so a writer and its size
    // computation that drift apart give an error and no file contents.
    if (out.size() != total) {
        out.clear();
        return -1;
    }
    if (present[kCksumBlock] == 1 && out.size() >= kChecksumBytes) {
        // The checksum covers everything before its own two bytes, including the id of its block.
        // In a 1000-byte file it covers bytes 0 to 997 and goes into 998 and 999, low byte first:
        // 0x1234 is stored as 0x34, 0x12.
        const size_t covered = out.size() - kChecksumBytes;
        cksum.checksum = Crc16CcittFalse(std::span<const uint8_t>(out.data(), covered));
        out[covered] = static_cast<uint8_t>(cksum.checksum);
        out[covered + 1] = static_cast<uint8_t>(cksum.checksum >> 8);
    }
    return 0;
}
