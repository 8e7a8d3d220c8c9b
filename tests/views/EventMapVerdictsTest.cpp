/*
 * Builds small event tables and synthetic traces, runs them through ClassifyEvents and checks the
 * category and verdict given to the events. FillSlot writes the events, JudgeFirst covers a single
 * event, and BendFixture judges slot 1 against slot 0 as its reference. SteppedTrace supplies the
 * samples for the fibre end checks. The other tests call helpers directly, for light level,
 * resolution, counting and criteria. Tables and traces are made afresh in the tests, but the
 * criteria test changes the global TestParameters and has to put it back.
 */
#include "views/EventMapVerdicts.h"

#include "settings/TestParameters.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// In order: the splice, connector, bend and splitter thresholds in dB. The expected verdicts below
// depend on these numbers. For example, a splice passes at 0.2 and fails at 0.21, while a bend
// passes at 1.10 and fails at 2.8.
constexpr PassCriteria kCriteria = {0.2f, 1.0f, 2.0f, 3.0f};

// The defaults let a case give just a type and a loss. The distance matters to the bend tests,
// which match events of two slots by their km.
struct Event {
    EventTypeCode type;
    float loss;
    float reflectance = 0.0f;
    float km = 1.0f;
};

// A slot of the table holding `events` at increasing positions.
void FillSlot(EventTableData& t, int slot, std::initializer_list<Event> events) {
    int i = 0;
    for (const Event& e : events) {
        // Positions run 1000, 2000, 3000 and so on, so the second event sits at sample 2000. The
        // fibre end test chooses its trace to suit that.
        t.EventPosition[slot][i] = static_cast<uint16_t>(1000 + 1000 * i);
        t.EventType[slot][i] = e.type;
        t.EventLoss[slot][i] = e.loss;
        t.EventReflectance[slot][i] = e.reflectance;
        t.EventDistance[slot][i] = e.km;
        ++i;
    }
    // Entries beyond the new count are not cleared, so refilling a slot with fewer events leaves
    // the old ones behind the count.
    t.EventCount[slot] = static_cast<uint16_t>(i);
}

struct Judged {
    int category;
    int verdict;
};

// Judges one event without any samples attached. It needs the second event because the last one in
// a slot is categorised as the fibre end whatever its type, which would hide the rule being
// tested.
Judged JudgeFirst(const Event& e) {
    auto table = std::make_unique<EventTableData>();
    // The event under test, then the fibre end that every trace has last.
    FillSlot(*table, 0, {e, {EventTypeCode::Reflect, 0.0f, -14.0f, 20.0f}});
    SlotToJudge in;
    in.table = table.get();
    in.slot = 0;
    in.criteria = kCriteria;
    MapEventValues categories{};
    MapEventValues verdicts{};
    // The return value is the number of events judged. A failure here is reported without
    // stopping, so the caller's own checks still run.
    EXPECT_EQ(ClassifyEvents(in, categories, verdicts), 2);
    return {categories[0], verdicts[0]};
}

// A trace at `high` up to `drop`, then at `mid` up to `floor`, then alternating between two
// noise levels 600 apart (mean 1300, mean deviation 300).
std::unique_ptr<TraceSlot> SteppedTrace(int drop, uint16_t mid, int floor) {
    auto t = std::make_unique<TraceSlot>();
    for (int i = 0; i < kTracePoints; ++i) {
        if (i < drop) {
            (*t)[i] = 20000;
        } else if (i < floor) {
            (*t)[i] = mid;
        } else {
            (*t)[i] = i % 2 == 0 ? 1000 : 1600;
        }
    }
    return t;
}

} // namespace

TEST(EventMapVerdicts, EachTypeIsJudgedOnItsSideOfEveryThreshold) {
    struct Case {
        const char* name;
        Event event;
        int category;
        int verdict;
    };
    using T = EventTypeCode;
    // The type decides as much as the loss does. At 3.0 dB a Down event becomes a splitter of
    // unknown verdict and needs 6.0 dB to pass, while a Splitter or Reflect event passes at 3.0 dB
    // already. The pairs on either side of a limit, such as 0.2 and 0.21, pin down whether the
    // limit itself is included.
    const Case cases[] = {
        {"loss at the splitter loss is a splitter",
         {T::Down, 3.0f},
         kCategorySplitter,
         kVerdictUnknown},
        {"splitter at twice the splitter loss passes",
         {T::Down, 6.0f},
         kCategorySplitter,
         kVerdictPass},
        {"splice at the splice threshold passes", {T::Down, 0.2f}, kCategorySplice, kVerdictPass},
        {"splice above it fails", {T::Down, 0.21f}, kCategorySplice, kVerdictFail},
        {"gain of exactly -4 dB is unknown", {T::Up, -4.0f}, kCategoryReflective, kVerdictUnknown},
        {"smaller gain passes", {T::Up, -3.9f}, kCategoryReflective, kVerdictPass},
        {"typed splitter below the splitter loss",
         {T::Splitter, 2.9f},
         kCategorySplitter,
         kVerdictUnknown},
        {"typed splitter at it", {T::Splitter, 3.0f}, kCategorySplitter, kVerdictPass},
        {"connector at the connector threshold fails",
         {T::Reflect, 1.0f, -45.0f},
         kCategoryReflective,
         kVerdictFail},
        {"connector below it with a clear reflection passes",
         {T::Reflect, 0.5f, -45.0f},
         kCategoryReflective,
         kVerdictPass},
        {"reflectance -20.9 truncates to 20: unknown",
         {T::Reflect, 0.5f, -20.9f},
         kCategoryReflective,
         kVerdictUnknown},
        {"reflectance -21.0 passes", {T::Reflect, 0.5f, -21.0f}, kCategoryReflective, kVerdictPass},
        {"reflective loss at the splitter loss",
         {T::Reflect, 3.0f, -45.0f},
         kCategorySplitter,
         kVerdictPass},
        {"an unknown type code is a reflection",
         {static_cast<T>(7), 0.5f, -45.0f},
         kCategoryReflective,
         kVerdictPass},
    };
    for (const Case& c : cases) {
        // Adds the case name to failures inside JudgeFirst as well, which would otherwise not tell
        // which case was running.
        SCOPED_TRACE(c.name);
        const Judged j = JudgeFirst(c.event);
        EXPECT_EQ(j.category, c.category);
        EXPECT_EQ(j.verdict, c.verdict);
    }
}

TEST(EventMapVerdicts, TheLastEventIsTheFibreEndWhateverItsType) {
    auto table = std::make_unique<EventTableData>();
    FillSlot(*table, 0, {{EventTypeCode::Reflect, 0.3f, -40.0f}, {EventTypeCode::Up, -1.0f}});
    // With drop equal to floor there is no middle step: the trace falls straight from 20000 to the
    // noise at 2050, 50 samples after the last event at 2000.
    const auto trace = SteppedTrace(2050, 20000, 2050); // the end right at the last event
    SlotToJudge in;
    in.table = table.get();
    in.samples = trace.get();
    in.criteria = kCriteria;
    MapEventValues categories{};
    MapEventValues verdicts{};
    ASSERT_EQ(ClassifyEvents(in, categories, verdicts), 2);
    EXPECT_EQ(categories[1], kCategoryFibreEnd);
    EXPECT_EQ(verdicts[1], kVerdictPass);
    // Now 1950 samples from the end, well outside the tolerance of 500. The category comes from
    // being last and stays, so only the verdict changes.
    table->EventPosition[0][1] = 4000; // far from where the trace ends
    ClassifyEvents(in, categories, verdicts);
    EXPECT_EQ(categories[1], kCategoryFibreEnd);
    EXPECT_EQ(verdicts[1], kVerdictUnknown);
}

// The trace sinks 3.1 dB above its noise at 8000 and into the noise at 12000: near enough to
// the noise for the single-mode thresholds, not for 850 nm's.
TEST(EventMapVerdicts, FibreEndLiesWithin500SamplesOfTheEndTheNoiseGives) {
    const auto trace = SteppedTrace(8000, 3100, 12000);
    struct Case {
        int code;
        int position;
        int atEnd;
    };
    // The tolerance includes its limits: around 8000 the position 8550 still counts, and 8551 does
    // not. At 850 nm the end is found at 12000 instead, so 12050 counts there and 8050 does not.
    const Case cases[] = {
        {kWavelengthCode1550, 8050, 1}, {kWavelengthCode1550, 7550, 1},
        {kWavelengthCode1550, 8550, 1}, {kWavelengthCode1550, 7549, 0},
        {kWavelengthCode1550, 8551, 0}, {kWavelengthCode1550, 12050, 0},
        {kWavelengthCode850, 12050, 1}, {kWavelengthCode850, 11550, 1},
        {kWavelengthCode850, 12551, 0}, {kWavelengthCode850, 8050, 0},
        {kWavelengthCode1300, 8050, 1}, // the multimode 1300 nm keeps the single-mode steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " position " << c.position);
        EXPECT_EQ(CheckFibreEnd(*trace, c.position, c.code), c.atEnd);
    }
}

TEST(EventMapVerdicts, LightIsPresentAbove1500OverTheFirst2000Samples) {
    auto t = std::make_unique<TraceSlot>();
    t->fill(0);
    // A mean of exactly 1500 is not enough, because the comparison is strict. The samples after
    // the first 2000 stay 0 and would pull the mean far down if they were included.
    std::fill(t->begin(), t->begin() + 2000, uint16_t{1500});
    EXPECT_EQ(CheckLightPresent(*t), 0);
    (*t)[0] = 1500 + 2000; // the mean reaches 1501
    EXPECT_EQ(CheckLightPresent(*t), 1);
}

namespace {

// Holds the table and the results together so that a test can alter the table and judge it again.
// Slot 0 plays the 1310 nm reference and slot 1 the 1550 nm trace.
struct BendFixture {
    std::unique_ptr<EventTableData> table = std::make_unique<EventTableData>();
    MapEventValues categories{};
    MapEventValues verdicts{};

    void Judge1550(double windowKm) {
        SlotToJudge in;
        in.table = table.get();
        in.slot = 1;
        in.criteria = kCriteria;
        // The reference slot comes first, then the distance in km within which two events count as
        // the same place.
        in.bend = {0, windowKm};
        ClassifyEvents(in, categories, verdicts);
    }
};

} // namespace

TEST(EventMapVerdicts, A1550BendLosesMoreThanAtThe1310EventAtTheSamePlace) {
    using T = EventTypeCode;
    BendFixture f;
    FillSlot(*f.table, 0,
             {{T::Down, 0.08f, 0, 5.000f},
              {T::Down, 0.20f, 0, 16.000f},
              {T::Down, 2.5f, 0, 18.000f},
              {T::Reflect, 0, -14, 20.0f}});
    // Against slot 0 the losses differ by 0.01, 0.9 and 0.3 dB, and the fourth event has no
    // partner. The places differ by 3 m and 10 m for the first two, inside the 100 m window. The
    // 2.8 dB event stays below the splitter loss of 3.0, so it can still become a bend.
    FillSlot(*f.table, 1,
             {{T::Down, 0.09f, 0, 5.003f},
              {T::Down, 1.10f, 0, 15.990f},
              {T::Down, 2.8f, 0, 18.000f},
              {T::Down, 0.15f, 0, 19.0f},
              {T::Reflect, 0, -14, 20.0f}});
    f.Judge1550(0.1);
    EXPECT_EQ(f.categories[0], kCategorySplice) << "a plain splice at both wavelengths";
    EXPECT_EQ(f.verdicts[0], kVerdictPass);
    EXPECT_EQ(f.categories[1], kCategoryBend) << "0.9 dB more at 1550 nm";
    EXPECT_EQ(f.verdicts[1], kVerdictPass) << "below the bend threshold";
    EXPECT_EQ(f.categories[2], kCategoryBend) << "0.3 dB more, and past the bend threshold";
    EXPECT_EQ(f.verdicts[2], kVerdictFail);
    EXPECT_EQ(f.categories[3], kCategoryBend) << "no 1310 nm event at 19 km";
    EXPECT_EQ(f.categories[4], kCategoryFibreEnd);
}

// Nothing at 1310 nm near the 1550 nm loss: a match with the big splice 8 km away would hide
// the bend.
TEST(EventMapVerdicts, OnlyAn1310EventWithinTheResolutionMatches) {
    using T = EventTypeCode;
    BendFixture f;
    FillSlot(*f.table, 0,
             {{T::Down, 0.5f, 0, 2.0f}, {T::Reflect, 0.4f, -45, 10.05f}, {T::Reflect, 0, -14, 20}});
    FillSlot(*f.table, 1, {{T::Down, 0.4f, 0, 10.0f}, {T::Reflect, 0, -14, 20}});
    f.Judge1550(0.1);
    EXPECT_EQ(f.categories[0], kCategoryBend) << "the reflection at 10.05 km is no splice";
    // Turning the reflection into a loss of the same 0.4 dB makes it a valid partner. With no
    // extra loss at 1550 nm, the event goes back to being a splice.
    f.table->EventType[0][1] = T::Down;
    f.table->EventDistance[0][1] = 10.08f;
    f.Judge1550(0.1);
    EXPECT_EQ(f.categories[0], kCategorySplice) << "the same splice 80 m away";
    f.table->EventDistance[0][1] = 10.1f;
    f.Judge1550(0.1);
    EXPECT_EQ(f.categories[0], kCategoryBend) << "the window is open at its edge";
}

// Leaves the bend settings at their defaults. The 0.1 dB loss has no partner in the empty slot 0,
// so a bend check would call it a bend, as it does the event at 19 km above.
TEST(EventMapVerdicts, NoBendCheckWithoutAReference) {
    auto table = std::make_unique<EventTableData>();
    FillSlot(*table, 1, {{EventTypeCode::Down, 0.1f, 0, 3.0f}, {EventTypeCode::Reflect, 0, -14}});
    SlotToJudge in;
    in.table = table.get();
    in.slot = 1;
    in.criteria = kCriteria;
    MapEventValues categories{};
    MapEventValues verdicts{};
    ClassifyEvents(in, categories, verdicts);
    EXPECT_EQ(categories[0], kCategorySplice);
}

TEST(EventMapVerdicts, TheResolutionIsThePulseLengthAndAtLeastTenSamples) {
    // A pulse of 1000 ns covers 100 m, at 0.1 m for each ns, which is more than ten samples of 1
    // m.
    EXPECT_DOUBLE_EQ(EventResolutionKm(1000, 1.0), 0.1);
    // The 10 ns pulse covers just 1 m, so the ten samples of 1 m decide and give 10 m.
    EXPECT_DOUBLE_EQ(EventResolutionKm(10, 1.0), 0.01);
    EXPECT_DOUBLE_EQ(EventResolutionKm(0, 0.0), 0.0);
}

TEST(EventMapVerdicts, CountsAndCriteria) {
    MapEventValues v{};
    v.fill(kVerdictPass);
    v[1] = kVerdictUnknown;
    v[5] = kVerdictUnknown;
    // Only entries below the count are examined: with 4, the unknown verdict at index 5 is left
    // out.
    EXPECT_EQ(CountUnknown(v, 4), 1);
    EXPECT_EQ(CountUnknown(v, 500), 2);
    // CurrentPassCriteria reads the global parameters, so they are copied here and restored at the
    // end. The EXPECT checks between do not leave the test on failure, which keeps the restore
    // reachable.
    const TestParameterSet saved = TestParameters;
    TestParameters.SplitterLossIndex = 4;
    EXPECT_FLOAT_EQ(CurrentPassCriteria().splitterLoss, 7.0f);
    TestParameters.SplitterLossIndex = 9; // past the table: its default
    EXPECT_FLOAT_EQ(CurrentPassCriteria().splitterLoss, 3.0f);
    TestParameters = saved;
}

// A loaded table out of order is searched whole: the splice still matches.
TEST(EventMapVerdicts, AReferenceOutOfOrderStillMatches) {
    using T = EventTypeCode;
    BendFixture f;
    // A search that stopped at the first reference event beyond 3 km would end at the 9 km entry
    // and miss the partner behind it. The 1550 nm loss would then look like a bend.
    FillSlot(*f.table, 0,
             {{T::Down, 0.1f, 0, 9.0f}, {T::Down, 0.1f, 0, 3.0f}, {T::Reflect, 0, -14, 20}});
    FillSlot(*f.table, 1, {{T::Down, 0.12f, 0, 3.0f}, {T::Reflect, 0, -14, 20}});
    f.Judge1550(0.1);
    EXPECT_EQ(f.categories[0], kCategorySplice);
}
