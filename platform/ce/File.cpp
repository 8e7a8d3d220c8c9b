/*
 * Gives the program file access by instrument path, which MapPath turns into a host path before
 * any system call; the functions with "Host" in their name take host paths directly. A File owns
 * one descriptor, -1 while closed. Whole-file writes and copies share ReplaceAtomically, so a
 * reader of the target finds either the old content or the complete new one. Failures come back as
 * false or -1, and many functions also fill an optional error text.
 */
#include "platform/ce/File.h"

#include "platform/ce/Paths.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace ce {

namespace {

// While set, ReplaceAtomically fails after writing its data but before touching the target, as an
// interrupted write would.
std::atomic<bool> gFailBeforeRename{false};

// Returns false in every case, so a caller can report and fail in one return statement. `error`
// may be null.
bool SetError(std::string* error, const std::string& what) {
    if (error != nullptr) {
        *error = what;
    }
    return false;
}

// Call it directly after the failed system call, because another call in between can overwrite
// errno.
bool SetErrno(std::string* error, const std::string& what) {
    return SetError(error, what + ": " + std::strerror(errno));
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // write may take less than asked: if 4096 of 10000 bytes are accepted, the loop goes on
        // with the remaining 5904. A signal before any byte was written is simply retried.
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 counts as a failure too, otherwise the loop could spin without progress.
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads until `size` bytes or the end; returns the count, or -1 on error.
ssize_t ReadFull(int fd, void* buffer, size_t size) {
    char* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        // The end of the file: the count so far is returned, and 0 when nothing was left, which is
        // how the copy and read loops below know they are done.
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

std::string HostFolderOf(const std::string& hostPath) {
    size_t cut = hostPath.rfind('/');
    // "/data/Opm.cfg" gives "/data"; a bare name lies in the working folder, hence ".".
    return cut == std::string::npos ? "." : hostPath.substr(0, cut);
}

// Syncing a file covers its content; the folder needs its own sync for a renamed entry to survive
// a power loss.
bool SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A new temporary file of our prefix in the folder; -1 (errno set) when none can be made.
int MakeTempFile(const std::string& folder, std::string* path) {
    *path = folder + "/" + std::string(kTempFilePrefix) + "XXXXXX";
    // mkostemp replaces the X characters in place, so `path` then holds the real name for the
    // later rename or unlink.
    return ::mkostemp(path->data(), O_CLOEXEC);
}

// A temporary file beside `hostPath`, filled by `fill`, synced and renamed over it.
template <typename Fill>
bool ReplaceAtomically(const std::string& hostPath, Fill fill, std::string* error) {
    // The temporary file must be in the target's own folder, since rename cannot move a file to
    // another file system.
    std::string folder = HostFolderOf(hostPath);
    std::string temp;
    int fd = MakeTempFile(folder, &temp);
    if (fd < 0) {
        return SetErrno(error, "cannot create a temporary file in " + folder);
    }
    ::fchmod(fd, 0644);
    bool ok = fill(fd, error);
    // The data has to reach the disk before the rename; otherwise a power loss could leave the
    // final name on an incomplete file.
    if (ok && ::fsync(fd) != 0) {
        ok = SetErrno(error, "cannot sync " + temp);
    }
    // The close runs even after a failure, so the descriptor is not leaked, but it sets the error
    // only if nothing failed earlier; the first cause is kept.
    if (::close(fd) != 0 && ok) {
        ok = SetErrno(error, "cannot close " + temp);
    }
    if (ok && gFailBeforeRename) {
        ok = SetError(error, "write interrupted before the rename (test)");
    }
    if (ok && ::rename(temp.c_str(), hostPath.c_str()) != 0) {
        ok = SetErrno(error, "cannot replace " + hostPath);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The result is ignored because the rename has already taken effect, and reporting a failure
    // would wrongly suggest that the old content is still there.
    SyncFolder(folder);
    return true;
}

bool MapOrFail(std::string_view path, std::string* host, std::string* error) {
    std::string message;
    if (!MapPath(path, host, &message)) {
        return SetError(error, message);
    }
    return true;
}

} // namespace

// Must not run while a replacement is under way below this folder: its temporary file has the same
// prefix and would be deleted before the rename. The count includes subfolders, and a folder that
// cannot be opened adds 0.
int RemoveStaleTempFiles(const std::string& hostFolder) {
    DIR* dir = ::opendir(hostFolder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    std::vector<std::string> folders;
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = hostFolder + "/" + std::string(name);
        struct stat info {};
        // lstat does not follow symbolic links, so a link is neither entered nor deleted, and one
        // pointing back up the tree cannot cause endless recursion.
        if (::lstat(path.c_str(), &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            folders.push_back(path);
        } else if (S_ISREG(info.st_mode) && name.starts_with(kTempFilePrefix) &&
                   ::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    // Subfolders are visited after this folder's handle is closed, so deep trees do not pile up
    // open handles.
    for (const std::string& folder : folders) {
        removed += RemoveStaleTempFiles(folder);
    }
    return removed;
}

// Creates and removes a real file, so the answer comes from the file system itself and not from
// the permission bits.
bool CanWriteInHostFolder(const std::string& hostFolder, std::string* error) {
    std::string probe;
    const int fd = MakeTempFile(hostFolder, &probe);
    if (fd < 0) {
        return SetErrno(error, "cannot write in it");
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

File::~File() {
    Close();
}

File::File(File&& other) noexcept : fd_(other.fd_) {
    // The source gives up the descriptor, or its destructor would close the file this object now
    // owns.
    other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
    // Without this check, moving a File to itself would close it.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool File::Open(std::string_view instrumentPath, Mode mode, std::string* error) {
    // A File can be reused, but the previous file is closed even when the new open fails.
    Close();
    std::string host;
    if (!MapOrFail(instrumentPath, &host, error)) {
        return false;
    }
    // Indexed by the value of Mode, so the order here has to follow the enum.
    static constexpr int kFlags[] = {O_RDONLY, O_RDWR, O_RDWR | O_CREAT | O_TRUNC,
                                     O_RDWR | O_CREAT};
    // O_NOFOLLOW makes the open fail if the last path component is a symbolic link; O_CLOEXEC
    // keeps the descriptor out of programs started with exec.
    int flags = kFlags[static_cast<int>(mode)] | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(host.c_str(), flags, 0644);
    if (fd < 0) {
        return SetErrno(error, "cannot open " + std::string(instrumentPath));
    }
    struct stat info {};
    // A folder can be opened read-only, so the type has to be checked. Asking the descriptor
    // instead of the path means the answer is about the very file that was opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return SetError(error, std::string(instrumentPath) + " is not a file");
    }
    fd_ = fd;
    return true;
}

bool File::Read(void* buffer, size_t size, size_t* got) {
    size_t count = 0;
    // Succeeds only when the full size was read: asking for 100 bytes with 40 left returns false
    // with *got at 40.
    bool ok = ReadSome(buffer, size, &count) && count == size;
    if (got != nullptr) {
        *got = count;
    }
    return ok;
}

// Reaching the end is a success with a short or zero *got; false means a closed file or a read
// error. Unlike in Read, `got` must not be null.
bool File::ReadSome(void* buffer, size_t size, size_t* got) {
    *got = 0;
    if (fd_ < 0) {
        return false;
    }
    ssize_t n = ReadFull(fd_, buffer, size);
    if (n < 0) {
        return false;
    }
    *got = static_cast<size_t>(n);
    return true;
}

bool File::Write(const void* data, size_t size) {
    return fd_ >= 0 && WriteAll(fd_, data, size);
}

int64_t File::Seek(int64_t offset, Origin origin) {
    // Indexed by the value of Origin, so the order has to follow that enum.
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (fd_ < 0) {
        return -1;
    }
    return ::lseek(fd_, offset, kWhence[static_cast<int>(origin)]);
}

int64_t File::Position() const {
    return fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
}

int64_t File::Size() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        return -1;
    }
    return info.st_size;
}

bool File::Flush() {
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

bool File::Close() {
    if (fd_ < 0) {
        return true;
    }
    int fd = fd_;
    // Forgotten before the close, so a second Close or the destructor cannot close a number that
    // meanwhile belongs to another file.
    fd_ = -1;
    return ::close(fd) == 0; // never retried: the descriptor is gone either way
}

bool ReadWholeFile(const std::string& instrumentPath, std::vector<uint8_t>* bytes) {
    File file;
    if (!file.Open(instrumentPath, File::Mode::Read)) {
        return false;
    }
    int64_t size = file.Size();
    // Checked before the resize, so an oversized file costs no memory.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxWholeFileBytes) {
        return false;
    }
    bytes->resize(static_cast<size_t>(size));
    size_t got = 0;
    // If the file shrank after Size was taken, this read comes up short and the whole call fails
    // with an empty vector.
    if (!file.Read(bytes->data(), bytes->size(), &got)) {
        bytes->clear();
        return false;
    }
    // A file that grew meanwhile is read to its new end, within the limit.
    uint8_t chunk[4096];
    while (file.ReadSome(chunk, sizeof chunk, &got) && got > 0) {
        if (bytes->size() + got > kMaxWholeFileBytes) {
            bytes->clear();
            return false;
        }
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    return true;
}

bool WriteFileAtomic(const std::string& instrumentPath, std::span<const uint8_t> bytes,
                     std::string* error) {
    std::string host;
    if (!MapOrFail(instrumentPath, &host, error)) {
        return false;
    }
    return WriteHostFileAtomic(host, bytes, error);
}

bool WriteHostFileAtomic(const std::string& hostPath, std::span<const uint8_t> bytes,
                         std::string* error) {
    // `fill` runs before ReplaceAtomically returns, so capturing by reference is fine. SetErrno is
    // reached only when WriteAll fails, and its false becomes the lambda's result.
    return ReplaceAtomically(
        hostPath,
        [&](int fd, std::string* err) {
            return WriteAll(fd, bytes.data(), bytes.size()) ||
                   SetErrno(err, "cannot write " + hostPath);
        },
        error);
}

bool ReadHostFile(const std::string& hostPath, std::vector<uint8_t>* bytes) {
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bytes->clear();
    char chunk[4096];
    bool ok = true;
    // Reads to the end without asking for the size, so files that report a size of 0, such as
    // those under /proc, are read too.
    for (;;) {
        ssize_t n = ReadFull(fd, chunk, sizeof chunk);
        // The sign is tested first, because -1 cast to size_t would be a huge number.
        if (n < 0 || bytes->size() + static_cast<size_t>(n) > kMaxWholeFileBytes) {
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    ::close(fd);
    if (!ok) {
        bytes->clear();
    }
    return ok;
}

void SetAtomicWriteFailureForTest(bool failBeforeRename) {
    gFailBeforeRename = failBeforeRename;
}

uint32_t FileAttributes(std::string_view instrumentPath) {
    std::string host;
    struct stat info {};
    // stat follows symbolic links, so a link reports the attributes of what it points to, and a
    // dangling one counts as missing.
    if (!MapPath(instrumentPath, &host) || ::stat(host.c_str(), &info) != 0) {
        return kInvalidAttributes;
    }
    if (S_ISDIR(info.st_mode)) {
        return kAttrDirectory;
    }
    uint32_t attributes = kAttrArchive;
    // Asks whether this process may write, not what the mode bits say: for root, a file with mode
    // 0444 is normally not read-only.
    if (::access(host.c_str(), W_OK) != 0) {
        attributes |= kAttrReadOnly;
    }
    return attributes;
}

bool FileExists(std::string_view instrumentPath) {
    return FileAttributes(instrumentPath) != kInvalidAttributes;
}

bool IsDirectory(std::string_view instrumentPath) {
    uint32_t attributes = FileAttributes(instrumentPath);
    // The invalid value is ruled out first, since its bits say nothing about a folder.
    return attributes != kInvalidAttributes && (attributes & kAttrDirectory) != 0;
}

bool CreateDirectory(std::string_view instrumentPath, std::string* error) {
    std::string host;
    if (!MapOrFail(instrumentPath, &host, error)) {
        return false;
    }
    // Creates the last folder of the path only; a missing parent or an existing folder is an
    // error.
    if (::mkdir(host.c_str(), 0755) != 0) {
        return SetErrno(error, "cannot create folder " + std::string(instrumentPath));
    }
    return true;
}

bool DeleteFile(std::string_view instrumentPath, std::string* error) {
    std::string host;
    if (!MapOrFail(instrumentPath, &host, error)) {
        return false;
    }
    struct stat info {};
    // lstat looks at a symbolic link itself, so the check below refuses links as well as folders.
    if (::lstat(host.c_str(), &info) != 0) {
        return SetErrno(error, "cannot delete " + std::string(instrumentPath));
    }
    if (!S_ISREG(info.st_mode)) {
        return SetError(error, std::string(instrumentPath) + " is not a file; not deleted");
    }
    if (::unlink(host.c_str()) != 0) {
        return SetErrno(error, "cannot delete " + std::string(instrumentPath));
    }
    return true;
}

bool CopyFile(std::string_view from, std::string_view to, std::string* error) {
    std::string source;
    std::string target;
    if (!MapOrFail(from, &source, error) || !MapOrFail(to, &target, error)) {
        return false;
    }
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        return SetErrno(error, "cannot open " + std::string(from));
    }
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return SetError(error, std::string(from) + " is not a file");
    }
    // The source stays open until the target has been replaced, so copying a file onto itself also
    // works: the old content is read completely before the rename.
    bool ok = ReplaceAtomically(
        target,
        [&](int out, std::string* err) {
            char buffer[65536];
            for (;;) {
                ssize_t n = ReadFull(in, buffer, sizeof buffer);
                if (n < 0) {
                    return SetErrno(err, "cannot read " + std::string(from));
                }
                if (n == 0) {
                    break;
                }
                if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
                    return SetErrno(err, "cannot write " + std::string(to));
                }
            }
            // Set after the last write, which would otherwise change the modification time again.
            // The values were taken before the reading started, so the copy carries the source's
            // earlier access time.
            const struct timespec times[2] = {info.st_atim, info.st_mtim};
            if (::futimens(out, times) != 0) {
                return SetErrno(err, "cannot set the time of " + std::string(to));
            }
            return true;
        },
        error);
    ::close(in);
    return ok;
}

// Counts the blocks available to unprivileged users, in units of f_frsize: 1000 blocks of 4096
// bytes give 4,096,000. On failure *bytesAvailable is left unchanged.
bool FreeSpace(std::string_view instrumentPath, uint64_t* bytesAvailable) {
    std::string host;
    struct statvfs info {};
    if (!MapPath(instrumentPath, &host) || ::statvfs(host.c_str(), &info) != 0) {
        return false;
    }
    *bytesAvailable = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    return true;
}

} // namespace ce
