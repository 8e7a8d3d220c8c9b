#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One Telcordia SR-4731 issue 2 trace file (".sor") in memory. The main window holds one for
// the whole run; every save and load reuses it. Texts are UTF-8 in memory and in the file.

class SorByteReader;
class SorByteWriter;

inline constexpr int kSorMapEntries = 20;
inline constexpr uint16_t kSorRevision = 200;
inline constexpr const char* kOwnSupplierName = "TALMIR";

// The eight blocks a record knows, in the fixed order of a saved file.
enum SorBlock : int {
    kGenParamsBlock,
    kSupParamsBlock,
    kFxdParamsBlock,
    kKeyEventsBlock,
    kLnkParamsBlock,
    kDataPtsBlock,
    kProprietaryBlock,
    kCksumBlock,
    kSorBlockCount
};

inline constexpr std::array<const char*, kSorBlockCount> kSorBlockNames = {
    "GenParams", "SupParams", "FxdParams",       "KeyEvents",
    "LnkParams", "DataPts",   "SpclProprietary", "Cksum"};

struct SorMapEntry {
    std::string name;
    uint16_t revision = kSorRevision;
    uint32_t size = 0;
};

struct SorMap {
    std::string id;
    uint16_t revision = kSorRevision;
    uint32_t mapSize = 0;
    uint16_t blockCount = 0; // the map itself included
    std::array<SorMapEntry, kSorMapEntries> entries;
};

struct SorGenParams {
    std::string id;
    std::string languageCode; // 2 bytes fixed
    std::string cableId;
    std::string fibreId;
    uint16_t fibreType = 652;
    uint16_t nominalWavelength = 1310; // nm
    std::string originatingLocation;
    std::string terminatingLocation;
    std::string cableCode;
    std::string currentDataFlag; // 2 bytes fixed
    int32_t userOffset = 0;      // 100 ps
    int32_t userOffsetDistance = 0;
    std::string operatorName;
    std::string comment;
};

struct SorSupParams {
    std::string id;
    std::string supplierName;
    std::string mainframeId;
    std::string mainframeSerial;
    std::string moduleId;
    std::string moduleSerial;
    std::string softwareRevision;
    std::string other;
};

struct SorFxdParams {
    std::string id;
    uint32_t timeStamp = 0;            // seconds since 1 January 1970
    std::string distanceUnits;         // 2 bytes fixed
    uint16_t actualWavelength = 13100; // 0.1 nm
    int32_t acquisitionOffset = 0;
    int32_t acquisitionOffsetDistance = 0;
    uint16_t pulseWidthCount = 1;
    std::vector<uint16_t> pulseWidths; // ns, one per pulse width
    std::vector<uint32_t> dataSpacing; // 100 ps per 10000 points, one per pulse width
    std::vector<uint32_t> pointsPerPulse;
    uint32_t groupIndex = 146800; // x 100000
    uint16_t backscatterCoefficient = 800;
    uint32_t averages = 0;
    uint16_t averagingTime = 0;
    uint32_t acquisitionRange = 0; // 100 ps
    uint32_t acquisitionRangeDistance = 0;
    uint32_t frontPanelOffset = 0;
    uint16_t noiseFloorLevel = 65535;
    uint16_t noiseFloorScale = 1000;
    uint16_t powerOffsetFirstPoint = 0;
    uint16_t lossThreshold = 200;          // 0.001 dB
    uint16_t reflectanceThreshold = 40000; // 0.001 dB
    uint16_t endOfFibreThreshold = 3000;   // 0.001 dB
    std::string traceType;                 // 2 bytes fixed
    std::array<int32_t, 4> windowCoordinates{};
};

inline constexpr int kSorMarkerCount = 5;

struct SorKeyEvent {
    uint16_t number = 0;
    uint32_t propagationTime = 0; // 100 ps, one way
    int16_t attenuation = 0;      // 0.001 dB/km of the lead-in fibre
    int16_t loss = 0;             // 0.001 dB
    int32_t reflectance = 0;      // 0.001 dB
    std::string code;             // 6 bytes fixed
    std::string technique;        // 2 bytes fixed
    std::array<uint32_t, kSorMarkerCount> markers{};
    std::string comment;
};

struct SorKeyEvents {
    std::string id;
    int16_t eventCount = 0;
    std::vector<SorKeyEvent> events;
    int32_t endToEndLoss = 0;
    std::array<int32_t, 2> endToEndMarkers{};
    uint16_t returnLoss = 0;
    std::array<int32_t, 2> returnLossMarkers{};
};

struct SorLandmark {
    uint16_t number = 0;
    std::string code; // 2 bytes fixed
    uint32_t location = 0;
    uint16_t relatedEvent = 0;
    std::array<uint8_t, 8> gps{};
    uint16_t fibreCorrection = 0;
    uint32_t sheathEntering = 0;
    uint32_t sheathLeaving = 0;
    std::string sheathUnits; // 2 bytes fixed
    uint16_t modeFieldDiameter = 0;
    std::string comment;
};

struct SorLnkParams {
    std::string id;
    int16_t landmarkCount = 0;
    std::vector<SorLandmark> landmarks;
};

struct SorScaleFactor {
    uint32_t pointCount = 0;
    uint16_t scale = 1000;
    std::vector<uint16_t> points;
};

struct SorDataPts {
    std::string id;
    uint32_t pointCount = 0;
    int16_t scaleFactorCount = 0;
    std::vector<SorScaleFactor> scaleFactors;
};

inline constexpr int kProprietaryReservedWords = 20;

struct SorProprietary {
    std::string id;
    std::vector<uint8_t> raw; // a foreign supplier's block after its id
    uint16_t measureMode = 2;
    uint16_t readoutMode = 0;
    uint16_t testOption = 0;
    uint32_t accumulationCount = 1;
    uint16_t attenuationIndex = 0;
    uint16_t markerA = 0; // sample indexes
    uint16_t markerB = 0;
    std::array<uint32_t, kProprietaryReservedWords> reserved{};
};

struct SorCksum {
    std::string id;
    uint16_t checksum = 0;
};

class SorRecord {
public:
    SorRecord();
    virtual ~SorRecord();
    SorRecord(const SorRecord&) = default;
    SorRecord& operator=(const SorRecord&) = default;
    SorRecord(SorRecord&&) noexcept = default;
    SorRecord& operator=(SorRecord&&) noexcept = default;

    int SetDefaults();
    int FreeArrays();
    int AllocKeyEvents();
    int SetDataPoints(std::span<const uint16_t> samples);
    void SelectBlocksForSave(int eventCount);
    int CountBlocks() const;
    int ComputeBlockSizes();
    uint64_t BlockOffset(int entryIndex) const;
    int FindBlock(std::string_view name) const;
    bool HasKeyEvents() const;
    int IsOwnSupplier() const;
    void MarkBlockPresent(std::string_view name);

    // Writer: 0, or -1 when the file cannot be created or written completely. The in-memory
    // form also returns -1 when the block sizes do not match the contents.
    int Write(const std::string& path);
    int WriteToBytes(std::vector<uint8_t>& out);

    // Readers: 0, or -1 when the file cannot be opened or is not a readable trace file. The
    // record changes only when the whole read succeeded.
    int Read(const std::string& path);
    int ReadHeaderQuick(const std::string& path);
    int ReadFromBytes(std::span<const uint8_t> bytes);
    int ReadHeaderQuickFromBytes(std::span<const uint8_t> bytes);

    static uint32_t NarrowLength(std::string_view text);

    SorMap map;
    uint8_t mapPresent = 1;
    SorGenParams genParams;
    SorSupParams supParams;
    SorFxdParams fxdParams;
    SorKeyEvents keyEvents;
    SorLnkParams lnkParams;
    SorDataPts dataPts;
    SorProprietary proprietary;
    SorCksum cksum;
    std::array<uint8_t, kSorBlockCount> present{};
    std::array<uint32_t, kSorBlockCount> blockSize{};
    int32_t ownSupplier = 1;

private:
    uint32_t ComputeBlockSize(int block) const;
    uint32_t ComputeMapSize() const;

    void WriteMap(SorByteWriter& out) const;
    void WriteGenParams(SorByteWriter& out) const;
    void WriteSupParams(SorByteWriter& out) const;
    void WriteFxdParams(SorByteWriter& out) const;
    void WriteKeyEvents(SorByteWriter& out) const;
    void WriteLnkParams(SorByteWriter& out) const;
    void WriteDataPts(SorByteWriter& out) const;
    void WriteProprietary(SorByteWriter& out) const;
    void WriteCksum(SorByteWriter& out) const;
    void WriteBlock(int block, SorByteWriter& out) const;

    bool ReadMap(SorByteReader& in);
    bool ReadGenParams(SorByteReader& in);
    bool ReadSupParams(SorByteReader& in);
    bool ReadFxdParams(SorByteReader& in);
    bool ReadKeyEvents(SorByteReader& in);
    bool ReadLnkParams(SorByteReader& in);
    bool ReadDataPts(SorByteReader& in);
    bool ReadProprietary(SorByteReader& in, uint32_t size);
    bool ReadCksum(SorByteReader& in);
    bool ReadBlock(int block, SorByteReader& in, uint32_t size);
};
