/*
 * Translates the instrument's backslash paths into host paths under one data folder. SetDataRoot
 * prepares that folder and the folders of the volumes present; MapPath then checks a path, finds
 * its volume in a fixed table and resolves the remaining components against the disk without
 * regard to case. The root and the presence flags are shared by all threads behind one mutex.
 * Until a root is set, MapPath refuses every path.
 */
#include "platform/ce/Paths.h"

#include "platform/ce/File.h"
#include "platform/ce/Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace ce {

namespace {

struct VolumeInfo {
    Volume volume;
    std::string_view root;       // as the instrument writes it
    std::string_view name;       // its first component
    std::string_view hostFolder; // under the data folder
    bool presentAtStart;
};

// Info indexes this table by the enum value, so the rows must stand in the order of Volume. The
// host folder may differ from the instrument's name: "\硬盘\a.sor" maps to usbdisk/a.sor under the
// root.
constexpr std::array<VolumeInfo, kVolumeCount> kVolumes = {{
    {Volume::Userflash, "\\Userflash\\", "Userflash", "Userflash", true},
    {Volume::Userflash2, "\\Userflash2\\", "Userflash2", "Userflash2", true},
    {Volume::UDisk, "\\UDISK\\", "UDISK", "UDISK", true},
    {Volume::UsbDisk, "\\硬盘\\", "硬盘", "usbdisk", false},
    {Volume::StorageCard, "\\Storage Card\\", "Storage Card", "sdcard", false},
    {Volume::Windows, "\\windows\\", "windows", "windows", true},
}};

// mu guards both root and present. The flags get their starting values before any root is known.
struct PathState {
    std::mutex mu;
    std::string root;
    std::array<bool, kVolumeCount> present{};
    PathState() {
        for (const VolumeInfo& info : kVolumes) {
            present[static_cast<size_t>(info.volume)] = info.presentAtStart;
        }
    }
};

// Not deleted, so paths can still be mapped while static objects are being destroyed.
PathState& State() {
    static PathState* state = new PathState();
    return *state;
}

const VolumeInfo& Info(Volume volume) {
    return kVolumes[static_cast<size_t>(volume)];
}

// The caller holds state.mu. With no root yet this does nothing, and SetDataRoot makes the folder
// later if the volume is still present. The result of mkdir is not looked at, as the folder
// usually exists already.
void CreateVolumeFolderLocked(PathState& state, Volume volume) {
    if (!state.root.empty()) {
        std::string folder = state.root + "/" + std::string(Info(volume).hostFolder);
        ::mkdir(folder.c_str(), 0755);
    }
}

// Returns false in every case, so a caller can report and leave in one statement.
bool Fail(std::string* error, std::string_view path, const char* why) {
    if (error != nullptr) {
        *error = "instrument path \"" + std::string(path) + "\": " + why;
    }
    return false;
}

// The backslash is not listed because it separates components. '/' is, since it would add a level
// to the host path. Bytes from 0x80 up pass, as they belong to UTF-8 sequences.
bool IsForbiddenChar(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::strchr("/:*?\"<>|", c) != nullptr;
}

// The name under `folder` that `component` denotes: the exact spelling when it exists, else
// the first (in byte order) that equals it without regard to case, else `component` itself.
std::string MatchEntry(const std::string& folder, std::string_view component, bool* exists) {
    std::string exact = folder + "/" + std::string(component);
    struct stat info {};
    // lstat finds a link even when its target is gone, so MapPath gets to see the link and refuse
    // it.
    if (::lstat(exact.c_str(), &info) == 0) {
        *exists = true;
        return std::string(component);
    }
    *exists = false;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return std::string(component);
    }
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir)) {
        if (EqualsNoCase(entry->d_name, component)) {
            matches.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    if (matches.empty()) {
        return std::string(component);
    }
    *exists = true;
    // The smallest name makes the choice independent of readdir's order. With "A.sor" and "a.sor"
    // on disk, "a.SOR" gives "A.sor", as capitals sort first.
    return *std::min_element(matches.begin(), matches.end());
}

} // namespace

bool SetDataRoot(const std::string& hostDir, std::string* error, unsigned mode) {
    auto refuse = [error](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    if (hostDir.empty()) {
        return refuse("empty data folder");
    }
    // Each missing folder of the path in turn, as a first start on a fresh account needs.
    for (size_t cut = hostDir.find('/', 1);; cut = hostDir.find('/', cut + 1)) {
        const std::string folder = hostDir.substr(0, cut);
        if (::mkdir(folder.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            return refuse("cannot create " + folder + ": " + std::strerror(errno));
        }
        if (cut == std::string::npos) {
            break;
        }
    }
    struct stat info {};
    // mkdir also reports EEXIST when a plain file has the name, so the type is checked here. stat
    // follows links, so the data folder itself may be one.
    if (::stat(hostDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return refuse("not a folder");
    }
    std::string why;
    if (!CanWriteInHostFolder(hostDir, &why)) {
        return refuse(why);
    }
    // Reached only after every check has passed; a refused folder leaves the previous root in use.
    PathState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    state.root = hostDir;
    // Paths are later joined with "/", so "/data/" is kept as "/data". A lone "/" stays, as an
    // empty root means that none is set.
    while (state.root.size() > 1 && state.root.back() == '/') {
        state.root.pop_back();
    }
    for (const VolumeInfo& info : kVolumes) {
        if (state.present[static_cast<size_t>(info.volume)]) {
            CreateVolumeFolderLocked(state, info.volume);
        }
    }
    return true;
}

std::string DataRoot() {
    PathState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    return state.root;
}

void SetVolumePresent(Volume volume, bool present) {
    PathState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    // Taking a volume away only makes MapPath refuse it; its host folder and files stay and are
    // found again when it returns.
    state.present[static_cast<size_t>(volume)] = present;
    if (present) {
        CreateVolumeFolderLocked(state, volume);
    }
}

bool IsVolumePresent(Volume volume) {
    PathState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    return state.present[static_cast<size_t>(volume)];
}

std::string_view VolumeRoot(Volume volume) {
    return Info(volume).root;
}

// Both results are views into instrumentPath, and the folder keeps its trailing backslash:
// "\UDISK\*.sor" gives "\UDISK\" and "*.sor". Without a backslash the folder is empty and the leaf
// is the whole text.
void SplitInstrumentPath(std::string_view instrumentPath, std::string_view* folder,
                         std::string_view* leaf) {
    size_t cut = instrumentPath.rfind('\\');
    cut = cut == std::string_view::npos ? 0 : cut + 1;
    *folder = instrumentPath.substr(0, cut);
    *leaf = instrumentPath.substr(cut);
}

// *hostPath is written only on success. The last components need not exist, so the path of a file
// still to be created can be mapped too.
bool MapPath(std::string_view path, std::string* hostPath, std::string* error) {
    if (path.empty() || path[0] != '\\') {
        return Fail(error, path, "does not start with a backslash");
    }
    if (!IsValidUtf8(path)) {
        return Fail(error, path, "is not valid UTF-8");
    }
    for (char c : path) {
        if (IsForbiddenChar(static_cast<unsigned char>(c))) {
            return Fail(error, path, "holds a character names may not contain");
        }
    }
    std::string_view body = path.substr(1);
    // Only one trailing backslash is dropped. A second one leaves an empty component, which is
    // refused below.
    if (!body.empty() && body.back() == '\\') {
        body.remove_suffix(1); // a folder's trailing backslash
    }
    std::vector<std::string_view> components;
    // The path "\" leaves an empty body, skips the loop and is refused as naming no volume.
    for (size_t pos = 0; !body.empty();) {
        size_t end = body.find('\\', pos);
        std::string_view component =
            body.substr(pos, end == std::string_view::npos ? end : end - pos);
        if (component.empty()) {
            return Fail(error, path, "has an empty component");
        }
        if (component == "." || component == "..") {
            return Fail(error, path, "has a . or .. component");
        }
        components.push_back(component);
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    if (components.empty()) {
        return Fail(error, path, "names no volume");
    }
    const VolumeInfo* volume = nullptr;
    for (const VolumeInfo& info : kVolumes) {
        if (EqualsNoCase(info.name, components[0])) {
            volume = &info;
        }
    }
    if (volume == nullptr) {
        return Fail(error, path, "is on no volume of the instrument");
    }
    std::string root;
    {
        // Presence and root are read under one lock so that they belong together. The lock ends
        // before the disk is searched, so slow folders do not hold up other threads.
        PathState& state = State();
        std::lock_guard<std::mutex> guard(state.mu);
        if (!state.present[static_cast<size_t>(volume->volume)]) {
            return Fail(error, path, "is on a volume that is not present");
        }
        root = state.root;
    }
    if (root.empty()) {
        return Fail(error, path, "cannot be mapped: no data folder set");
    }
    std::string host = root + "/" + std::string(volume->hostFolder);
    bool exists = true;
    for (size_t i = 1; i < components.size(); ++i) {
        std::string name(components[i]);
        if (exists) {
            name = MatchEntry(host, components[i], &exists);
        }
        host += "/" + name;
        struct stat info {};
        // Checked at every level, because a link in the middle would lead the remaining components
        // out of the volume's folder.
        if (exists && ::lstat(host.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            return Fail(error, path, "passes through a symbolic link");
        }
    }
    *hostPath = std::move(host);
    return true;
}

} // namespace ce
