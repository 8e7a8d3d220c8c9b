#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

// Files by instrument path (see Paths.h). Every call reports failure by its result and, where
// asked, a message; short reads and failed writes are failures.

// Attribute bits as the instrument's file system reports them.
inline constexpr uint32_t kAttrReadOnly = 0x01;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrArchive = 0x20; // every regular file carries it
inline constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;

class File {
public:
    enum class Mode {
        Read,           // existing file, read only
        ReadWrite,      // existing file
        CreateTruncate, // read-write, created or emptied
        OpenOrCreate,   // read-write, created when missing, contents kept
    };
    enum class Origin { Begin, Current, End };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(std::string_view instrumentPath, Mode mode, std::string* error = nullptr);
    bool IsOpen() const { return fd_ >= 0; }
    // Reads exactly `size` bytes; *got (optional) receives what was read. End of file before
    // `size` is a failure.
    bool Read(void* buffer, size_t size, size_t* got = nullptr);
    // Reads up to `size` bytes; *got receives the count (0 at the end). False only on error.
    bool ReadSome(void* buffer, size_t size, size_t* got);
    bool Write(const void* data, size_t size);
    bool Write(std::span<const uint8_t> bytes) { return Write(bytes.data(), bytes.size()); }
    // Returns the new position, or -1.
    int64_t Seek(int64_t offset, Origin origin = Origin::Begin);
    int64_t Position() const;
    int64_t Size() const;
    bool Flush(); // to the disk (fsync)
    // A close can fail (data not written); the file is closed either way.
    bool Close();

private:
    int fd_ = -1;
};

// Reads a whole file (at most kMaxWholeFileBytes). False when missing, unreadable or too big.
inline constexpr size_t kMaxWholeFileBytes = size_t{256} << 20;
bool ReadWholeFile(const std::string& instrumentPath, std::vector<uint8_t>* bytes);

// Replaces a file's contents so that a crash or power loss at any moment leaves either the old
// file or the new one: the bytes go to a temporary file in the same folder, which is synced,
// renamed over the target, and the folder synced. Every file the program rewrites goes here.
bool WriteFileAtomic(const std::string& instrumentPath, std::span<const uint8_t> bytes,
                     std::string* error = nullptr);
// The same for the platform's own files at host paths (the registry, the clock offset).
bool WriteHostFileAtomic(const std::string& hostPath, std::span<const uint8_t> bytes,
                         std::string* error = nullptr);
bool ReadHostFile(const std::string& hostPath, std::vector<uint8_t>* bytes);
// Name prefix of those temporary files; listings skip them.
inline constexpr std::string_view kTempFilePrefix = ".otdr-tmp-";
// Removes what interrupted atomic writes left: the temporary files of our prefix in a host
// folder and all its subfolders (links are not followed). Returns how many went.
int RemoveStaleTempFiles(const std::string& hostFolder);
// True when a new file can be made in the host folder: a temporary file is made and removed.
bool CanWriteInHostFolder(const std::string& hostFolder, std::string* error = nullptr);
// Test hook: while set, WriteFileAtomic fails just before the rename (as a crash there would).
void SetAtomicWriteFailureForTest(bool failBeforeRename);

bool FileExists(std::string_view instrumentPath); // a file or a folder
bool IsDirectory(std::string_view instrumentPath);
// kAttrDirectory for a folder, kAttrArchive for a file (plus kAttrReadOnly when it cannot be
// written); kInvalidAttributes when it does not exist or the path is refused.
uint32_t FileAttributes(std::string_view instrumentPath);
// One level: the parent must exist. Fails when the name exists (even as a folder).
bool CreateDirectory(std::string_view instrumentPath, std::string* error = nullptr);
// Files only: a folder is refused, never removed.
bool DeleteFile(std::string_view instrumentPath, std::string* error = nullptr);
// Copies a file, replacing the target, keeping the source's last-write time. The target is
// written like WriteFileAtomic, so a failed copy leaves the old target.
bool CopyFile(std::string_view from, std::string_view to, std::string* error = nullptr);
// Bytes available to the program on the volume holding the path.
bool FreeSpace(std::string_view instrumentPath, uint64_t* bytesAvailable);

} // namespace ce
