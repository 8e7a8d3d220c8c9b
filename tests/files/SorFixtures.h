#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SorRecord;

// Hand-made trace files in the layout of the public SR-4731 issue 2 description, built byte by
// byte without the product's writer, so the reader is checked against an independent encoding.

class FixtureBytes {
public:
    FixtureBytes& U16(uint16_t v);
    FixtureBytes& U32(uint32_t v);
    FixtureBytes& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
    FixtureBytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    FixtureBytes& Text(std::string_view text); // with its zero byte
    FixtureBytes& Fixed(std::string_view text, size_t n);
    FixtureBytes& Raw(std::string_view bytes);
    FixtureBytes& Zeros(size_t n);

    std::vector<uint8_t> bytes;
};

struct FixtureBlock {
    std::string name;
    std::vector<uint8_t> body; // the whole block, its id text included
};

// Map first, then the blocks in the given order; sizes and the map are computed here.
std::vector<uint8_t> BuildSorFile(const std::vector<FixtureBlock>& blocks);

// The byte offset of the named block in a file built by BuildSorFile.
size_t FixtureBlockOffset(const std::vector<FixtureBlock>& blocks, std::string_view name);

// Blocks of a file from another make: issue 2, English, wavelength 1550 stored in nm, a
// reflective front event at time 0, 8000 points, a proprietary block before FxdParams.
struct ForeignFileOptions {
    uint16_t actualWavelength = 1550; // nm, as some writers store it
    uint32_t groupIndex = 146850;
    uint32_t points = 8000;
    int64_t rangeTime = -1;   // 100 ps; -1: the points at 2 m
    int64_t spacingTime = -1; // 100 ps per 10000 points; -1: 2 m per point
    std::vector<uint16_t> pulseWidths = {100};
    std::string units = "mt";
    bool frontEventAtZero = true;
};
std::vector<FixtureBlock> ForeignFileBlocks(const ForeignFileOptions& options = {});

FixtureBlock ForeignGenParams();
FixtureBlock ForeignSupParams(std::string_view supplier = "Northwind Optics");
FixtureBlock ForeignFxdParams(const ForeignFileOptions& options);
FixtureBlock ForeignKeyEvents(const ForeignFileOptions& options);
FixtureBlock ForeignDataPts(uint32_t points);
FixtureBlock ForeignVendorBlock();
FixtureBlock ForeignCksum();

// The one-way propagation time of a distance, 100 ps.
uint32_t FixtureTimeFromMetres(double metres, uint32_t groupIndex);

// A record filled the way a save fills it: one 16384-point trace (sample 0 at 0, sample 1 at
// full scale, then falling), cable ID "C1", 1550 nm, the given number of events, sizes computed.
SorRecord SavedStyleRecord(int events, std::string_view supplier = "TALMIR");
