/*
 * Runs the files of two seed folders through the trace readers and expects each read to return 0.
 * A folder is listed first, then every file in it is loaded whole and read into a fresh record, so
 * one seed leaves nothing behind for the next.
 */
#include "files/LoadedTraceRecord.h"
#include "files/SorRecord.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>

// The fuzzers start from these files; each must stay a file the readers accept, or the
// fuzzers would start from nothing useful.

namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> Seeds(const char* folder) {
    std::vector<std::filesystem::path> paths;
    // OTDR_TEST_DATA_DIR must not end in a slash, since parent_path would then strip only that
    // slash.
    const auto dir = std::filesystem::path(OTDR_TEST_DATA_DIR).parent_path() / "fuzz" / folder;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        paths.push_back(entry.path());
    }
    return paths;
}

TEST(FuzzSeedTest, TraceFileSeedsRead) {
    const auto seeds = Seeds("corpus_sor");
    // The minimum is needed because the loop below checks nothing when the folder is empty.
    EXPECT_GE(seeds.size(), 4u);
    for (const auto& path : seeds) {
        SorRecord r;
        EXPECT_EQ(r.ReadFromBytes(FileBytes(path)), 0) << path;
    }
}

TEST(FuzzSeedTest, OlderTraceFileSeedsRead) {
    const auto seeds = Seeds("corpus_sor_older");
    EXPECT_GE(seeds.size(), 2u);
    for (const auto& path : seeds) {
        auto loaded = std::make_unique<LoadedTraceRecord>();
        EXPECT_EQ(ReadOlderTraceFile(FileBytes(path), *loaded), 0) << path;
    }
}

} // namespace
