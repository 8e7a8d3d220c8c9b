/*
 * Checks how command words become board options: fault words, laser wavelengths for a module, and
 * the optical input port. Each parser changes an options object passed to it and returns a text
 * that the tests use to tell acceptance from refusal. The tables list untouched fields too, so
 * they also fix the defaults.
 */
#include "platform/device/BoardOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(BoardOptions, FaultWords) {
    // One object takes all the words in turn, so this also shows that a later word does not undo
    // an earlier one.
    dev::BoardOptions o;
    for (const char* word : {"open-fails", "all-ffff", "live-light", "nothing-connected",
                             "fibre-beyond-range", "ramp-pattern", "no-event=UDISK_REMOVED"}) {
        EXPECT_EQ(dev::ApplyBoardFault(word, o), "") << word;
    }
    EXPECT_TRUE(o.faults.openFails);
    EXPECT_TRUE(o.faults.allWordsFfff);
    EXPECT_TRUE(o.liveLight);
    EXPECT_TRUE(o.noFibre);
    EXPECT_TRUE(o.faults.fibreBeyondRange);
    EXPECT_EQ(o.pattern, dev::TestPattern::Ramp);
    EXPECT_EQ(o.missingEvents.count("UDISK_REMOVED"), 1u);

    struct Case {
        const char* word;
        dev::DoneFault done;
        uint32_t late;
        uint32_t after;
    };
    // The delay stays at 1000 unless the word carries its own number: done-late=250 gives 250, and
    // done-fails-after=3 sets only the count.
    for (Case c : {Case{"done-never", dev::DoneFault::Never, 1000, 0},
                   Case{"done-late", dev::DoneFault::Late, 1000, 0},
                   Case{"done-late=250", dev::DoneFault::Late, 250, 0},
                   Case{"done-fails-after=3", dev::DoneFault::FailAfter, 1000, 3}}) {
        dev::BoardOptions d;
        ASSERT_EQ(dev::ApplyBoardFault(c.word, d), "") << c.word;
        EXPECT_EQ(d.faults.done, c.done) << c.word;
        EXPECT_EQ(d.faults.lateMs, c.late) << c.word;
        EXPECT_EQ(d.faults.failAfter, c.after) << c.word;
    }
}

TEST(BoardOptions, RefusesUnknownWordsAndBadValues) {
    // The rows cover an unknown word, a value on a word that takes none, text, negative and too
    // large numbers, a missing value, and an unknown event name.
    for (const char* word :
         {"bogus", "open-fails=1", "done-late=abc", "done-late=-5", "done-late=99999999",
          "done-fails-after", "done-fails-after=", "no-event=NOPE", "no-event"}) {
        dev::BoardOptions o;
        EXPECT_NE(dev::ApplyBoardFault(word, o), "") << word;
    }
    EXPECT_NE(dev::BoardFaultHelp().find("done-fails-after=K"), std::string::npos);
}

} // namespace

TEST(BoardOptions, LaserWavelengthsFollowTheModule) {
    using Table = std::array<int, 4>;
    // Slots the module does not claim keep their defaults. 850 and 1300 go into the last two
    // slots, leaving 1310 and 1550 in front, and 1650 replaces 1625 in the fourth. With the flag
    // set, 1625 takes the second slot and also stays in the fourth.
    EXPECT_EQ(dev::LaserWavelengthsForModule({1310, 1550}, false), (Table{1310, 1550, 1490, 1625}));
    EXPECT_EQ(dev::LaserWavelengthsForModule({850, 1300}, false), (Table{1310, 1550, 850, 1300}));
    EXPECT_EQ(dev::LaserWavelengthsForModule({1310, 1550, 1650}, false),
              (Table{1310, 1550, 1490, 1650}));
    EXPECT_EQ(dev::LaserWavelengthsForModule({1310, 1625}, true), (Table{1310, 1625, 1490, 1625}));
}

TEST(BoardOptions, OpticalInputWordsSetThePort) {
    struct Case {
        std::vector<std::string> words;
        dev::OpmInput input;
        double cordDb;
        double dbm;
        int nm;
        double stray;
    };
    // Columns not named by the words hold defaults: 0.5 dB cord, -20 dBm, 1550 nm and no stray
    // counts. The stray word changes the counts and leaves the input on loopback.
    const Case cases[] = {
        {{"loopback", "3.5"}, dev::OpmInput::Loopback, 3.5, -20.0, 1550, 0},
        {{"inject", "-13.0", "1310"}, dev::OpmInput::External, 0.5, -13.0, 1310, 0},
        {{"dark"}, dev::OpmInput::Dark, 0.5, -20.0, 1550, 0},
        {{"stray", "2000"}, dev::OpmInput::Loopback, 0.5, -20.0, 1550, 2000},
    };
    for (const Case& c : cases) {
        dev::OpmPortOptions o;
        ASSERT_EQ(dev::ApplyOpticalInput(c.words, o), "") << c.words[0];
        EXPECT_EQ(o.input, c.input) << c.words[0];
        EXPECT_DOUBLE_EQ(o.patchCordLossDb, c.cordDb) << c.words[0];
        EXPECT_DOUBLE_EQ(o.externalDbm, c.dbm) << c.words[0];
        EXPECT_EQ(o.externalNm, c.nm) << c.words[0];
        EXPECT_DOUBLE_EQ(o.strayCounts, c.stray) << c.words[0];
    }
}

TEST(BoardOptions, BadOpticalInputChangesNothing) {
    // Several rows have a good first value and a bad second one, such as -13 dBm at 2000 nm. They
    // pass only if all words are checked before the first field is stored.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"sunlight"},
        {"loopback"},
        {"loopback", "-1"},
        {"loopback", "3.5dB"},
        {"inject", "-13"},
        {"inject", "-13", "1310.5"},
        {"inject", "-200", "1310"},
        {"inject", "-13", "2000"},
        {"dark", "now"},
        {"stray", "70000"},
        {"stray", "nan"},
    };
    for (const auto& words : bad) {
        dev::OpmPortOptions o;
        // Starting from a non-default input exposes a refused loopback or dark row that still
        // switched the port. A refused inject row would show in externalDbm instead.
        o.input = dev::OpmInput::External;
        // The message prints the word count because the first row has no words[0] to print.
        EXPECT_NE(dev::ApplyOpticalInput(words, o), "") << words.size();
        EXPECT_EQ(o.input, dev::OpmInput::External);
        EXPECT_DOUBLE_EQ(o.patchCordLossDb, 0.5);
        EXPECT_DOUBLE_EQ(o.externalDbm, -20.0);
        EXPECT_DOUBLE_EQ(o.strayCounts, 0.0);
    }
}
