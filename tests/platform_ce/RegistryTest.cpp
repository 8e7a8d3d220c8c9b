/*
 * Checks the registry that is held in memory and stored as text in registry.txt in the data
 * folder. Changes made through a RegKey reach the file on a flush, and ReloadRegistry makes the
 * next access read the file again. The tests use this pair as a restart: write, flush, reload,
 * then open the keys anew. Others put a text in the file first and look at how it is read, both
 * well-formed and damaged.
 */
#include "platform/ce/Registry.h"

#include "platform/ce/Paths.h"
#include "support/TestDataFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

class RegistryFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(data_.path()));
        // Has to come after SetDataRoot, so that the next access reads this test's folder and not
        // the contents of an earlier one.
        ce::ReloadRegistry();
    }
    void TearDown() override { ce::ReloadRegistry(); }

    // Binary mode keeps line ends and zero bytes as given. The reload is part of the job: without
    // it, contents already in memory would hide the new text.
    void WriteFile(const std::string& text) {
        std::ofstream(data_.path() + "/registry.txt", std::ios::binary) << text;
        ce::ReloadRegistry();
    }
    // Returns the raw file, so it shows only what has been flushed.
    std::string ReadFile() {
        std::ifstream in(data_.path() + "/registry.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TestDataFolder data_;
};

TEST_F(RegistryFile, RoundTripIgnoresCase) {
    ce::RegKey key;
    ASSERT_EQ(ce::RegKey::Create(ce::RegRoot::LocalMachine, "Comm\\ETH1\\Parms\\TCPIP", &key),
              ce::RegResult::Ok);
    const std::vector<std::string> address = {"192.168.1.20"};
    // Quotes, a backslash and a line break must be escaped in a line-based file, and the empty
    // last string must not be taken for the end of the list.
    const std::vector<std::string> odd = {"引号 \"x\" \\ y", "line\nbreak", ""};
    EXPECT_EQ(key.SetDword("EnableDHCP", 0), ce::RegResult::Ok);
    EXPECT_EQ(key.SetMultiString("IpAddress", address), ce::RegResult::Ok);
    EXPECT_EQ(key.SetMultiString("Odd", odd), ce::RegResult::Ok);
    EXPECT_EQ(key.SetString("Name", "仪器"), ce::RegResult::Ok);
    // The largest value, to show that a dword is kept as unsigned 32 bits.
    EXPECT_EQ(key.SetDword("ipaddress2", 0xFFFFFFFF), ce::RegResult::Ok);
    EXPECT_EQ(key.SetString("NAME", "renamed"), ce::RegResult::Ok); // same value, other case
    ce::RegKey empty;
    // A key without values has to survive the flush as well.
    ASSERT_EQ(ce::RegKey::Create(ce::RegRoot::CurrentUser, "Empty\\Leaf", &empty),
              ce::RegResult::Ok);
    // The flush must come before the reload, which goes back to the file. From here on, the checks
    // prove what was stored and not what was in memory.
    ASSERT_EQ(ce::FlushRegistry(), ce::RegResult::Ok);
    ce::ReloadRegistry();

    ce::RegKey read;
    ASSERT_EQ(ce::RegKey::Open(ce::RegRoot::LocalMachine, "comm\\eth1\\parms\\tcpip", &read),
              ce::RegResult::Ok);
    // Starts at 7 so that the expected 0 can only come from the query.
    uint32_t dword = 7;
    EXPECT_EQ(read.QueryDword("enabledhcp", &dword), ce::RegResult::Ok);
    EXPECT_EQ(dword, 0u);
    EXPECT_EQ(read.QueryDword("IPADDRESS2", &dword), ce::RegResult::Ok);
    EXPECT_EQ(dword, 0xFFFFFFFFu);
    std::string text;
    EXPECT_EQ(read.QueryString("IPADDRESS", &text), ce::RegResult::Ok);
    EXPECT_EQ(text, "192.168.1.20"); // a multi-string read as its first string
    EXPECT_EQ(read.QueryString("name", &text), ce::RegResult::Ok);
    EXPECT_EQ(text, "renamed");
    std::vector<std::string> strings;
    EXPECT_EQ(read.QueryMultiString("odd", &strings), ce::RegResult::Ok);
    EXPECT_EQ(strings, odd);
    ce::RegType type{};
    EXPECT_EQ(read.QueryType("Name", &type), ce::RegResult::Ok);
    EXPECT_EQ(type, ce::RegType::String);
    EXPECT_EQ(ce::RegKey::Open(ce::RegRoot::CurrentUser, "EMPTY\\leaf", &empty), ce::RegResult::Ok);
    // Comm was not created by itself; it exists as a parent of the TCPIP key.
    EXPECT_EQ(ce::RegKey::Open(ce::RegRoot::LocalMachine, "Comm", &empty), ce::RegResult::Ok);
    // The spelling of creation is kept in the file.
    EXPECT_NE(ReadFile().find("[HKEY_LOCAL_MACHINE\\Comm\\ETH1\\Parms\\TCPIP]"), std::string::npos);
    EXPECT_NE(ReadFile().find("\"Name\"=string:\"renamed\""), std::string::npos);
}

TEST_F(RegistryFile, NotFoundMoreDataAndWrongType) {
    ce::RegKey key;
    EXPECT_EQ(ce::RegKey::Open(ce::RegRoot::LocalMachine, "Comm\\NONE", &key),
              ce::RegResult::NotFound);
    EXPECT_FALSE(key.IsOpen());
    // An empty component in the middle is invalid, while Create below accepts one backslash at
    // either end.
    EXPECT_EQ(ce::RegKey::Open(ce::RegRoot::LocalMachine, "Comm\\\\X", &key),
              ce::RegResult::Invalid);
    ASSERT_EQ(ce::RegKey::Create(ce::RegRoot::LocalMachine, "\\Comm\\X\\", &key),
              ce::RegResult::Ok);
    const std::vector<std::string> port = {"5000"};
    ASSERT_EQ(key.SetMultiString("OTDRPort", port), ce::RegResult::Ok);
    ASSERT_EQ(key.SetString("Text", "中文"), ce::RegResult::Ok);

    struct Case {
        const char* name;
        size_t maxBytes;
        ce::RegResult result;
    };
    // Sizes are counted in UTF-16, two bytes a unit, although the texts are UTF-8 here. "5000"
    // needs 4 units, a terminator and the list end: 6 units, 12 bytes. One byte less gives
    // MoreData and no partial text.
    const Case cases[] = {
        {"OTDRPort", 12, ce::RegResult::Ok}, // "5000", terminator, list end: 12 bytes
        {"OTDRPort", 11, ce::RegResult::MoreData},
        {"Text", 6, ce::RegResult::Ok}, // two UTF-16 units and a terminator
        {"Text", 5, ce::RegResult::MoreData},
        {"Missing", 100, ce::RegResult::NotFound},
    };
    for (const Case& c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(key.QueryString(c.name, &text, c.maxBytes), c.result) << c.name << c.maxBytes;
        if (c.result != ce::RegResult::Ok) {
            EXPECT_EQ(text, "unchanged");
        }
    }
    uint32_t dword = 0;
    EXPECT_EQ(key.QueryDword("OTDRPort", &dword), ce::RegResult::WrongType);
    EXPECT_EQ(key.DeleteValue("otdrport"), ce::RegResult::Ok);
    EXPECT_EQ(key.DeleteValue("otdrport"), ce::RegResult::NotFound);
    // A value takes one line in the file, so a line break in its name is refused.
    EXPECT_EQ(key.SetDword(std::string("a\nb"), 1), ce::RegResult::Invalid);
}

TEST_F(RegistryFile, UnreadableFileStartsEmptyWithAWarning) {
    // Several rows have a good key header before the bad line, and key A is still not found: one
    // bad line discards the whole file. The explicit length 10 keeps the leading zero byte, which
    // would otherwise end the string at once.
    const std::string files[] = {
        "\"Orphan\"=dword:1\n",                             // a value before any key
        "[HKEY_LOCAL_MACHINE\\A]\n\"V\"=dword:123456789\n", // nine hex digits
        "[HKEY_LOCAL_MACHINE\\A]\n\"V\"=string:\"open\n",
        "[HKEY_NOWHERE\\A]\n",
        "[HKEY_LOCAL_MACHINE\\A\n",
        "[HKEY_LOCAL_MACHINE\\A]\n\"V\"=multi:\"a\"\"b\"\n",
        "[HKEY_LOCAL_MACHINE\\A]\n\"V\"=string:\"\xff\"\n",
        std::string("\0\1\2garbage", 10),
    };
    for (const std::string& file : files) {
        WriteFile(file);
        // Starting the capture after WriteFile is early enough, because the file is read at the
        // first access and not in the reload.
        testing::internal::CaptureStderr();
        ce::RegKey key;
        EXPECT_EQ(ce::RegKey::Open(ce::RegRoot::LocalMachine, "A", &key), ce::RegResult::NotFound);
        std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find("registry"), std::string::npos) << file;
    }
    // The next flush replaces the bad file with a good one.
    ce::RegKey key;
    ASSERT_EQ(ce::RegKey::Create(ce::RegRoot::LocalMachine, "A", &key), ce::RegResult::Ok);
    ASSERT_EQ(key.SetDword("V", 5), ce::RegResult::Ok);
    ASSERT_EQ(key.Flush(), ce::RegResult::Ok);
    ce::ReloadRegistry();
    // Reading the repaired file must give no warning at all.
    testing::internal::CaptureStderr();
    uint32_t value = 0;
    ASSERT_EQ(ce::RegKey::Open(ce::RegRoot::LocalMachine, "a", &key), ce::RegResult::Ok);
    EXPECT_EQ(key.QueryDword("v", &value), ce::RegResult::Ok);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(RegistryFile, HandWrittenFileIsRead) {
    // Allowed in a file edited by hand: Windows line ends, comments after a semicolon, blank lines
    // and indented values. Dwords are hexadecimal, so 0000000a is 10.
    WriteFile("; comment\r\n\r\n[HKEY_LOCAL_MACHINE\\Comm\\ETH1\\Parms\\TCPIP]\r\n"
              "  \"EnableDHCP\"=dword:0000000a\r\n\"IpAddress\"=multi:\"10.0.0.2\",\"x\"\r\n"
              "\"Empty\"=multi:\r\n");
    ce::RegKey key;
    ASSERT_EQ(ce::RegKey::Open(ce::RegRoot::LocalMachine, "COMM\\eth1\\PARMS\\tcpip", &key),
              ce::RegResult::Ok);
    uint32_t dhcp = 0;
    EXPECT_EQ(key.QueryDword("EnableDHCP", &dhcp), ce::RegResult::Ok);
    EXPECT_EQ(dhcp, 10u);
    std::string text;
    EXPECT_EQ(key.QueryString("ipaddress", &text), ce::RegResult::Ok);
    EXPECT_EQ(text, "10.0.0.2");
    // An empty list is a value that exists, so the query gives Ok and an empty text, not NotFound.
    EXPECT_EQ(key.QueryString("empty", &text), ce::RegResult::Ok);
    EXPECT_EQ(text, "");
}

} // namespace
