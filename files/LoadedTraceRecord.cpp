/*
 * Turns the bytes of an older binary trace file into a trace record, checking each count, event
 * position and event type before it can be used as an index. Reading is strictly sequential:
 * version, header, samples of the traces present, then the event blocks, so each step relies on
 * the one before having consumed exactly its bytes. Everything goes into a temporary record that
 * replaces the caller's only on success.
 */
#include "files/LoadedTraceRecord.h"

#include "files/SorBytes.h"

#include <cstring>
#include <memory>

namespace {

constexpr uint16_t kLastWavelengthCode = 11;
constexpr size_t kUnusedAfterCursors = 4;
constexpr size_t kUnusedAtEnd = 32;
constexpr uint16_t kLastEventType = static_cast<uint16_t>(EventTypeCode::Splitter);

// The order of the reads is the file layout. With four trace slots the fields and the two skipped
// gaps add up to the 126 bytes of kLoadedHeaderBytes; a field added to the record must not be read
// here, or everything after it shifts.
void ReadHeader(SorByteReader& in, LoadedTraceRecord& r) {
    r.measureMode = in.U16();
    r.readoutMode = in.U16();
    r.traceCount = in.U16();
    for (uint16_t& code : r.wavelengthCode) {
        code = in.U16();
    }
    r.rangeIndex = in.U16();
    r.testOption = in.U16();
    r.averageCount = in.U16();
    r.autoAverageCount = in.U16();
    r.accumulationCount64 = in.U16();
    r.pulse = in.U16();
    r.attenuationIndex = in.U16();
    r.distanceUnit = in.U16();
    for (int32_t& g : r.groupIndex) {
        g = in.I32();
    }
    r.cursorA = in.U16();
    r.cursorB = in.U16();
    in.Seek(in.Position() + kUnusedAfterCursors);
    r.testTime = in.I32();
    r.pulseInNs = in.I32();
    for (int32_t& flag : r.hasEvents) {
        flag = in.I32();
    }
    for (uint32_t& s : r.spacing) {
        s = in.U32();
    }
    in.Seek(in.Position() + kUnusedAtEnd);
}

void ReadFloats(SorByteReader& in, std::array<float, kMaxEvents>& out) {
    for (float& v : out) {
        const uint32_t bits = in.U32();
        // The four bytes are copied as a bit pattern, not converted as a number, which needs a
        // float of the same size.
        static_assert(sizeof(float) == sizeof(uint32_t));
        std::memcpy(&v, &bits, sizeof v);
    }
}

bool ReadEventBlock(SorByteReader& in, LoadedEventBlock& e) {
    // The arrays are stored at full length whatever the count, so a block always takes 2 + 200 x
    // 24 = 4802 bytes and the next one starts right behind it.
    e.count = in.U16();
    in.U16Array(e.position.data(), e.position.size());
    in.U16Array(e.type.data(), e.type.size());
    for (auto* values : {&e.distance, &e.attenuation, &e.loss, &e.reflectance, &e.cumulativeLoss}) {
        ReadFloats(in, *values);
    }
    // The count is checked before the loop below uses it as a bound on the arrays.
    if (!in.Ok() || e.count > kMaxEvents) {
        return false;
    }
    // Positions index the trace and types index the views' tables.
    for (int i = 0; i < e.count; ++i) {
        if (e.position[static_cast<size_t>(i)] >= kTracePoints ||
            e.type[static_cast<size_t>(i)] > kLastEventType) {
            return false;
        }
    }
    return true;
}

} // namespace

int IsMapBlock(std::span<const uint8_t> firstBytes) {
    return firstBytes.size() >= 3 && firstBytes[0] == 'M' && firstBytes[1] == 'a' &&
                   firstBytes[2] == 'p'
               ? 1
               : 0;
}

int ReadOlderTraceFile(std::span<const uint8_t> bytes, LoadedTraceRecord& out) {
    // The minimum is a file with one trace and no events: 4 version bytes + 126 header bytes +
    // 16384 x 2 sample bytes = 32898.
    if (bytes.size() < kOlderMinimumBytes) {
        return kMessageNotDataFile;
    }
    SorByteReader in(bytes);
    const uint32_t version = in.U32();
    if (version < kOlderVersionFirst || version >= kOlderVersionEnd) {
        return kMessageNotDataFile;
    }
    // The samples of four slots alone take 128 KB, so the record is built on the heap rather than
    // the stack.
    auto loaded = std::make_unique<LoadedTraceRecord>();
    ReadHeader(in, *loaded);
    const uint16_t traces = loaded->traceCount;
    // The trace count indexes the slots and sizes the sample reads, so it must lie within 1 to
    // kTraceSlots and its samples must fit the bytes left.
    if (!in.Ok() || traces == 0 || traces > kTraceSlots ||
        !in.CanHold(traces, kTracePoints * sizeof(uint16_t))) {
        return kMessageNotDataFile;
    }
    for (int k = 0; k < traces; ++k) {
        in.U16Array(loaded->samples[static_cast<size_t>(k)].data(), kTracePoints);
    }
    for (int k = 0; k < kTraceSlots; ++k) {
        uint16_t& code = loaded->wavelengthCode[static_cast<size_t>(k)];
        // An unknown wavelength code becomes 0 instead of failing the load.
        if (code > kLastWavelengthCode) {
            code = 0;
        }
        int32_t& flag = loaded->hasEvents[static_cast<size_t>(k)];
        // Slots past the trace count have no event block, so a stray flag there is cleared before
        // it could start a read.
        if (k >= traces) {
            flag = 0;
        }
        if (flag == 1 && !ReadEventBlock(in, loaded->events[static_cast<size_t>(k)])) {
            return kMessageNotDataFile;
        }
    }
    out = std::move(*loaded);
    return 0;
}
