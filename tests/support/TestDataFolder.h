#pragma once

#include <string>

// A fresh, empty folder under the system's temporary directory, removed with its contents
// when the object goes away. Tests use it as the instrument's data folder.
class TestDataFolder {
public:
    TestDataFolder();
    ~TestDataFolder();
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
