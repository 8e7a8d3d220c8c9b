/*
 * Checks the trace file reader on bytes in memory. Files come from two sources: records saved by
 * the program's own writer, and foreign files assembled from fixture blocks. Some tests compare
 * the fields that were read, while others spoil, shorten or rearrange a good file and expect -1.
 * Offsets into a file are worked out from the fixture layout, so changes to the blocks' leading
 * fields or order must be matched here.
 */
#include "SorFixtures.h"
#include "files/SorBytes.h"
#include "files/SorRecord.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Works on a copy, so the caller's record stays as it was for later comparison. The check is an
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8_t> Written(SorRecord record) {
    std::vector<uint8_t> file;
    EXPECT_EQ(record.WriteToBytes(file), 0);
    return file;
}

// The checked access makes a wrong offset throw and fail the test instead of writing outside the
// file.
void PutLe16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    PutLe16(b, at, static_cast<uint16_t>(v));
    PutLe16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

TEST(SorReaderTest, SavedFileReadsBackFieldForField) {
    SorRecord saved = SavedStyleRecord(3);
    saved.genParams.fibreId = "主干 7";
    saved.genParams.comment = "after repair";
    saved.genParams.userOffset = -42;
    saved.fxdParams.averages = 3000;
    saved.fxdParams.reflectanceThreshold = 60000;
    saved.keyEvents.events[1].reflectance = 45123;
    saved.keyEvents.events[1].attenuation = 190;
    saved.keyEvents.endToEndLoss = 4321;
    saved.keyEvents.endToEndMarkers = {0, 2000};
    saved.proprietary.markerB = 16383;
    // The new texts are longer than those the fixture measured, so the block sizes and the map
    // size have to be computed again before writing.
    saved.ComputeBlockSizes();
    const std::vector<uint8_t> file = Written(saved);

    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(file), 0);
    // Counts the map as a block too, as the foreign files do.
    EXPECT_EQ(r.map.blockCount, 8);
    EXPECT_EQ(r.map.mapSize, saved.map.mapSize);
    EXPECT_EQ(r.blockSize, saved.blockSize);
    EXPECT_EQ(r.present, saved.present);
    EXPECT_EQ(r.genParams.languageCode, "CH");
    EXPECT_EQ(r.genParams.cableId, "C1");
    EXPECT_EQ(r.genParams.fibreId, "主干 7");
    EXPECT_EQ(r.genParams.comment, "after repair");
    EXPECT_EQ(r.genParams.userOffset, -42);
    EXPECT_EQ(r.genParams.currentDataFlag, "BC");
    EXPECT_EQ(r.supParams.supplierName, "TALMIR");
    EXPECT_EQ(r.supParams.mainframeSerial, "       ");
    EXPECT_EQ(r.ownSupplier, 1);
    EXPECT_EQ(r.fxdParams.timeStamp, 0x01020304u);
    EXPECT_EQ(r.fxdParams.actualWavelength, 15500);
    EXPECT_EQ(r.fxdParams.pulseWidths, std::vector<uint16_t>{1000});
    EXPECT_EQ(r.fxdParams.dataSpacing, std::vector<uint32_t>{97929});
    EXPECT_EQ(r.fxdParams.averages, 3000u);
    EXPECT_EQ(r.fxdParams.reflectanceThreshold, 60000);
    EXPECT_EQ(r.fxdParams.traceType, "ST");
    ASSERT_EQ(r.keyEvents.events.size(), 3u);
    EXPECT_EQ(r.keyEvents.eventCount, 3);
    EXPECT_EQ(r.keyEvents.events[1].propagationTime, 1000u);
    EXPECT_EQ(r.keyEvents.events[1].reflectance, 45123);
    EXPECT_EQ(r.keyEvents.events[1].attenuation, 190);
    EXPECT_EQ(r.keyEvents.events[1].loss, -5);
    EXPECT_EQ(r.keyEvents.events[2].code, "1E9999");
    EXPECT_EQ(r.keyEvents.events[2].technique, "LS");
    EXPECT_EQ(r.keyEvents.endToEndLoss, 4321);
    EXPECT_EQ(r.keyEvents.endToEndMarkers[1], 2000);
    ASSERT_EQ(r.dataPts.scaleFactors.size(), 1u);
    EXPECT_EQ(r.dataPts.scaleFactors[0].points, saved.dataPts.scaleFactors[0].points);
    EXPECT_EQ(r.proprietary.accumulationCount, 6400u);
    EXPECT_EQ(r.proprietary.markerB, 16383);
    // The checksum fills the last two bytes of the file and covers everything before them, so
    // those two are left out of the sum.
    EXPECT_EQ(r.cksum.checksum, Crc16CcittFalse({file.data(), file.size() - 2}));
    EXPECT_TRUE(r.HasKeyEvents());
}

TEST(SorReaderTest, ForeignFileIsReadByBlockName) {
    const std::vector<uint8_t> file = BuildSorFile(ForeignFileBlocks());
    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(file), 0);
    EXPECT_EQ(r.supParams.supplierName, "Northwind Optics");
    EXPECT_EQ(r.ownSupplier, 0);
    EXPECT_EQ(r.genParams.languageCode, "EN");
    EXPECT_EQ(r.genParams.operatorName, "J. Tester");
    EXPECT_EQ(r.fxdParams.actualWavelength, 1550);
    EXPECT_EQ(r.fxdParams.distanceUnits, "mt");
    EXPECT_EQ(r.fxdParams.groupIndex, 146850u);
    ASSERT_EQ(r.keyEvents.events.size(), 3u);
    EXPECT_EQ(r.keyEvents.events[0].propagationTime, 0u);
    EXPECT_EQ(r.keyEvents.events[0].code, "1F9999");
    EXPECT_EQ(r.keyEvents.returnLoss, 32000);
    ASSERT_EQ(r.dataPts.scaleFactors.size(), 1u);
    EXPECT_EQ(r.dataPts.scaleFactors[0].points.size(), 8000u);
    // The fixture's samples start at 10000 and rise by one, so the last of 8000 is 10000 + 7999.
    EXPECT_EQ(r.dataPts.scaleFactors[0].points[7999], 17999);
    EXPECT_EQ(r.present[kProprietaryBlock], 0);
    EXPECT_EQ(r.present[kLnkParamsBlock], 0);
    // Positions leave out the map: GenParams is 0, SupParams 1 and this unknown block 2. The
    // fields of FxdParams above read correctly although it lies behind that block.
    EXPECT_EQ(r.FindBlock("NwoSettings"), 2);
    EXPECT_EQ(r.cksum.checksum, 0x1234); // not checked
}

TEST(SorReaderTest, ForeignProprietaryBlockIsKeptRawAndWrittenBackUnchanged) {
    std::vector<FixtureBlock> blocks = ForeignFileBlocks();
    FixtureBytes spcl;
    spcl.Text("SpclProprietary").Raw("\x01\x02\x03vendor bytes");
    // Goes in front of Cksum, which stays the last block.
    blocks.insert(blocks.end() - 1, {"SpclProprietary", spcl.bytes});
    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(BuildSorFile(blocks)), 0);
    // The raw bytes start after the block's id text.
    EXPECT_EQ(std::string(r.proprietary.raw.begin(), r.proprietary.raw.end()),
              "\x01\x02\x03vendor bytes");

    r.ComputeBlockSizes();
    // The computed size has to count the id text again: 16 bytes with its zero byte plus 15 raw
    // bytes make 31.
    EXPECT_EQ(r.blockSize[kProprietaryBlock], spcl.bytes.size());
}

TEST(SorReaderTest, QuickReadFindsFixedParametersByName) {
    ForeignFileOptions options;
    options.actualWavelength = 13100;
    const std::vector<uint8_t> file = BuildSorFile(ForeignFileBlocks(options));
    SorRecord r;
    ASSERT_EQ(r.ReadHeaderQuickFromBytes(file), 0);
    EXPECT_EQ(r.fxdParams.actualWavelength, 13100);
    EXPECT_EQ(r.fxdParams.timeStamp, 1700000000u);
    EXPECT_EQ(r.fxdParams.pulseWidths, std::vector<uint16_t>{100});

    std::vector<FixtureBlock> noFxd = ForeignFileBlocks();
    // Position 3 is FxdParams in the fixture's block order.
    noFxd.erase(noFxd.begin() + 3);
    EXPECT_EQ(r.ReadHeaderQuickFromBytes(BuildSorFile(noFxd)), -1);
    // The value from the first read is still there, so a failed quick read leaves the fixed
    // parameters alone.
    EXPECT_EQ(r.fxdParams.actualWavelength, 13100);
}

TEST(SorReaderTest, RequiredBlocksMustBeListed) {
    for (const char* missing : {"GenParams", "SupParams", "FxdParams", "Cksum"}) {
        std::vector<FixtureBlock> blocks = ForeignFileBlocks();
        std::erase_if(blocks, [&](const FixtureBlock& b) { return b.name == missing; });
        SorRecord r;
        EXPECT_EQ(r.ReadFromBytes(BuildSorFile(blocks)), -1) << missing;
    }
    // Names are exact.
    std::vector<FixtureBlock> blocks = ForeignFileBlocks();
    // Only the name in the map changes, while the body still begins with "Cksum". The refusal
    // shows that the map's name decides.
    blocks.back().name = "CkSum";
    SorRecord r;
    EXPECT_EQ(r.ReadFromBytes(BuildSorFile(blocks)), -1);
}

TEST(SorReaderTest, MapOfMoreThanTwentyBlocksIsReadAsTwenty) {
    auto withPadding = [](bool cksumLast) {
        std::vector<FixtureBlock> blocks = {ForeignGenParams(), ForeignSupParams(),
                                            ForeignFxdParams({})};
        if (!cksumLast) {
            blocks.push_back(ForeignCksum());
        }
        // Filler blocks bring the list to 24 in both variants, and only the place of Cksum
        // differs: fourth, or last behind all the fillers.
        for (int i = 0; blocks.size() < (cksumLast ? 23u : 24u); ++i) {
            FixtureBytes pad;
            pad.Text("Pad" + std::to_string(i)).Zeros(3);
            blocks.push_back({"Pad" + std::to_string(i), pad.bytes});
        }
        if (cksumLast) {
            blocks.push_back(ForeignCksum());
        }
        return BuildSorFile(blocks); // 24 blocks after the map, 25 in all
    };
    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(withPadding(false)), 0);
    EXPECT_EQ(r.map.blockCount, 20);
    // Twenty blocks with the map leave 19 entries, 0 to 18. Four real blocks come first, so entry
    // 18 is filler 14.
    EXPECT_EQ(r.map.entries[18].name, "Pad14");
    // The bodies start behind all 24 entries of the map, also those that are not kept, so a right
    // value here shows that the reader skipped the whole map.
    EXPECT_EQ(r.cksum.checksum, 0x1234);
    // Cksum is now entry 23, beyond the ones kept, so the file counts as one without a required
    // block.
    EXPECT_EQ(r.ReadFromBytes(withPadding(true)), -1);
}

TEST(SorReaderTest, TextsThatAreNotUtf8AreTakenAsGbk) {
    std::vector<FixtureBlock> blocks = ForeignFileBlocks();
    FixtureBytes gen;
    // The first byte, 0xB9, cannot start a UTF-8 character, which makes the text invalid as UTF-8.
    // The zero byte is added as a string of explicit length because a plain "\0" literal would
    // convert to an empty view.
    gen.Text("GenParams").Fixed("CH", 2).Raw("\xB9\xE2\xCF\xCB").Raw(std::string(1, '\0'));
    gen.Text("F").U16(652).U16(1550).Text("").Text("").Text("").Fixed("BC", 2).I32(0).I32(0);
    gen.Text("").Text("");
    blocks[0].body = gen.bytes;
    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(BuildSorFile(blocks)), 0);
    EXPECT_EQ(r.genParams.cableId, "光纤");
    EXPECT_EQ(r.genParams.fibreId, "F");
}

TEST(SorReaderTest, LongTextIsCutAndTheFieldsAfterItStayInPlace) {
    std::vector<FixtureBlock> blocks = ForeignFileBlocks();
    FixtureBytes gen;
    std::string longText(1500, 'x');
    // The character takes up bytes 1022 to 1024 and the cut falls among them, so 1022 letters
    // remain.
    longText.replace(1022, 3, "光"); // a character across the cut is left out whole
    gen.Text("GenParams").Fixed("EN", 2).Text(longText).Text("after").U16(655).U16(1310);
    gen.Text("").Text("").Text("").Fixed("RC", 2).I32(7).I32(8).Text("").Text("");
    blocks[0].body = gen.bytes;
    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(BuildSorFile(blocks)), 0);
    EXPECT_EQ(r.genParams.cableId, std::string(1022, 'x'));
    // Right only if the reader moved past all 1500 bytes and the zero byte, not just past the part
    // it kept.
    EXPECT_EQ(r.genParams.fibreId, "after");
    EXPECT_EQ(r.genParams.fibreType, 655);
    EXPECT_EQ(r.genParams.currentDataFlag, "RC");
    EXPECT_EQ(r.genParams.userOffsetDistance, 8);
}

// Each malformed file must be refused and leave the record as it was.
struct MalformedCase {
    const char* name;
    // Changes a copy of the good file in place. It may also shorten it.
    std::function<void(std::vector<uint8_t>&)> spoil;
};

TEST(SorReaderTest, MalformedFilesAreRefusedWithoutTouchingTheRecord) {
    // Kept as a list as well as in built form, because the offsets below are looked up in the same
    // blocks that make up the good file.
    const std::vector<FixtureBlock> blocks = [] {
        std::vector<FixtureBlock> b = ForeignFileBlocks();
        FixtureBytes lnk;
        lnk.Text("LnkParams").I16(1).U16(1).Fixed("MH", 2).U32(5).U16(1).Zeros(8).U16(0);
        lnk.U32(0).U32(0).Fixed("mt", 2).U16(0).Text("");
        // The standard foreign file has no LnkParams block, so one is added to give the landmark
        // count something to spoil.
        b.insert(b.end() - 1, {"LnkParams", lnk.bytes});
        return b;
    }();
    const std::vector<uint8_t> good = BuildSorFile(blocks);
    auto at = [&](const char* block) { return FixtureBlockOffset(blocks, block); };
    // The count follows "Map" with its zero byte, the version and the map size: 4 + 2 + 4 = 10.
    const size_t mapCountAt = 10;
    // Behind the 12-byte head of the map come the first entry's name, 10 bytes with its zero byte,
    // and its 2-byte version.
    const size_t firstSizeAt = 12 + 10 + 2;
    // Ahead of the pulse count lie the id text, the 4-byte time stamp, the units, the wavelength
    // and two 4-byte offsets.
    const size_t pulsesAt = at("FxdParams") + 10 + 4 + 2 + 2 + 8;
    const size_t eventsAt = at("KeyEvents") + 10;
    const size_t landmarksAt = at("LnkParams") + 10;
    const size_t scaleCountAt = at("DataPts") + 8 + 4;
    const size_t scalePointsAt = scaleCountAt + 2;

    const std::vector<MalformedCase> cases = {
        {"block count 0", [&](auto& f) { PutLe16(f, mapCountAt, 0); }},
        {"block count past the map",
         [&](auto& f) {
             // The map lists nine blocks with itself, so a count of 20 sends the reader on into
             // block bodies. The file is cut to 200 bytes, 64 behind the 136-byte map.
             PutLe16(f, mapCountAt, 20);
             f.resize(200);
         }},
        {"block size overflows", [&](auto& f) { PutLe32(f, firstSizeAt, 0xFFFFFFFF); }},
        {"map size past the end", [&](auto& f) { PutLe32(f, 6, 0xFFFFFF00); }},
        {"pulse count beyond the bytes", [&](auto& f) { PutLe16(f, pulsesAt, 0xFFFF); }},
        {"event count beyond the bytes", [&](auto& f) { PutLe16(f, eventsAt, 0x7FFF); }},
        {"landmark count beyond the bytes", [&](auto& f) { PutLe16(f, landmarksAt, 30000); }},
        {"scale factors beyond the bytes", [&](auto& f) { PutLe16(f, scaleCountAt, 0x7FFF); }},
        {"points beyond the bytes", [&](auto& f) { PutLe32(f, scalePointsAt, 0x7FFFFFFF); }},
        {"points one past the end", [&](auto& f) { PutLe32(f, scalePointsAt, 8000 + 100); }},
    };
    for (const MalformedCase& c : cases) {
        std::vector<uint8_t> file = good;
        c.spoil(file);
        // The record starts out different from the file, with cable ID "C1" against "C-17", two
        // events against three and 16384 points against 8000, so a partly applied read would show.
        SorRecord r = SavedStyleRecord(2);
        const SorRecord before = r;
        EXPECT_EQ(r.ReadFromBytes(file), -1) << c.name;
        EXPECT_EQ(r.genParams.cableId, before.genParams.cableId) << c.name;
        EXPECT_EQ(r.keyEvents.events.size(), 2u) << c.name;
        EXPECT_EQ(r.dataPts.scaleFactors[0].points, before.dataPts.scaleFactors[0].points)
            << c.name;
    }
}

TEST(SorReaderTest, ForeignProprietarySizePastTheEndIsRefused) {
    std::vector<FixtureBlock> blocks = ForeignFileBlocks();
    FixtureBytes spcl;
    spcl.Text("SpclProprietary").Raw("abc");
    blocks.push_back({"SpclProprietary", spcl.bytes}); // last: its size is the file's end
    std::vector<uint8_t> file = BuildSorFile(blocks);
    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(file), 0);
    // The map still gives the full size, so the last block now reaches one byte past the end.
    file.pop_back();
    EXPECT_EQ(r.ReadFromBytes(file), -1);
}

TEST(SorReaderTest, EveryTruncationIsRefused) {
    ForeignFileOptions small;
    // Few points keep the file short, since it is read once for every possible length.
    small.points = 64;
    const std::vector<uint8_t> foreign = BuildSorFile(ForeignFileBlocks(small));
    const std::vector<uint8_t> own = Written(SavedStyleRecord(2));
    for (const std::vector<uint8_t>* file : {&foreign, &own}) {
        SorRecord r;
        ASSERT_EQ(r.ReadFromBytes(*file), 0);
        // Byte by byte through the small file; at every block boundary through our own.
        const size_t step = file == &foreign ? 1 : 0;
        std::vector<size_t> cuts;
        if (step == 1) {
            for (size_t n = 0; n < file->size(); ++n) {
                cuts.push_back(n);
            }
        } else {
            // Our own file holds 16384 two-byte samples, too many to try each length. The cuts
            // fall on each offset and one byte behind it, taken from the record just read from
            // this file.
            for (int b = 0; b <= kSorBlockCount; ++b) {
                cuts.push_back(static_cast<size_t>(r.BlockOffset(b)));
                cuts.push_back(static_cast<size_t>(r.BlockOffset(b)) + 1);
            }
            cuts.push_back(file->size() - 1);
        }
        for (size_t n : cuts) {
            // A block offset can reach the end of the file, where nothing would be cut off and the
            // read would rightly succeed.
            if (n >= file->size()) {
                continue;
            }
            // A fresh record for each length, so no cut depends on what an earlier read left
            // behind.
            SorRecord cut;
            EXPECT_EQ(cut.ReadFromBytes({file->data(), n}), -1) << "cut at " << n;
        }
    }
}

} // namespace
