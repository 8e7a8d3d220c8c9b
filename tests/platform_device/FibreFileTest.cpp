#include "platform/device/FibreFile.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Eleven settings follow the header comment, but only eight become elements: noise, seed and
// live_light fill fields of the link itself. The three fibre lengths add up to 5000 + 7000 + 8000
// = 20000 m, which the parse test expects from LengthM().
const char* kBoardNoteExample =
    R"(# section: length_m  atten_1310 atten_1550 atten_1625 (dB/km)  [group_index]
fibre 5000 0.33 0.19 0.21
splice 0.08
connector 0.45 -48
fibre 7000 0.33 0.19 0.21
bend 0.2 1.1 1.6           # loss at 1310 1550 1625
splitter 8 0.6
fibre 8000 0.35 0.21 0.23 1.4675
end -14                   # Fresnel end; "end none" = angled end, no reflection
noise 12
seed 77
live_light 250
)";

TEST(FibreFile, ParsesEveryElementAndOption) {
    dev::FibreLink link;
    dev::FibreFileError error;
    ASSERT_TRUE(dev::ParseFibreText(kBoardNoteExample, link, error)) << error.Message();
    // This has to be an ASSERT: the loop and the checks below index up to element 7 and would read
    // past the end of a shorter list.
    ASSERT_EQ(link.elements.size(), 8u);
    using K = dev::ElementKind;
    const K kinds[] = {K::Section, K::Splice,   K::Connector, K::Section,
                       K::Bend,    K::Splitter, K::Section,   K::End};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(link.elements[i].kind, kinds[i]) << i;
    }
    EXPECT_DOUBLE_EQ(link.elements[0].section.lengthM, 5000);
    // The three values per section are in the order 1310, 1550, 1625 nm, so index 1 is the 1550 nm
    // figure and index 2 of a bend is the 1625 nm one.
    EXPECT_DOUBLE_EQ(link.elements[0].section.attenuationDbPerKm[1], 0.19);
    // The first fibre line gives no group index, so the default has to appear; the third one gives
    // 1.4675 and must override it.
    EXPECT_DOUBLE_EQ(link.elements[0].section.groupIndex, dev::kDefaultGroupIndex);
    EXPECT_DOUBLE_EQ(link.elements[2].lossDb, 0.45);
    EXPECT_DOUBLE_EQ(link.elements[2].reflectanceDb, -48);
    EXPECT_DOUBLE_EQ(link.elements[4].bendLossDb[2], 1.6);
    EXPECT_EQ(link.elements[5].splitRatio, 8);
    EXPECT_DOUBLE_EQ(link.elements[6].section.groupIndex, 1.4675);
    EXPECT_TRUE(link.elements[7].reflective);
    EXPECT_DOUBLE_EQ(link.LengthM(), 20000);
    EXPECT_EQ(link.noiseRmsCounts, 12.0);
    EXPECT_EQ(link.seed, 77u);
    EXPECT_DOUBLE_EQ(link.liveLightCounts, 250);
    EXPECT_FALSE(link.nothingConnected);
}

// Compares text with text, so a field needs no equality operator of its own. A value that the
// formatter rounds still passes as long as the rounded form is stable: text, parsed and formatted
// again, must be identical.
TEST(FibreFile, FormattedLinkParsesBackToTheSameText) {
    for (const dev::FibreLink& original : {dev::DefaultFibreLink(), [] {
                                               dev::FibreLink l;
                                               dev::FibreFileError e;
                                               dev::ParseFibreText(kBoardNoteExample, l, e);
                                               return l;
                                           }()}) {
        const std::string text = dev::FormatFibreLink(original);
        dev::FibreLink again;
        dev::FibreFileError error;
        ASSERT_TRUE(dev::ParseFibreText(text, again, error)) << error.Message() << "\n" << text;
        EXPECT_EQ(dev::FormatFibreLink(again), text);
    }
}

// Covers the tolerant side of the parser: keywords in any of the shown cases, the spelling
// "fiber", CRLF line ends, a last line without a newline, blank and comment lines, and numbers
// such as 1e3 and +0.2. A bare live_light takes the default level, while leaving the line out
// gives 0.
TEST(FibreFile, SmallForms) {
    struct Case {
        const char* text;
        bool nothing;
        double liveLight;
        bool endReflective;
    };
    for (Case c :
         {Case{"nothing_connected\n", true, 0, false},
          Case{"FIBRE 100 1 1 1\nEnd none", false, 0, false},
          Case{"fiber 100 1 1 1\r\nend -20\r\nlive_light\r\n", false, dev::kDefaultLiveLightCounts,
               true},
          Case{"  # only a comment\n\nfibre 1e3 0.3 +0.2 0.2 # tail\n", false, 0, false}}) {
        dev::FibreLink link;
        dev::FibreFileError error;
        ASSERT_TRUE(dev::ParseFibreText(c.text, link, error)) << c.text << error.Message();
        EXPECT_EQ(link.nothingConnected, c.nothing) << c.text;
        EXPECT_DOUBLE_EQ(link.liveLightCounts, c.liveLight) << c.text;
        // back() on an empty list is undefined, so the emptiness test must come first. The last
        // case has fibre but no end line and must count as not reflective.
        const bool reflectiveEnd = !link.elements.empty() &&
                                   link.elements.back().kind == dev::ElementKind::End &&
                                   link.elements.back().reflective;
        EXPECT_EQ(reflectiveEnd, c.endReflective) << c.text;
    }
}

// Each case holds one fault, the line it must be reported on, and a fragment of the reason. Some
// pairs separate neighbouring checks: length 0 is "must be above 0" while -5 is "outside", and
// reflectance 0 is "must be below 0 dB" while 14 is "outside". Seed 4294967296 is 2^32, one more
// than 32 bits hold. Three sections of 400 km are each accepted alone, and only the third takes
// the sum to 1200 km, over the 1000 km limit.
TEST(FibreFile, RefusesBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        int line;
        const char* reason; // a part of the reason
    };
    const Case cases[] = {
        {"fibre 100 1 1 1\nsplicee 0.1\n", 2, "unknown element 'splicee'"},
        {"fibre 100 1 1\n", 1, "expected: fibre LENGTH_M"},
        {"fibre 100 1 1 1\nconnector 0.5\n", 2, "expected: connector LOSS REFLECTANCE"},
        {"fibre abc 1 1 1\n", 1, "length 'abc' is not a number"},
        {"fibre 0 1 1 1\n", 1, "length must be above 0"},
        {"fibre -5 1 1 1\n", 1, "length -5 is outside"},
        {"fibre 500000 1 1 1\n", 1, "length 500000 is outside"},
        {"fibre 100 1 nan 1\n", 1, "attenuation at 1550 nm 'nan' is not a number"},
        {"fibre 100 1 1 11\n", 1, "attenuation at 1625 nm 11 is outside"},
        {"fibre 100 1 1 1 2.5\n", 1, "group index 2.5 is outside"},
        {"fibre 100 1 1 1 1.46 30\n", 1, "backscatter step 30 is outside"},
        {"fibre 100 1 1 1\nsplice -0.1\n", 2, "loss -0.1 is outside"},
        {"fibre 100 1 1 1\nconnector 0.5 14\n", 2, "reflectance 14 is outside"},
        {"fibre 100 1 1 1\nconnector 0.5 0\n", 2, "reflectance must be below 0 dB"},
        {"fibre 100 1 1 1\nsplitter 8.5 0.2\n", 2, "split ratio must be a whole number"},
        {"fibre 100 1 1 1\nsplitter 1 0.2\n", 2, "split ratio 1 is outside"},
        {"fibre 100 1 1 1\nbend 0.1 x 0.3\n", 2, "bend loss at 1550 nm 'x' is not a number"},
        {"end -14\n", 1, "end needs a fibre section before it"},
        {"fibre 100 1 1 1\nend -14\nfibre 5 1 1 1\n", 3, "fibre after the end of the fibre"},
        {"fibre 100 1 1 1\nend none\nend none\n", 3, "end after the end"},
        {"fibre 100 1 1 1\nnothing_connected\n", 2, "cannot be combined"},
        {"nothing_connected\nfibre 100 1 1 1\n", 2, "cannot follow nothing_connected"},
        {"fibre 100 1 1 1\nseed -1\n", 2, "seed '-1' is not a whole number"},
        {"fibre 100 1 1 1\nseed 4294967296\n", 2, "seed '4294967296'"},
        {"fibre 100 1 1 1\nnoise\n", 2, "expected: noise COUNTS"},
        {"fibre 100 1 1 1\nnothing_connected 1\n", 2, "expected: nothing_connected"},
        {"fibre 400000 1 1 1\nfibre 400000 1 1 1\nfibre 400000 1 1 1\n", 3, "longer than 1000 km"},
        {"# nothing here\n", 0, "no fibre section"},
        {"", 0, "no fibre section"},
    };
    for (const Case& c : cases) {
        // Starts from a filled link, not an empty one, so that a parser which clears or partly
        // fills its output before it fails shows up in the comparison below.
        dev::FibreLink link = dev::DefaultFibreLink();
        const std::string before = dev::FormatFibreLink(link);
        dev::FibreFileError error;
        EXPECT_FALSE(dev::ParseFibreText(c.text, link, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        // Only a part of the reason is compared, so wording around it, such as the permitted
        // range, can change without touching the table.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos)
            << c.text << " -> " << error.reason;
        EXPECT_EQ(dev::FormatFibreLink(link), before) << "a refused file changed the link";
    }
}

TEST(FibreFile, MessageNamesTheLine) {
    dev::FibreFileError error{4, "unknown element 'x'"};
    EXPECT_EQ(error.Message(), "line 4: unknown element 'x'");
    EXPECT_EQ((dev::FibreFileError{0, "no fibre"}.Message()), "no fibre");
}

TEST(FibreFile, LoadsFilesAndRefusesMissingOrHugeOnes) {
    const std::string dir = ::testing::TempDir();
    const std::string good = dir + "/fibre_good.txt";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before LoadFibreFile opens it.
    std::ofstream(good) << "fibre 1000 0.3 0.2 0.2\nend -30\n";
    dev::FibreLink link;
    dev::FibreFileError error;
    ASSERT_TRUE(dev::LoadFibreFile(good, link, error)) << error.Message();
    EXPECT_DOUBLE_EQ(link.LengthM(), 1000);

    EXPECT_FALSE(dev::LoadFibreFile(dir + "/no_such_fibre.txt", link, error));
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.reason.find("cannot open"), std::string::npos);

    // A folder opens like a file and reads as nothing: refused, not "no fibre section".
    EXPECT_FALSE(dev::LoadFibreFile(dir, link, error));
    EXPECT_NE(error.reason.find("cannot read"), std::string::npos) << error.reason;

    const std::string huge = dir + "/fibre_huge.txt";
    {
        // The enclosing block closes the stream before the load. 1100 lines of 1024 bytes make
        // 1126400 bytes, above the 1048576 of 1 MiB. The content is only comments, so without the
        // size check the refusal would be "no fibre section" instead.
        std::ofstream out(huge);
        std::string comment(1023, '#');
        for (int i = 0; i < 1100; ++i) {
            out << comment << '\n';
        }
    }
    EXPECT_FALSE(dev::LoadFibreFile(huge, link, error));
    EXPECT_NE(error.reason.find("larger than 1 MiB"), std::string::npos);
    std::remove(good.c_str());
    std::remove(huge.c_str());
}

} // namespace
