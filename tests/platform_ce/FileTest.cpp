/*
 * Runs the file layer against real host files in a test data folder: backslash paths go in through
 * the ce functions, and results are checked both through ce and directly on the host. The fixture
 * sets the data root before any path is used and makes the folders that the tests write into. The
 * data root and the simulated write failure are state outside the fixture, so they outlast a
 * single test. The wildcard test at the end needs neither files nor fixture.
 */
#include "platform/ce/File.h"

#include "platform/ce/FileFinder.h"
#include "platform/ce/Paths.h"
#include "support/TestDataFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Copies the characters without a terminator, so Bytes("new") is three bytes. A zero inside a
// literal would end the view early.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

class InstrumentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs against a root left
        // by another one.
        ASSERT_TRUE(ce::SetDataRoot(data_.path()));
        root_ = data_.path();
        // Atomic writes and folder checks below count on TSOR and Sub being there; the missing
        // parents are made along with them.
        fs::create_directories(root_ + "/Userflash/APP/TSOR/Sub");
    }
    // The switch is global. A failed ASSERT can leave a test before it is switched off, and later
    // writes would then fail too.
    void TearDown() override { ce::SetAtomicWriteFailureForTest(false); }

    // Reads by host path, past the ce layer, so an error in path mapping cannot hide itself. A
    // file that cannot be opened gives "", the same as an empty one.
    std::string HostText(const std::string& relative) {
        std::ifstream in(root_ + relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TestDataFolder data_;
    std::string root_;
};

TEST_F(InstrumentFiles, ReadWriteSeekAndShortReads) {
    ce::File file;
    std::string error;
    EXPECT_FALSE(file.Open("\\Userflash\\APP\\missing.cfg", ce::File::Mode::Read, &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(file.Open("\\Userflash\\APP\\a.cfg", ce::File::Mode::CreateTruncate));
    EXPECT_TRUE(file.Write("otdrcfg", 7));
    EXPECT_EQ(file.Size(), 7);
    // The file holds 7 bytes. Writing four from offset 4 replaces "cfg" and adds one byte, so both
    // the position and the size become 8.
    EXPECT_EQ(file.Seek(4), 4);
    EXPECT_TRUE(file.Write("CFG!", 4));
    EXPECT_EQ(file.Position(), 8);
    EXPECT_TRUE(file.Close());

    // Volume, folder and leaf are all spelt in another case than on disk, and must still reach the
    // same file.
    ASSERT_TRUE(file.Open("\\USERFLASH\\app\\A.CFG", ce::File::Mode::Read));
    char buffer[16] = {};
    size_t got = 0;
    // A short read returns false but still delivers its bytes and their count, so a caller must
    // look at got before dropping the data.
    EXPECT_FALSE(file.Read(buffer, sizeof buffer, &got)); // asked 16, the file holds 8
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(std::string(buffer, got), "otdrCFG!");
    // 8 - 3 = 5 leaves exactly three bytes, so the next read is a full one and returns true.
    EXPECT_EQ(file.Seek(-3, ce::File::Origin::End), 5);
    EXPECT_TRUE(file.Read(buffer, 3));
    EXPECT_FALSE(file.Write("x", 1)); // opened for reading
    file.Close();

    // Unlike CreateTruncate, this mode must keep the 8 bytes already there.
    ASSERT_TRUE(file.Open("\\Userflash\\APP\\a.cfg", ce::File::Mode::OpenOrCreate));
    EXPECT_EQ(file.Size(), 8);
    file.Close();
    EXPECT_FALSE(file.Open("\\Userflash\\APP\\TSOR", ce::File::Mode::Read)); // a folder
    // The failed open left no file behind in the object, so a write has to be refused.
    EXPECT_FALSE(file.Write("x", 1));
}

TEST_F(InstrumentFiles, AtomicWriteReplacesOrKeepsTheOldFile) {
    const std::string path = "\\Userflash\\APP\\otdr.cfg";
    ASSERT_TRUE(ce::WriteFileAtomic(path, Bytes("old contents")));
    // The new text is shorter on purpose: written over the old one without truncation it would
    // read "new contents".
    ASSERT_TRUE(ce::WriteFileAtomic(path, Bytes("new")));
    EXPECT_EQ(HostText("/Userflash/APP/otdr.cfg"), "new");

    ce::SetAtomicWriteFailureForTest(true);
    std::string error;
    EXPECT_FALSE(ce::WriteFileAtomic(path, Bytes("interrupted"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(HostText("/Userflash/APP/otdr.cfg"), "new");
    // With no earlier file to keep, a failed write must leave the name absent, not an empty or
    // partial file.
    EXPECT_FALSE(ce::WriteFileAtomic("\\Userflash\\APP\\fresh.cfg", Bytes("x")));
    EXPECT_FALSE(ce::FileExists("\\Userflash\\APP\\fresh.cfg"));
    ce::SetAtomicWriteFailureForTest(false);

    // Nothing of the failed attempts is left in the folder.
    size_t entries = 0;
    // Counted on the host because FileFinder does not list temporary files, so a leftover would go
    // unnoticed there.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root_ + "/Userflash/APP")) {
        ++entries;
    }
    EXPECT_EQ(entries, 2u); // otdr.cfg and TSOR

    std::vector<uint8_t> read;
    ASSERT_TRUE(ce::ReadWholeFile(path, &read));
    EXPECT_EQ(read, Bytes("new"));
    EXPECT_FALSE(ce::ReadWholeFile("\\Userflash\\APP\\none", &read));
    // A folder is not replaced by a file of the same name; the next line checks that it is still
    // there.
    EXPECT_FALSE(ce::WriteFileAtomic("\\Userflash\\APP\\TSOR", Bytes("x"))); // a folder
    EXPECT_TRUE(ce::IsDirectory("\\Userflash\\APP\\TSOR"));
}

// What a kill between the temporary file and the rename leaves is removed at the next start,
// in every folder; nothing else goes, and a link is not followed out of the folder.
TEST_F(InstrumentFiles, StaleTemporaryFilesAreRemovedAndNothingElse) {
    namespace fs = std::filesystem;
    TestDataFolder outside;
    const std::string root = ce::DataRoot();
    fs::create_directories(root + "/Userflash/APP/TSOR");
    const std::string prefix(ce::kTempFilePrefix);
    // One file at each depth, the data root itself included, so a sweep of a single folder would
    // not pass.
    const std::vector<std::string> stale = {root + "/" + prefix + "a1B2c3",
                                            root + "/Userflash/APP/" + prefix + "x",
                                            root + "/Userflash/APP/TSOR/" + prefix + "sor"};
    // The name is judged by its start: a.otdr-tmp-1.sor begins with "a." and stays. The last file
    // does carry the prefix, but can be reached from the data folder only through the link made
    // below.
    const std::vector<std::string> kept = {root + "/Userflash/APP/otdr.cfg",
                                           root + "/Userflash/APP/TSOR/a.otdr-tmp-1.sor",
                                           outside.path() + "/" + prefix + "theirs"};
    for (const std::string& path : stale) {
        std::ofstream(path) << "half a file";
    }
    for (const std::string& path : kept) {
        std::ofstream(path) << "kept";
    }
    fs::create_directory_symlink(outside.path(), root + "/Userflash/link");
    // Following the link would remove a fourth file and return 4.
    EXPECT_EQ(ce::RemoveStaleTempFiles(root), 3);
    for (const std::string& path : stale) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    for (const std::string& path : kept) {
        EXPECT_TRUE(fs::exists(path)) << path;
    }
}

TEST_F(InstrumentFiles, DeleteRemovesFilesOnly) {
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\TSOR\\a.sor", Bytes("a")));
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\TSOR\\Sub\\b.sor", Bytes("b")));
    struct Case {
        const char* path;
        bool deleted;
    };
    // The row with ".." would lead to a.sor, which still exists at that point, so its refusal
    // comes from the path and not from a missing file. The row that deletes a.sor must therefore
    // stay last.
    const Case cases[] = {
        {"\\Userflash\\APP\\TSOR\\Sub", false},   // a folder with a file in it
        {"\\Userflash\\APP\\TSOR\\Sub\\", false}, // the same, spelt as a folder
        {"\\Userflash\\APP\\TSOR\\none.sor", false},
        {"\\Userflash\\APP\\TSOR\\..\\TSOR\\a.sor", false},
        {"\\Userflash\\APP\\TSOR\\A.SOR", true},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ce::DeleteFile(c.path, &error), c.deleted) << c.path;
        // The error text is filled exactly when the deletion fails.
        EXPECT_EQ(error.empty(), c.deleted) << c.path << ": " << error;
    }
    EXPECT_FALSE(ce::FileExists("\\Userflash\\APP\\TSOR\\a.sor"));
    EXPECT_TRUE(ce::FileExists("\\Userflash\\APP\\TSOR\\Sub\\b.sor"));
}

TEST_F(InstrumentFiles, CopyReplacesAndKeepsLastWriteTime) {
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\TSOR\\a.sor", Bytes("trace A")));
    // The target exists with other contents, so the copy has to replace it.
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\TSOR\\Sub\\a.sor", Bytes("older")));
    const std::string source = root_ + "/Userflash/APP/TSOR/a.sor";
    // Thirty hours back, so a copy stamped with the current time cannot match. The comparison
    // below is exact and needs a host file system that stores the full precision of the stamp.
    auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(30);
    fs::last_write_time(source, stamp);

    EXPECT_TRUE(
        ce::CopyFile("\\Userflash\\APP\\TSOR\\a.sor", "\\Userflash\\APP\\TSOR\\Sub\\a.sor"));
    EXPECT_EQ(HostText("/Userflash/APP/TSOR/Sub/a.sor"), "trace A");
    EXPECT_EQ(fs::last_write_time(root_ + "/Userflash/APP/TSOR/Sub/a.sor"), stamp);

    std::string error;
    EXPECT_FALSE(ce::CopyFile("\\Userflash\\APP\\TSOR\\none.sor", "\\Userflash\\x.sor", &error));
    EXPECT_FALSE(ce::CopyFile("\\Userflash\\APP\\TSOR\\Sub", "\\Userflash\\x.sor"));
    EXPECT_FALSE(ce::CopyFile("\\Userflash\\APP\\TSOR\\a.sor", "\\硬盘\\a.sor")); // no disk
    // None of the refused copies may leave a target behind.
    EXPECT_FALSE(ce::FileExists("\\Userflash\\x.sor"));
}

TEST_F(InstrumentFiles, FoldersAttributesAndFreeSpace) {
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\f.cfg", Bytes("f")));
    EXPECT_EQ(ce::FileAttributes("\\Userflash\\APP\\TSOR"), ce::kAttrDirectory);
    EXPECT_EQ(ce::FileAttributes("\\Userflash\\APP\\F.CFG"), ce::kAttrArchive);
    EXPECT_EQ(ce::FileAttributes("\\Userflash\\APP\\none"), ce::kInvalidAttributes);
    // A path that cannot be mapped gives the same answer as a missing file.
    EXPECT_EQ(ce::FileAttributes("\\Userflash\\..\\APP"), ce::kInvalidAttributes);

    // This volume is used without a SetVolumePresent call, unlike the USB disk and the storage
    // card.
    EXPECT_TRUE(ce::CreateDirectory("\\UDISK\\TSOR"));
    EXPECT_TRUE(ce::IsDirectory("\\udisk\\tsor\\"));
    EXPECT_FALSE(ce::CreateDirectory("\\UDISK\\TSOR")); // exists
    // Only the last component is made; \UDISK\a does not exist, so nothing is created for b.
    EXPECT_FALSE(ce::CreateDirectory("\\UDISK\\a\\b")); // no parent
    EXPECT_FALSE(ce::IsDirectory("\\Userflash\\APP\\f.cfg"));

    uint64_t available = 0;
    EXPECT_TRUE(ce::FreeSpace("\\Userflash2\\", &available));
    EXPECT_GT(available, 0u);
    // The card is not inserted, so there is no volume to measure.
    EXPECT_FALSE(ce::FreeSpace("\\Storage Card\\", &available));
}

TEST_F(InstrumentFiles, FinderListsMatchesWithTheirDetails) {
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\TSOR\\b.SOR", Bytes("12345")));
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\TSOR\\a.sor", Bytes("1")));
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\TSOR\\光纤.sor", Bytes("12")));
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\TSOR\\notes.txt", Bytes("t")));
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\TSOR\\README", Bytes("r")));
    // The remains of a write interrupted by a crash are not listed.
    std::ofstream(root_ + "/Userflash/APP/TSOR/" + std::string(ce::kTempFilePrefix) + "abc");

    // Runs one whole search, calling Next only after a successful First. A folder gets a trailing
    // backslash, which tells it from a file in the expected lists.
    auto list = [](std::string_view pattern) {
        std::vector<std::string> names;
        ce::FileFinder finder;
        ce::FindData data;
        for (bool more = finder.First(pattern, &data); more; more = finder.Next(&data)) {
            names.push_back(data.name + (data.IsDirectory() ? "\\" : ""));
        }
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(list("\\userflash\\app\\tsor\\*.sor"), (Names{"a.sor", "b.SOR", "光纤.sor"}));
    // The order is checked too and follows byte values: capitals come before small letters, and
    // the UTF-8 name comes last. README shows that *.* does not require a dot.
    EXPECT_EQ(list("\\Userflash\\APP\\TSOR\\*.*"),
              (Names{"README", "Sub\\", "a.sor", "b.SOR", "notes.txt", "光纤.sor"}));
    // One question mark stands for one character, so the two characters before the dot in 光纤.sor
    // are too many.
    EXPECT_EQ(list("\\Userflash\\APP\\TSOR\\?.sor"), (Names{"a.sor", "b.SOR"}));
    // An empty folder gives no entries at all, not even "." or "..".
    EXPECT_EQ(list("\\Userflash\\APP\\TSOR\\Sub\\*.*"), Names{});
    EXPECT_EQ(list("\\Userflash\\APP\\NoSuchFolder\\*.sor"), Names{});
    EXPECT_EQ(list("\\硬盘\\*.sor"), Names{});
    EXPECT_EQ(ce::CountMatches("\\Userflash\\APP\\TSOR\\*.SOR"), 3u);

    ce::FileFinder finder;
    ce::FindData data;
    ASSERT_TRUE(finder.First("\\Userflash\\APP\\TSOR\\b.sor", &data));
    EXPECT_EQ(data.size, 5u);
    EXPECT_EQ(data.attributes, ce::kAttrArchive);
    struct stat info {};
    ASSERT_EQ(::stat((root_ + "/Userflash/APP/TSOR/b.SOR").c_str(), &info), 0);
    // Microseconds cut down to whole seconds must equal the host's time, so both count from the
    // Unix epoch.
    EXPECT_EQ(data.lastWriteUs / 1000000, info.st_mtim.tv_sec);
    EXPECT_FALSE(finder.Next(&data));
}

TEST(Wildcards, MatchLikeTheInstrumentsFileSystem) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A question mark takes one character, not one byte: 光 is three bytes in UTF-8 and matches a
    // single "?". *.* is a special case that also accepts names without a dot, while *.sor needs
    // its dot and so refuses "asor". The pattern must cover the whole name: a*b*c fails on aXXcYYb
    // because text remains after the c.
    const Case cases[] = {
        {"*.sor", "trace.sor", true},
        {"*.sor", "TRACE.SOR", true},
        {"*.SOR", "a.Sor", true},
        {"*.sor", "a.sor.bak", false},
        {"*.sor", "asor", false},
        {"*.sor", ".sor", true},
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", "", true},
        {"?", "光", true},
        {"??.sor", "光纤.sor", true},
        {"?.sor", "光纤.sor", false},
        {"OTDR-*-1550.sor", "otdr-7-1550.sor", true},
        {"OTDR-*-1550.sor", "OTDR-7-1310.sor", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXcYYb", false},
        {"Resource_*.ini", "Resource_English.ini", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ce::WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

} // namespace
