// Take files: made in the state folder and locked while recorded; orphans found, mended and offered.
#include "platform/mci/waveaudio/take_store.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mci/waveaudio/file_io.h"
#include "platform/mci/waveaudio/riff.h"
#include "platform/mci/waveaudio/wave_format.h"

namespace take_store {
namespace {

constexpr const char* kPrefix = "take-";
constexpr const char* kSuffix = ".wav";
constexpr const char* kStamp = "%Y%m%d-%H%M%S";
// Made by the first scan of a release that marks its takes: unmarked takes of the release before
// are recognised only when they are older than this file.
constexpr const char* kMarkedSince = ".takes-marked-since";
// Room a take folder must have beyond the header: a disk that cannot hold this is full already.
constexpr off_t kRoom = 16 * 1024;
// errno-like code for a fallback folder that is a link or not the user's own.
constexpr int kNotPrivate = -1;
// errno-like codes for a state folder (or the folder its link names) that is another user's, or
// that others may write: either could delete or swap the takes.
constexpr int kNotOurs = -2;
constexpr int kOpenToOthers = -3;

std::string g_failure;  // why the last Create failed (UI thread)

// Makes the folder and its parents, private to the user as the state folder should be; an existing
// one must be the user's and closed to others, as the fallback must.
bool MakeFolders(const std::string& folder, int* err) {
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return *err = errno, false;
        if (at == std::string::npos)
            break;
    }
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        return *err = errno, false;
    if (!S_ISDIR(st.st_mode))
        return *err = ENOTDIR, false;
    // Followed through a link: what counts is the folder the takes land in.
    if (st.st_uid != geteuid())
        return *err = kNotOurs, false;
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return *err = kOpenToOthers, false;
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return *err = errno, false;
    return true;
}

// The fallback lives in a shared folder: it must be a real folder of this user's, mode 0700, or
// another user could read the takes or plant files for us to delete.
bool PrivateFolder(const std::string& folder, bool make, int* err) {
    if (make && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return *err = errno, false;
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0)
        return *err = errno, false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return *err = kNotPrivate, false;
    if ((st.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0)
        return *err = errno, false;
    return true;
}

std::string RealFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

bool HasTakeName(const std::string& name) {
    return name.size() > std::strlen(kPrefix) + std::strlen(kSuffix) && name.rfind(kPrefix, 0) == 0 &&
           name.compare(name.size() - std::strlen(kSuffix), std::string::npos, kSuffix) == 0;
}

const char* Why(int err) {
    switch (err) {
    case ENOSPC: case EDQUOT: case EFBIG: return "the disk is full";
    case EACCES: case EPERM: return "you may not write there";
    case EROFS: return "the disk is read-only";
    case ENOENT: case ENOTDIR: return "the folder cannot be made";
    case kNotPrivate: return "it is a link or another user's folder";
    case kNotOurs: return "it is another user's folder";
    case kOpenToOthers: return "others may write there";
    default: return std::strerror(err);
    }
}

int CreateIn(const std::string& folder, const std::vector<uint8_t>& header, std::string* path, int* err) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, kStamp, &local);
    // Made under a name no scan looks at, locked and marked, and only then given a take's name: a
    // scan by another Miravell never finds it empty and unlocked and takes it for an orphan.
    std::string hidden = folder + "/." + kPrefix + stamp + "-XXXXXX" + kSuffix;
    int fd = mkostemps(hidden.data(), static_cast<int>(std::strlen(kSuffix)), O_CLOEXEC);
    if (fd < 0)
        return *err = errno, -1;
    std::string name = folder + "/" + hidden.substr(folder.size() + 2);
    int failed = 0;
    if (!Lock(fd))
        failed = errno;
    else if (!WriteAll(fd, header.data(), header.size()))
        failed = errno;
    else if (int room = posix_fallocate(fd, static_cast<off_t>(header.size()), kRoom); room != 0)
        failed = room;
    else if (ftruncate(fd, static_cast<off_t>(header.size())) != 0)
        failed = errno;
    else
        failed = RenameNoReplace(hidden, name);
    if (failed != 0) {
        close(fd);
        unlink(hidden.c_str());
        return *err = failed, -1;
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

// The header on disk is exactly the one we would write for the size it states.
bool HasOurLayout(int fd, const WaveChunks& chunks) {
    const std::vector<uint8_t> ours = BuildWaveHeader(chunks.fmtBody, chunks.dataBytes, true, chunks.takeMark);
    if (ours.size() != chunks.dataOffset)
        return false;
    std::vector<uint8_t> onDisk(ours.size());
    return pread(fd, onDisk.data(), onDisk.size(), 0) == static_cast<ssize_t>(onDisk.size()) && onDisk == ours;
}

// When the state folder's stamp was made: the first scan of a release that marks takes makes it.
bool MarkedSince(struct timespec* since) {
    const std::string stamp = StateFolder() + "/" + kMarkedSince;
    int fd = open(stamp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        close(fd);
    struct stat st {};
    if (lstat(stamp.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *since = st.st_mtim;
    return true;
}

// A take of the release before the mark: in the state folder (which only Miravell writes), in
// exactly the layout that release wrote, and last written before this release first looked. A
// user's own file put there later, or any file of another layout, is never taken for one.
bool IsLegacyTake(int fd, const WaveChunks& chunks, const struct stat& st) {
    struct timespec since {};
    if (chunks.takeMark || !MarkedSince(&since) || !HasOurLayout(fd, chunks))
        return false;
    return st.st_mtim.tv_sec < since.tv_sec || (st.st_mtim.tv_sec == since.tv_sec && st.st_mtim.tv_nsec < since.tv_nsec);
}

enum class Found { NotOurs, Empty, Sound };

// Reads an unlocked take; brings its header up to the data on disk.
Found Inspect(int fd, bool inState, Orphan* orphan) {
    WaveChunks chunks;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || !FindWaveChunks(fd, &chunks))
        return Found::NotOurs;
    const bool legacy = inState && IsLegacyTake(fd, chunks, st);
    if (!chunks.takeMark && !legacy)
        return Found::NotOurs;
    if (!HasOurLayout(fd, chunks))
        return Found::NotOurs;  // marked, but not as we write: leave it as it is
    WaveFormat format;
    if (!ParseFmt(chunks.fmtBody, &format))
        return Found::NotOurs;
    const uint32_t blockAlign = format.blockAlign;
    orphan->rate = format.rate;
    if (blockAlign == 0 || orphan->rate == 0 || static_cast<uint64_t>(st.st_size) < chunks.dataOffset)
        return Found::NotOurs;
    const uint64_t onDisk = static_cast<uint64_t>(st.st_size) - chunks.dataOffset;
    const uint64_t whole = onDisk - onDisk % blockAlign;
    if (whole != chunks.dataBytes) {
        // Only a header of our own layout is rewritten in place; the data is never moved.
        std::vector<uint8_t> header = BuildWaveHeader(chunks.fmtBody, whole, true, chunks.takeMark);
        if (header.size() != chunks.dataOffset || !WriteAllAt(fd, header.data(), header.size(), 0))
            return Found::NotOurs;
        // A failing disk may lose this mend; the data stays, and the next scan mends it again.
        (void)fdatasync(fd);
        // An old take keeps its time, or the next scan would no longer know it for one.
        if (legacy) {
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            futimens(fd, times);
        }
    }
    orphan->frames = whole / blockAlign;
    return orphan->frames > 0 ? Found::Sound : Found::Empty;
}

bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::string StateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/miravell";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && *home != '\0' ? home : "/") + "/.local/state/miravell";
}

std::string FallbackFolder() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/miravell-" + std::to_string(geteuid());
}

std::string Folder() {
    int err = 0;
    std::string state = StateFolder();
    if (MakeFolders(state, &err))
        return state;
    std::string fallback = FallbackFolder();
    PrivateFolder(fallback, true, &err);
    return fallback;
}

int Create(const std::vector<uint8_t>& header, std::string* path) {
    const std::string state = StateFolder();
    const std::string fallback = FallbackFolder();
    int stateErr = 0, fallbackErr = 0;
    int fd = MakeFolders(state, &stateErr) ? CreateIn(state, header, path, &stateErr) : -1;
    if (fd < 0 && PrivateFolder(fallback, true, &fallbackErr))
        fd = CreateIn(fallback, header, path, &fallbackErr);
    if (fd < 0)
        g_failure = "neither in " + state + " (" + Why(stateErr) + ") nor in " + fallback + " (" + Why(fallbackErr) + ")";
    return fd;
}

std::string Failure() { return g_failure; }

bool Lock(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool IsTake(int fd, const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!HasTakeName(name))
        return false;
    const std::string folder = RealFolder(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    const bool inState = !folder.empty() && folder == RealFolder(StateFolder());
    int err = 0;
    const bool inFallback = !inState && !folder.empty() && folder == RealFolder(FallbackFolder()) &&
                            PrivateFolder(FallbackFolder(), false, &err);
    if (!inState && !inFallback)
        return false;
    struct stat st {};
    WaveChunks chunks;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || !FindWaveChunks(fd, &chunks))
        return false;
    return chunks.takeMark || (inState && IsLegacyTake(fd, chunks, st));
}

bool IsTake(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool take = IsTake(fd, path);
    close(fd);
    return take;
}

bool Remove(int fd, const std::string& path) {
    struct stat open {}, named {};
    if (fstat(fd, &open) != 0 || lstat(path.c_str(), &named) != 0 || !Same(open, named))
        return false;
    return unlink(path.c_str()) == 0;
}

std::vector<Orphan> FindOrphans() {
    std::vector<Orphan> found;
    const std::string state = RealFolder(StateFolder());
    std::vector<std::string> folders{state};
    int err = 0;
    if (PrivateFolder(FallbackFolder(), false, &err)) {
        std::string fallback = RealFolder(FallbackFolder());
        if (fallback != state)
            folders.push_back(fallback);
    }
    for (const std::string& folder : folders) {
        DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (!HasTakeName(name))
                continue;
            std::string path = folder + "/" + name;
            int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0)
                continue;
            // A locked take is being recorded right now.
            if (!Lock(fd)) {
                close(fd);
                continue;
            }
            Orphan orphan;
            orphan.path = path;
            struct stat st {};
            fstat(fd, &st);
            orphan.recorded = RecordedAt(name, st);
            switch (Inspect(fd, folder == state, &orphan)) {
            case Found::Sound: found.push_back(orphan); break;
            case Found::Empty: Remove(fd, path); break;  // ours, and nothing was recorded: no question worth asking
            case Found::NotOurs: break;
            }
            close(fd);
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end(), [](const Orphan& a, const Orphan& b) { return a.recorded > b.recorded; });
    return found;
}

}  // namespace take_store
