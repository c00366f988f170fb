// Take files: made in the state folder and locked while recorded; orphans found, mended and offered.
#include "platform/mci/waveaudio/take_store.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/wave_file.h"

namespace take_store {
namespace {

constexpr const char* kPrefix = "take-";
constexpr const char* kSuffix = ".wav";
constexpr const char* kStamp = "%Y%m%d-%H%M%S";

std::string StateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/miravell";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && *home != '\0' ? home : "/") + "/.local/state/miravell";
}

std::string FallbackFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// Makes the folder and its parents, private to the user as the state folder should be.
bool MakeFolders(const std::string& folder) {
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (at == std::string::npos)
            break;
    }
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string RealFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

bool HasTakeName(const std::string& name) {
    return name.size() > std::strlen(kPrefix) + std::strlen(kSuffix) && name.rfind(kPrefix, 0) == 0 &&
           name.compare(name.size() - std::strlen(kSuffix), std::string::npos, kSuffix) == 0;
}

int CreateIn(const std::string& folder, std::string* path) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, kStamp, &local);
    // Made under a name no scan looks at, locked, and only then given a take's name: a scan by
    // another Miravell never finds it empty and unlocked and takes it for an orphan.
    std::string hidden = folder + "/." + kPrefix + stamp + "-XXXXXX" + kSuffix;
    int fd = mkostemps(hidden.data(), static_cast<int>(std::strlen(kSuffix)), O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::string name = folder + "/" + hidden.substr(folder.size() + 2);
    if (!Lock(fd) || renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) {
        close(fd);
        unlink(hidden.c_str());
        return -1;
    }
    *path = name;
    return fd;
}

std::time_t RecordedAt(const std::string& name, const struct stat& st) {
    std::tm when {};
    const char* rest = strptime(name.c_str() + std::strlen(kPrefix), kStamp, &when);
    if (rest == nullptr)
        return st.st_mtime;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24 : 0;
}

// Reads an unlocked take; brings its header up to the data on disk. False when it holds no sound.
bool Inspect(int fd, Orphan* orphan) {
    WaveChunks chunks;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !FindWaveChunks(fd, &chunks))
        return false;
    const uint32_t blockAlign = Le32(chunks.fmtBody, 12) & 0xFFFF;
    orphan->rate = Le32(chunks.fmtBody, 4);
    if (blockAlign == 0 || orphan->rate == 0 || static_cast<uint64_t>(st.st_size) < chunks.dataOffset)
        return false;
    const uint64_t onDisk = static_cast<uint64_t>(st.st_size) - chunks.dataOffset;
    const uint64_t whole = onDisk - onDisk % blockAlign;
    if (whole != chunks.dataBytes) {
        // Only a header of our own layout is rewritten in place; the data is never moved.
        std::vector<uint8_t> header = BuildWaveHeader(chunks.fmtBody, whole, true);
        if (header.size() != chunks.dataOffset || !WriteAllAt(fd, header.data(), header.size(), 0))
            return false;
        fdatasync(fd);
    }
    orphan->frames = whole / blockAlign;
    return orphan->frames > 0;
}

}  // namespace

std::string Folder() {
    std::string state = StateFolder();
    return MakeFolders(state) ? state : FallbackFolder();
}

int Create(std::string* path) {
    std::string state = StateFolder();
    int fd = MakeFolders(state) ? CreateIn(state, path) : -1;
    return fd >= 0 ? fd : CreateIn(FallbackFolder(), path);
}

bool Lock(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool IsTake(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || !HasTakeName(path.substr(slash + 1)))
        return false;
    std::string folder = RealFolder(slash == 0 ? "/" : path.substr(0, slash));
    return !folder.empty() && (folder == RealFolder(StateFolder()) || folder == RealFolder(FallbackFolder()));
}

std::vector<Orphan> FindOrphans() {
    std::vector<Orphan> found;
    std::vector<std::string> folders{RealFolder(StateFolder())};
    std::string fallback = RealFolder(FallbackFolder());
    if (fallback != folders[0])
        folders.push_back(fallback);
    for (const std::string& folder : folders) {
        DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (!HasTakeName(name))
                continue;
            std::string path = folder + "/" + name;
            int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0)
                continue;
            struct stat st {};
            // A locked take is being recorded right now; a take of someone else is not ours to touch.
            if (!Lock(fd) || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
                close(fd);
                continue;
            }
            Orphan orphan;
            orphan.path = path;
            orphan.recorded = RecordedAt(name, st);
            if (Inspect(fd, &orphan))
                found.push_back(orphan);
            else if (st.st_size <= 4096)
                unlink(path.c_str());  // nothing was recorded: no question worth asking
            close(fd);
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end(), [](const Orphan& a, const Orphan& b) { return a.recorded > b.recorded; });
    return found;
}

}  // namespace take_store
