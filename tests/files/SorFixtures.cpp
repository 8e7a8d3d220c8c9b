/*
 * Builds the byte images and records that the trace file tests feed to the reader and writer.
 * FixtureBytes appends little-endian fields, the Foreign functions use it to make one block each,
 * and BuildSorFile puts a map in front of them. FixtureBlockOffset repeats the same layout
 * arithmetic, so the two must change together. SavedStyleRecord takes the other route and fills a
 * SorRecord through its own methods.
 */
#include "SorFixtures.h"

#include "files/SorRecord.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLightKmPerSecond = 299792.458;
constexpr double kHundredPs = 1e-10;

} // namespace

// Low byte first, so 0x1234 is stored as 34 12. Returning the object lets a block be written as
// one chain in file order.
FixtureBytes& FixtureBytes::U16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}

FixtureBytes& FixtureBytes::U32(uint32_t v) {
    U16(static_cast<uint16_t>(v & 0xFFFF));
    return U16(static_cast<uint16_t>(v >> 16));
}

FixtureBytes& FixtureBytes::Text(std::string_view text) {
    Raw(text);
    bytes.push_back(0);
    return *this;
}

// Writes exactly n bytes with no terminator: longer text is cut and shorter text is filled up with
// zeros, so "AB" with n = 5 gets three.
FixtureBytes& FixtureBytes::Fixed(std::string_view text, size_t n) {
    Raw(text.substr(0, n));
    return Zeros(n - std::min(n, text.size()));
}

FixtureBytes& FixtureBytes::Raw(std::string_view raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
}

FixtureBytes& FixtureBytes::Zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
}

std::vector<uint8_t> BuildSorFile(const std::vector<FixtureBlock>& blocks) {
    // The map's own head is 12 bytes: "Map" with its zero byte, a version, the map size and the
    // block count. Each entry adds its name, a zero byte, a 2-byte version and a 4-byte size,
    // hence the name length plus 7.
    uint32_t mapSize = 4 + 2 + 4 + 2;
    for (const FixtureBlock& b : blocks) {
        mapSize += static_cast<uint32_t>(b.name.size()) + 1 + 2 + 4;
    }
    FixtureBytes file;
    // The stored count includes the map itself, so seven blocks are written as 8.
    file.Text("Map").U16(200).U32(mapSize).U16(static_cast<uint16_t>(blocks.size() + 1));
    for (const FixtureBlock& b : blocks) {
        file.Text(b.name).U16(200).U32(static_cast<uint32_t>(b.body.size()));
    }
    for (const FixtureBlock& b : blocks) {
        file.bytes.insert(file.bytes.end(), b.body.begin(), b.body.end());
    }
    return file.bytes;
}

// Skips the map, then the bodies ahead of the named block. With a repeated name the first one
// counts, and for an unknown name the result is the length of the whole file.
size_t FixtureBlockOffset(const std::vector<FixtureBlock>& blocks, std::string_view name) {
    size_t offset = 12;
    for (const FixtureBlock& b : blocks) {
        offset += b.name.size() + 7;
    }
    for (const FixtureBlock& b : blocks) {
        if (b.name == name) {
            return offset;
        }
        offset += b.body.size();
    }
    return offset;
}

uint32_t FixtureTimeFromMetres(double metres, uint32_t groupIndex) {
    // The group index is stored times 100000, so 146850 means 1.4685. For 5000 m that gives 5 *
    // 1.4685 / 299792.458 s, or 244919 units of 100 ps.
    const double seconds = metres / 1000.0 * (groupIndex / 100000.0) / kLightKmPerSecond;
    return static_cast<uint32_t>(std::lround(seconds / kHundredPs));
}

FixtureBlock ForeignGenParams() {
    FixtureBytes b;
    b.Text("GenParams").Fixed("EN", 2).Text("C-17").Text("F-3").U16(652).U16(1550);
    b.Text("Exchange A").Text("Cabinet 9").Text("").Fixed("BC", 2).I32(0).I32(0);
    b.Text("J. Tester").Text("acceptance");
    return {"GenParams", b.bytes};
}

FixtureBlock ForeignSupParams(std::string_view supplier) {
    FixtureBytes b;
    b.Text("SupParams").Text(supplier).Text("MX-100").Text("S12345").Text("M-1");
    b.Text("MS-1").Text("2.4.1").Text("");
    return {"SupParams", b.bytes};
}

FixtureBlock ForeignFxdParams(const ForeignFileOptions& o) {
    const double spacingMetres = 2.0;
    // A negative option asks for a derived value, while 0 is written as it is. By default 8000
    // points at 2 m make 16000 m, which is 783742.
    const uint32_t range = o.rangeTime >= 0
                               ? static_cast<uint32_t>(o.rangeTime)
                               : FixtureTimeFromMetres(spacingMetres * o.points, o.groupIndex);
    FixtureBytes b;
    b.Text("FxdParams").U32(1700000000).Fixed(o.units, 2).U16(o.actualWavelength);
    b.I32(0).I32(0).U16(static_cast<uint16_t>(o.pulseWidths.size()));
    for (uint16_t w : o.pulseWidths) {
        b.U16(w);
    }
    const uint32_t spacing = o.spacingTime >= 0
                                 ? static_cast<uint32_t>(o.spacingTime)
                                 : FixtureTimeFromMetres(spacingMetres * 10000, o.groupIndex);
    // The widths, spacings and point counts are three arrays in a row, not records, and each must
    // have as many entries as the count written before them.
    for (size_t i = 0; i < o.pulseWidths.size(); ++i) {
        b.U32(spacing);
    }
    for (size_t i = 0; i < o.pulseWidths.size(); ++i) {
        b.U32(o.points);
    }
    b.U32(o.groupIndex).U16(810).U32(1000).U16(60).U32(range).U32(0).U32(0);
    b.U16(0).U16(1000).U16(0).U16(100).U16(65000).U16(3000).Fixed("ST", 2);
    b.I32(0).I32(0).I32(0).I32(0);
    return {"FxdParams", b.bytes};
}

FixtureBlock ForeignKeyEvents(const ForeignFileOptions& o) {
    struct Event {
        double metres;
        const char* code;
        int16_t loss;
        int32_t reflectance;
    };
    std::vector<Event> events = {{5000, "0F9999", 120, 0}, {9000, "1E9999", 0, -14000}};
    if (o.frontEventAtZero) {
        // The front event goes in before the count is written and the numbering starts, so the
        // events stay in order of distance and are numbered from 1.
        events.insert(events.begin(), {0, "1F9999", 300, -48000});
    }
    FixtureBytes b;
    b.Text("KeyEvents").I16(static_cast<int16_t>(events.size()));
    uint16_t number = 1;
    for (const Event& e : events) {
        b.U16(number++).U32(FixtureTimeFromMetres(e.metres, o.groupIndex)).I16(200);
        b.I16(e.loss).I32(e.reflectance).Fixed(e.code, 6).Fixed("LS", 2);
        b.U32(0).U32(0).U32(0).U32(0).U32(0).Text("");
    }
    b.I32(1520).I32(0).I32(0).U16(32000).I32(0).I32(0);
    return {"KeyEvents", b.bytes};
}

FixtureBlock ForeignDataPts(uint32_t points) {
    FixtureBytes b;
    b.Text("DataPts").U32(points).I16(1).U32(points).U16(1000);
    for (uint32_t i = 0; i < points; ++i) {
        // Points are levels below full scale: 0.001 dB steps, rising along the fibre.
        b.U16(static_cast<uint16_t>(10000 + i));
    }
    return {"DataPts", b.bytes};
}

FixtureBlock ForeignVendorBlock() {
    FixtureBytes b;
    b.Text("NwoSettings").U32(0xDEADBEEF).Text("calibrated 2023").Zeros(9);
    return {"NwoSettings", b.bytes};
}

FixtureBlock ForeignCksum() {
    FixtureBytes b;
    // A fixed number, not computed from the file, so a reader that compared it with the content
    // would refuse these files.
    b.Text("Cksum").U16(0x1234);
    return {"Cksum", b.bytes};
}

std::vector<FixtureBlock> ForeignFileBlocks(const ForeignFileOptions& options) {
    // Tests reach into this list by position: GenParams is at 0, FxdParams at 3 and Cksum last. A
    // change of order has to be carried over to them.
    return {ForeignGenParams(),
            ForeignSupParams(),
            ForeignVendorBlock(),
            ForeignFxdParams(options),
            ForeignKeyEvents(options),
            ForeignDataPts(options.points),
            ForeignCksum()};
}

SorRecord SavedStyleRecord(int events, std::string_view supplier) {
    SorRecord r;
    r.FreeArrays();
    r.SetDefaults();
    std::vector<uint16_t> samples(16384);
    // The samples fall from 30000 towards 13617, and the two written afterwards cover both ends of
    // the 16-bit range.
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint16_t>(30000 - i);
    }
    samples[0] = 0;
    samples[1] = 65535;
    r.SetDataPoints(samples);
    r.supParams.supplierName = std::string(supplier);
    r.genParams.cableId = "C1";
    r.genParams.nominalWavelength = 1550;
    r.fxdParams.timeStamp = 0x01020304;
    r.fxdParams.actualWavelength = 15500;
    r.fxdParams.pulseWidths = {1000};
    r.fxdParams.dataSpacing = {97929};
    r.fxdParams.pointsPerPulse = {16384};
    r.fxdParams.groupIndex = 146850;
    r.fxdParams.acquisitionRange = 1600000; // 32.7 km
    // The count is set first because the allocation takes no argument and the loop below needs
    // that many entries in place.
    r.keyEvents.eventCount = static_cast<int16_t>(events);
    r.AllocKeyEvents();
    for (int i = 0; i < events; ++i) {
        SorKeyEvent& e = r.keyEvents.events[static_cast<size_t>(i)];
        e.number = static_cast<uint16_t>(i + 1);
        e.propagationTime = 1000u * static_cast<uint32_t>(i);
        e.loss = -5;
        // Only the last event gets the end code. With one event that is the first one too, and
        // with none the loop does not run.
        e.code = i + 1 == events ? "1E9999" : "0F9999";
        e.technique = "LS";
    }
    r.proprietary.measureMode = 2;
    r.proprietary.accumulationCount = 6400;
    // These two come last, once the texts, arrays and events that decide the sizes are filled in.
    // A caller that changes such a field later has to compute the sizes again.
    r.SelectBlocksForSave(events);
    r.ComputeBlockSizes();
    return r;
}
