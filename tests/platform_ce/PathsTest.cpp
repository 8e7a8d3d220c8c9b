/*
 * Checks how instrument paths become host paths under the data folder, which paths are refused,
 * and how a data root is chosen. MapPath is the gate: the file functions use it, so a refusal
 * there must also keep File::Open from creating anything. Volume presence and the data root are
 * global, so the fixture sets the root before each test and puts the volumes back after it. The
 * DataRoot tests use no fixture and set roots of their own.
 */
#include "platform/ce/Paths.h"

#include "platform/ce/File.h"
#include "support/TestDataFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class InstrumentPaths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(data_.path()));
        root_ = data_.path();
        fs::create_directories(root_ + "/Userflash/APP/TSOR");
        // The tree on disk has mixed case, which gives the mapping a spelling to find.
        std::ofstream(root_ + "/Userflash/APP/otdr.cfg") << "x";
    }
    // Presence would carry over into later tests, and several of them expect the USB disk and the
    // card to be absent and Userflash2 to be there.
    void TearDown() override {
        ce::SetVolumePresent(ce::Volume::UsbDisk, false);
        ce::SetVolumePresent(ce::Volume::StorageCard, false);
        ce::SetVolumePresent(ce::Volume::Userflash2, true);
    }

    TestDataFolder data_;
    std::string root_;
};

TEST_F(InstrumentPaths, MapsComponentsWithoutRegardToCase) {
    // Paths on an absent volume are refused, so both must be inserted before their rows can map.
    ce::SetVolumePresent(ce::Volume::UsbDisk, true);
    ce::SetVolumePresent(ce::Volume::StorageCard, true);
    struct Case {
        const char* instrument;
        const char* host; // under the data folder
    };
    // A component that exists takes its spelling from the disk, so OTDR.CFG becomes otdr.cfg. From
    // the first missing one on, the caller's spelling is kept, as in NewDir/Sub/a.sor; success
    // does not mean that the file exists. Volume names have host folders of their own, such as
    // /sdcard for the storage card, and one trailing backslash is dropped.
    const Case cases[] = {
        {"\\Userflash\\APP\\otdr.cfg", "/Userflash/APP/otdr.cfg"},
        {"\\UserFlash\\app\\OTDR.CFG", "/Userflash/APP/otdr.cfg"},
        {"\\USERFLASH\\APP\\TSOR\\", "/Userflash/APP/TSOR"},
        {"\\Userflash\\APP\\New File.cfg", "/Userflash/APP/New File.cfg"},
        {"\\userflash\\app\\NewDir\\Sub\\a.sor", "/Userflash/APP/NewDir/Sub/a.sor"},
        {"\\Userflash", "/Userflash"},
        {"\\userflash2\\TSOR\\", "/Userflash2/TSOR"},
        {"\\udisk\\TSOR\\x.sor", "/UDISK/TSOR/x.sor"},
        {"\\硬盘\\数据 2\\光纤 A.sor", "/usbdisk/数据 2/光纤 A.sor"},
        {"\\storage card\\T1.SOR", "/sdcard/T1.SOR"},
        {"\\Windows\\explorer.exe", "/windows/explorer.exe"},
    };
    for (const Case& c : cases) {
        std::string host;
        std::string error;
        EXPECT_TRUE(ce::MapPath(c.instrument, &host, &error)) << c.instrument << ": " << error;
        EXPECT_EQ(host, root_ + c.host) << c.instrument;
    }
}

TEST_F(InstrumentPaths, RefusesPathsThatCouldLeaveTheDataFolder) {
    fs::create_directories(root_ + "/outside");
    // The link's target is still inside the data folder, and paths through it are refused all the
    // same.
    fs::create_directory_symlink(root_ + "/outside", root_ + "/Userflash/link");
    // The explicit length 17 carries the zero byte into the string; a plain literal would stop
    // before it and name an ordinary path. LINK shows that the link is also noticed when found by
    // another case. A single trailing backslash is fine, but a double one is not.
    const std::string refused[] = {
        "",
        "Userflash\\APP\\otdr.cfg",
        "\\",
        "\\\\Userflash\\APP",
        "\\Userflash\\\\APP",
        "\\Userflash\\APP\\\\",
        "\\Userflash\\..\\..\\etc\\passwd",
        "\\Userflash\\APP\\..",
        "\\Userflash\\.\\APP",
        "\\Userflash\\APP/otdr.cfg",
        "\\Userflash/../../x",
        std::string("\\Userflash\\APP\\a\0b", 17),
        "\\Userflash\\a:b",
        "\\Userflash\\a*.sor",
        "\\Userflash\\bad\xff name",
        "\\Nowhere\\a.sor",
        "\\硬盘\\a.sor",         // USB disk not inserted
        "\\Storage Card\\a.sor", // SD card not inserted
        "\\Userflash\\link\\secret",
        "\\Userflash\\LINK\\secret",
    };
    for (const std::string& path : refused) {
        // A known start value shows that a refusal leaves the output alone.
        std::string host = "untouched";
        std::string error;
        EXPECT_FALSE(ce::MapPath(path, &host, &error)) << path;
        EXPECT_EQ(host, "untouched") << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    // Nothing is touched on the way: a refused create makes no file anywhere.
    ce::File file;
    // Joined without a check, this path would make victim directly in the data root, which is what
    // the fs::exists test looks for.
    EXPECT_FALSE(file.Open("\\Userflash\\..\\victim", ce::File::Mode::CreateTruncate));
    EXPECT_FALSE(file.Open("\\Userflash\\link\\victim", ce::File::Mode::CreateTruncate));
    EXPECT_FALSE(fs::exists(root_ + "/victim"));
    EXPECT_TRUE(fs::is_empty(root_ + "/outside"));
}

TEST_F(InstrumentPaths, RemovableVolumesComeAndGo) {
    std::string host;
    EXPECT_FALSE(ce::IsVolumePresent(ce::Volume::UsbDisk));
    EXPECT_TRUE(ce::IsVolumePresent(ce::Volume::Userflash));
    EXPECT_FALSE(ce::FileExists("\\硬盘\\"));
    ce::SetVolumePresent(ce::Volume::UsbDisk, true);
    // Inserting the disk is enough to make its root folder available; the test creates nothing
    // first.
    EXPECT_TRUE(ce::IsDirectory("\\硬盘\\"));
    EXPECT_TRUE(ce::WriteFileAtomic("\\硬盘\\kept.sor", std::vector<uint8_t>{1, 2}));
    // Removal only hides the volume. Its host files stay, which is why kept.sor is back after the
    // next insertion.
    ce::SetVolumePresent(ce::Volume::UsbDisk, false);
    EXPECT_FALSE(ce::FileExists("\\硬盘\\kept.sor"));
    ce::SetVolumePresent(ce::Volume::UsbDisk, true);
    EXPECT_TRUE(ce::FileExists("\\硬盘\\kept.sor")); // the same disk inserted again

    ce::SetVolumePresent(ce::Volume::Userflash2, false);
    EXPECT_FALSE(ce::IsDirectory("\\UserFlash2\\"));
    // The root's name is known even while the card is absent.
    EXPECT_EQ(ce::VolumeRoot(ce::Volume::StorageCard), "\\Storage Card\\");
}

// A first start on a fresh account: the folder and its missing parents are made, with the mode
// asked for. A path that is a file, or lies under one, is refused with the reason.
TEST(DataRoot, MakesMissingParentsAndRefusesWhatIsNoFolder) {
    TestDataFolder top;
    const std::string deep = top.path() + "/share/otdr/data";
    std::string error;
    ASSERT_TRUE(ce::SetDataRoot(deep, &error, 0700)) << error;
    EXPECT_TRUE(fs::is_directory(deep));
    struct stat info {};
    // Looks at the topmost new parent, not the last folder, to show that the mode applies to the
    // parents as well. The mask 0777 takes away the file type bits of st_mode.
    ASSERT_EQ(::stat((top.path() + "/share").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Folders are allowed here, but a plain file would be what is left of the write check.
    for (const auto& entry : fs::directory_iterator(deep)) {
        EXPECT_TRUE(entry.is_directory()) << entry.path() << ": the writing probe is gone";
    }

    const std::string file = top.path() + "/plain";
    std::ofstream(file) << "x";
    EXPECT_FALSE(ce::SetDataRoot(file, &error));
    EXPECT_EQ(error, "not a folder");
    EXPECT_FALSE(ce::SetDataRoot(file + "/below", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_TRUE(ce::SetDataRoot(top.path()));
}

// A folder nothing can be written in is refused at once (root writes anywhere: not for it).
TEST(DataRoot, RefusesAFolderItCannotWriteIn) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes in any folder";
    }
    TestDataFolder top;
    const std::string locked = top.path() + "/locked";
    fs::create_directory(locked);
    // Read and search rights without write: the folder can be entered and listed, but nothing can
    // be made in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(ce::SetDataRoot(locked, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_TRUE(ce::SetDataRoot(top.path()));
}

// The cut is after the last backslash, so the folder keeps it and folder plus leaf gives the whole
// path again. A path ending in a backslash has an empty leaf.
TEST(InstrumentPathSplit, SplitsFolderAndLeaf) {
    std::string_view folder;
    std::string_view leaf;
    ce::SplitInstrumentPath("\\Userflash\\APP\\TSOR\\*.sor", &folder, &leaf);
    EXPECT_EQ(folder, "\\Userflash\\APP\\TSOR\\");
    EXPECT_EQ(leaf, "*.sor");
    ce::SplitInstrumentPath("\\硬盘\\", &folder, &leaf);
    EXPECT_EQ(folder, "\\硬盘\\");
    EXPECT_EQ(leaf, "");
}

} // namespace
