#include <gtest/gtest.h>

#include "app/ProgramOptions.h"

TEST(ProgramOptions, ParsesEveryOption) {
    auto r = ParseProgramOptions({"--headless", "--virtual-time", "--data", "/tmp/d", "--fibre",
                                  "f.txt", "--listen", "0.0.0.0:0", "--script", "s.txt",
                                  "--screenshot", "x.png", "--scale", "2"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.virtualTime);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.fibreFile, "f.txt");
    EXPECT_EQ(r.options.listenAddress, "0.0.0.0");
    ASSERT_TRUE(r.options.listenPort.has_value());
    EXPECT_EQ(*r.options.listenPort, 0);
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
    for (Case c : {Case{"127.0.0.2", "127.0.0.2", -1}, Case{":5001", "127.0.0.1", 5001},
                   Case{"10.0.0.1:65535", "10.0.0.1", 65535}}) {
        auto r = ParseProgramOptions({"--listen", c.text});
        ASSERT_EQ(r.error, "") << c.text;
        EXPECT_EQ(r.options.listenAddress, c.address) << c.text;
        EXPECT_EQ(r.options.listenPort ? int(*r.options.listenPort) : -1, c.port) << c.text;
    }
}

TEST(ProgramOptions, RefusesBadInput) {
    for (auto args : std::vector<std::vector<std::string>>{
             {"--data"}, {"--bogus"}, {"--listen", "a:70000"}, {"--listen", "a:x"},
             {"--scale", "3"}}) {
        EXPECT_NE(ParseProgramOptions(args).error, "") << args[0];
    }
}
