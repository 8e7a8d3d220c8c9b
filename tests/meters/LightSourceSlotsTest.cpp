/*
 * Checks how a module's wavelength codes map onto the four light-source slots, in both directions:
 * from a slot to its channel code, and from a clicked picture's code to its slot. The layout test
 * covers the same slots as they are shown, fitted or not. These tests pass the model and its codes
 * as arguments, while the loss-test wavelength rules read the global module wavelengths, which the
 * fixture saves and restores around each test.
 */
#include "meters/LightSourceSlots.h"

#include "meters/LossTestRules.h"
#include "settings/TestParameters.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Kind = SourceSlotLayout::Kind;

TEST(SourceSlots, ChannelCodeOfEachSlotByModule) {
    struct Case {
        const char* name;
        uint16_t model;
        std::vector<uint16_t> codes;
        std::array<uint16_t, 4> channel;
    };
    // The codes are in module order, the channels in slot order. A two-wavelength module leaves a
    // gap: {1, 6} puts 6 in slot 2, not slot 1. The mixed model fills the slots straight from its
    // list.
    const Case cases[] = {
        {"1310/1550", 2001, {1, 6}, {1, 0, 6, 0}},
        {"1310/1550/1625", 3001, {1, 6, 8}, {1, 0, 6, 8}},
        {"1310/1490/1550/1650", 4001, {1, 5, 6, 9}, {1, 5, 6, 9}},
        {"850/1300", 2111, {10, 11}, {10, 0, 11, 0}},
        {"mixed: module order", kModelMixedSources, {10, 11, 1, 6}, {10, 11, 1, 6}},
        {"mixed with fewer codes", kModelMixedSources, {10, 11}, {10, 11, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int slot = 0; slot < kSourceSlotCount; ++slot) {
            EXPECT_EQ(SourceChannelCode(c.model, c.codes, slot), c.channel[slot])
                << c.name << " slot " << slot;
        }
        // One past the last slot and -1 must both give the no-source code instead of indexing
        // outside the four slots.
        EXPECT_EQ(SourceChannelCode(c.model, c.codes, 4), kNoSourceCode) << c.name;
        EXPECT_EQ(SourceChannelCode(c.model, c.codes, -1), kNoSourceCode) << c.name;
    }
}

TEST(SourceSlots, PictureClicksPickTheSlot) {
    // Entry i of the array is the slot expected for codes[i]. On model 2001 several codes share a
    // slot, such as 8 and 9 in slot 3, while the mixed model answers -1 for 5, 8 and 9.
    const std::pair<uint16_t, std::array<int, 7>> cases[] = {
        // codes 1, 5, 6, 8, 9, 10, 11
        {2001, {0, 1, 2, 3, 3, 0, 2}},
        {kModelMixedSources, {2, -1, 3, -1, -1, 0, 1}},
    };
    const uint16_t codes[] = {1, 5, 6, 8, 9, 10, 11};
    for (const auto& [model, slots] : cases) {
        for (size_t i = 0; i < std::size(codes); ++i) {
            EXPECT_EQ(SourceSlotOfPicture(model, codes[i]), slots[i]) << model << " " << codes[i];
        }
        EXPECT_EQ(SourceSlotOfPicture(model, 3), -1);
    }
}

TEST(SourceSlots, LayoutFillsTheSlotsOfTheModule) {
    auto single = SourceSlotLayouts(2001, std::vector<uint16_t>{1, 6});
    EXPECT_EQ(single[0].kind, Kind::Pair);
    EXPECT_EQ(single[0].code, 1);
    EXPECT_EQ(single[1].kind, Kind::NotFitted);
    EXPECT_FALSE(single[1].multimode);
    EXPECT_EQ(single[2].code, 6);
    EXPECT_EQ(single[3].kind, Kind::NotFitted);

    // With only code 11 the pair still goes to slot 2. Slot 0 is marked as not fitted, while slots
    // 1 and 3 are empty, a separate kind.
    auto multimode = SourceSlotLayouts(1112, std::vector<uint16_t>{11});
    EXPECT_EQ(multimode[0].kind, Kind::NotFitted);
    EXPECT_TRUE(multimode[0].multimode);
    EXPECT_EQ(multimode[1].kind, Kind::Empty);
    EXPECT_EQ(multimode[2].kind, Kind::Pair);
    EXPECT_EQ(multimode[2].code, 11);
    EXPECT_EQ(multimode[3].kind, Kind::Empty);

    auto mixed = SourceSlotLayouts(kModelMixedSources, std::vector<uint16_t>{10, 11, 1, 6});
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(mixed[slot].kind, Kind::Pair) << slot;
    }
    EXPECT_EQ(mixed[1].code, 11);
}

// The wavelength rules read process-wide globals, so each test gets them back as they were and
// cannot affect the tests that run after it.
class LossTestRules : public testing::Test {
protected:
    void SetUp() override {
        saved_ = ModuleWavelengths;
        savedCount_ = ModuleWavelengthCount;
    }
    void TearDown() override {
        ModuleWavelengths = saved_;
        ModuleWavelengthCount = savedCount_;
    }
    std::array<uint16_t, 4> saved_{};
    uint16_t savedCount_ = 0;
};

TEST_F(LossTestRules, MeterWavelengthFollowsTheSource) {
    // Rows index this array. Row 1 holds code 8, 1625 nm, which is meter index 5. Row 2 has no
    // meter wavelength and row 4 is past the count, and both fall back to index 2.
    ModuleWavelengths = {1, 8, 3, 10}; // 1310, 1625, 1383, 850
    ModuleWavelengthCount = 4;
    EXPECT_EQ(OpmIndexForWavelength(0), 2);
    EXPECT_EQ(OpmIndexForWavelength(1), 5);
    EXPECT_EQ(OpmIndexForWavelength(2), 2) << "1383 nm is no meter wavelength";
    EXPECT_EQ(OpmIndexForWavelength(3), 0);
    EXPECT_EQ(OpmIndexForWavelength(4), 2) << "past the module";
    EXPECT_STREQ(FibreTypeOfRow(3), "MMF");
    EXPECT_STREQ(FibreTypeOfRow(0), "SMF");
    EXPECT_EQ(SourceRowNm(1), 1625);
}

TEST_F(LossTestRules, Texts) {
    // The second argument picks the unit: 0 for dBm, 1 for mW. A value that is not negative gets a
    // leading space where the minus sign would stand.
    EXPECT_EQ(LossTestPowerText(-9.0, 0), "-9.00 dBm");
    EXPECT_EQ(LossTestPowerText(0.0, 1), " 1.00 mW");
    // The loss is the first level minus the second: -9.0 - (-5.5) = -3.5.
    EXPECT_EQ(LossTestLossText(-9.0, -5.5), "-3.50 dB");
    EXPECT_EQ(LossTestLossText(-5.5, -5.5), " 0.00 dB");
    // Unlike the other texts here, the dBm form has no leading space at zero.
    EXPECT_EQ(LossTestUnitText(0.0, 0), "0.00 dBm");
    EXPECT_EQ(LossTestUnitText(0.0, 1), " 1.00 mW") << "before any reading: 0 dBm is 1 mW";
    EXPECT_EQ(LossTestUnitText(-100.0, 0), "**.** dBm");
    EXPECT_EQ(LossTestReferenceLossText(0.0), " 0.00 dB");
    EXPECT_EQ(LossTestReferenceLossText(-12.5), "-12.5 dB");
}

} // namespace
