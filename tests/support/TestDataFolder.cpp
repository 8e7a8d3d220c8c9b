/*
 * Ties a uniquely named temporary folder to an object's lifetime.
 */
#include "support/TestDataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TestDataFolder::TestDataFolder() {
    // mkdtemp writes the final name over the X's, so the string must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "otdr-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TestDataFolder::~TestDataFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
