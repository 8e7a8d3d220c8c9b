/*
 * Pins down how SorRecord counts, sizes, finds and fills its blocks in memory, with no file
 * written. Records are either default-built, with sizes still zero, or come from SavedStyleRecord
 * with sizes computed. The map counts itself in blockCount and CountBlocks but has no slot in
 * blockSize; BlockOffset adds the sizes of the earlier blocks to the map size.
 */
#include "files/SorRecord.h"

#include "SorFixtures.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(SorRecordTest, DefaultsListNineBlocksOfWhichFiveArePresent) {
    SorRecord r;
    EXPECT_EQ(r.map.blockCount, 9);
    EXPECT_EQ(r.CountBlocks(), 5);
    for (int b = 0; b < kSorBlockCount; ++b) {
        EXPECT_EQ(r.map.entries[static_cast<size_t>(b)].name,
                  kSorBlockNames[static_cast<size_t>(b)]);
        EXPECT_EQ(r.blockSize[static_cast<size_t>(b)], 0u);
    }
    EXPECT_EQ(r.map.mapSize, 0u);
    EXPECT_EQ(r.supParams.supplierName, "TALMIR");
    EXPECT_EQ(r.fxdParams.actualWavelength, 13100);
    EXPECT_EQ(r.fxdParams.groupIndex, 146800u);
    EXPECT_EQ(r.proprietary.accumulationCount, 1u);
}

TEST(SorRecordTest, BlockSizesOfOneSavedTrace) {
    const SorRecord r = SavedStyleRecord(0);
    EXPECT_EQ(r.CountBlocks(), 7);
    EXPECT_EQ(r.map.blockCount, 7);
    // Twelve bytes of map header, then name, terminator and six bytes per listed block: 12 + 3 *
    // 16 + 14 + 22 + 12 = 108.
    EXPECT_EQ(r.map.mapSize, 108u);
    EXPECT_EQ(r.blockSize[kGenParamsBlock], 10u + 3 + 6 + 16); // id, "C1", six empty texts, fixed
    EXPECT_EQ(r.blockSize[kFxdParamsBlock], 92u);
    // A 20-byte block header and 16384 samples of two bytes: 20 + 32768.
    EXPECT_EQ(r.blockSize[kDataPtsBlock], 32788u);
    EXPECT_EQ(r.blockSize[kProprietaryBlock], 112u);
    EXPECT_EQ(r.blockSize[kCksumBlock], 8u);
    EXPECT_EQ(r.blockSize[kKeyEventsBlock], 0u);
    EXPECT_EQ(r.BlockOffset(0), 108u);
    EXPECT_EQ(r.BlockOffset(3), 108u + r.blockSize[0] + r.blockSize[1] + r.blockSize[2]);
}

TEST(SorRecordTest, KeyEventsAddToTheMapAndCarryTheirRecords) {
    const SorRecord r = SavedStyleRecord(3);
    EXPECT_EQ(r.CountBlocks(), 8);
    // The extra map entry takes ten bytes of name and six of fields: 108 + 16.
    EXPECT_EQ(r.map.mapSize, 124u);
    EXPECT_EQ(r.blockSize[kKeyEventsBlock], 10u + 2 + 3 * (1 + 42) + 22);
}

TEST(SorRecordTest, OnlyTheExactSupplierNameGetsTheProprietaryBlock) {
    struct Case {
        const char* supplier;
        int proprietary;
    };
    for (const Case& c : {Case{"TALMIR", 1}, Case{"talmir", 0}, Case{"TALMIR ", 0}, Case{"", 0}}) {
        const SorRecord r = SavedStyleRecord(0, c.supplier);
        EXPECT_EQ(r.present[kProprietaryBlock], c.proprietary) << c.supplier;
        EXPECT_EQ(r.map.mapSize, c.proprietary ? 108u : 86u) << c.supplier;
    }
}

TEST(SorRecordTest, FindBlockLooksOnlyAtTheListedEntries) {
    SorRecord r;
    // The count includes the map, so 3 leaves two entries to search; later names are still stored
    // but must not be found.
    r.map.blockCount = 3; // map, GenParams, SupParams
    EXPECT_EQ(r.FindBlock("SupParams"), 1);
    EXPECT_EQ(r.FindBlock("FxdParams"), -1);
    EXPECT_EQ(r.FindBlock("supparams"), -1);
    r.map.blockCount = 0;
    EXPECT_EQ(r.FindBlock("GenParams"), -1);
}

TEST(SorRecordTest, DataPointsAreStoredBelowFullScale) {
    SorRecord r;
    const std::vector<uint16_t> samples = {0, 65535, 1234};
    r.SetDataPoints(samples);
    ASSERT_EQ(r.dataPts.scaleFactors.size(), 1u);
    EXPECT_EQ(r.dataPts.pointCount, 3u);
    EXPECT_EQ(r.dataPts.scaleFactors[0].scale, 1000);
    // Each sample is stored as 65535 minus its value, so 1234 becomes 64301.
    EXPECT_EQ(r.dataPts.scaleFactors[0].points, (std::vector<uint16_t>{65535, 0, 64301}));
    // A second call must replace the scale factor, not append another.
    r.SetDataPoints(samples);
    EXPECT_EQ(r.dataPts.scaleFactors.size(), 1u);
}

TEST(SorRecordTest, NarrowLengthCountsUtf8BytesUpToTheFirstZero) {
    EXPECT_EQ(SorRecord::NarrowLength(""), 1u);
    EXPECT_EQ(SorRecord::NarrowLength("Map"), 4u);
    EXPECT_EQ(SorRecord::NarrowLength("光纤"), 7u);
    EXPECT_EQ(SorRecord::NarrowLength(std::string_view("ab\0cd", 5)), 3u);
}

} // namespace
