/*
 * Feeds argument lists to the option parser and checks the two parts of its result: an error text,
 * empty on success, and the filled options. Accepted lists have their error checked before the
 * options are read, while for refused lists a non-empty error is enough.
 */
#include "app/ProgramOptions.h"

#include <gtest/gtest.h>

TEST(ProgramOptions, ParsesEveryOption) {
    // Flags stand alone and the other options take the next argument as their value, so a dropped
    // value would shift the meaning of what follows.
    auto r = ParseProgramOptions({"--headless", "--virtual-time", "--data", "/tmp/d", "--fibre",
                                  "f.txt", "--listen", "0.0.0.0:0", "--script", "s.txt",
                                  "--screenshot", "x.png", "--scale", "2"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.virtualTime);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.fibreFile, "f.txt");
    EXPECT_EQ(r.options.remote.listenAddress, "0.0.0.0");
    // The port is optional, and 0 is a real value distinct from no port at all. The check must
    // come before the dereference below.
    ASSERT_TRUE(r.options.remote.listenPort.has_value());
    EXPECT_EQ(*r.options.remote.listenPort, 0);
    EXPECT_TRUE(r.options.remote.listenAtBoot);
    EXPECT_EQ(r.options.scriptFile, "s.txt");
    EXPECT_EQ(r.options.screenshotFile, "x.png");
    EXPECT_EQ(r.options.scale, 2);
}

TEST(ProgramOptions, ListenForms) {
    struct Case {
        const char* text;
        const char* address;
        int port; // -1: unset
    };
    for (Case c :
         {Case{"127.0.0.2", "127.0.0.2", -1}, Case{":5001", "127.0.0.1", 5001},
          Case{"10.0.0.1:65535", "10.0.0.1", 65535}, Case{"127.000.0.01:0", "127.0.0.1", 0}}) {
        auto r = ParseProgramOptions({"--listen", c.text});
        ASSERT_EQ(r.error, "") << c.text;
        EXPECT_EQ(r.options.remote.listenAddress, c.address) << c.text;
        const auto& port = r.options.remote.listenPort;
        // An unset port is mapped to -1, because 0 is a valid port and could not mark the
        // difference.
        EXPECT_EQ(port ? int(*port) : -1, c.port) << c.text;
    }
    // The address has its default even when nothing is asked for, so listenAtBoot, not the
    // address, tells whether to listen.
    auto none = ParseProgramOptions({});
    EXPECT_FALSE(none.options.remote.listenAtBoot);
    EXPECT_EQ(none.options.remote.listenAddress, "127.0.0.1");
}

TEST(ProgramOptions, VariantAndUpdate) {
    // Without arguments the variant is 2 and updates are off; allowing them takes an explicit
    // flag.
    EXPECT_EQ(ParseProgramOptions({}).options.variant, 2u);
    EXPECT_FALSE(ParseProgramOptions({}).options.remote.allowUpdate);
    EXPECT_TRUE(ParseProgramOptions({"--allow-update"}).options.remote.allowUpdate);
    for (uint32_t v : {0u, 1u, 2u}) {
        auto r = ParseProgramOptions({"--variant", std::to_string(v)});
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.variant, v);
    }
}

// The lists cover absent values, an unknown option, malformed addresses and ports, and values
// outside the accepted set. Variant "01" is refused although 1 is accepted, so its text must match
// exactly, unlike the parts of an address.
TEST(ProgramOptions, RefusesBadInput) {
    for (auto args : std::vector<std::vector<std::string>>{{"--data"},
                                                           {"--bogus"},
                                                           {"--listen", "a:70000"},
                                                           {"--listen", "a:x"},
                                                           {"--listen", "foo"},
                                                           {"--listen", "999.1.1.1"},
                                                           {"--listen", "1.2.3.4:5000:1"},
                                                           {"--listen", "127.0.0.1:"},
                                                           {"--variant", "3"},
                                                           {"--variant", "01"},
                                                           {"--variant"},
                                                           {"--scale", "3"}}) {
        // Just the presence of an error is checked, so its wording can change freely.
        EXPECT_NE(ParseProgramOptions(args).error, "") << args[0];
    }
}

TEST(ProgramOptions, BoardOptions) {
    // The fault option may be repeated and its effects add up. Here "done-late=300" sets both the
    // kind of fault and its 300 ms delay, and "no-event=USER0_EVENT" puts a name into the set of
    // missing events.
    auto r = ParseProgramOptions({"--seed", "42", "--noise", "2.5", "--live-light", "--no-fibre",
                                  "--board-fault", "done-late=300", "--board-fault",
                                  "no-event=USER0_EVENT"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.board.seed, 42u);
    EXPECT_EQ(r.options.board.noiseRmsCounts, 2.5);
    EXPECT_TRUE(r.options.board.liveLight);
    EXPECT_TRUE(r.options.board.noFibre);
    EXPECT_EQ(r.options.board.faults.done, dev::DoneFault::Late);
    EXPECT_EQ(r.options.board.faults.lateMs, 300u);
    EXPECT_EQ(r.options.board.missingEvents.count("USER0_EVENT"), 1u);
    // A negative seed must not wrap round to a large unsigned number. "nan" needs its own refusal,
    // since common number parsers accept it and a plain "less than zero" comparison lets it
    // through.
    for (auto args : std::vector<std::vector<std::string>>{{"--seed", "x"},
                                                           {"--seed", "-1"},
                                                           {"--noise", "-2"},
                                                           {"--noise", "nan"},
                                                           {"--board-fault", "bogus"},
                                                           {"--board-fault"}}) {
        // The last argument is printed too, because several lists begin with the same option.
        EXPECT_NE(ParseProgramOptions(args).error, "") << args[0] << " " << args.back();
    }
    EXPECT_NE(ProgramOptionsHelp().find("done-never"), std::string::npos);
}
