// The take folder's policy: where takes are made, that the folder is the user's own, how a take is
// named, locked and removed.
#include "platform/mci/waveaudio/take_folder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mci/device.h"
#include "platform/mci/waveaudio/file_io.h"
#include "platform/mci/waveaudio/write_cause.h"
#include "platform/winapi/language.h"

namespace take_store {
namespace {

constexpr const char* kPrefix = "take-";
constexpr const char* kSuffix = ".wav";
constexpr const char* kStamp = "%Y%m%d-%H%M%S";
// Room a take folder must have beyond the header: a disk that cannot hold this is full already.
constexpr off_t kRoom = 16 * 1024;
// errno-like code for a fallback folder that is a link or not the user's own.
constexpr int kNotPrivate = -1;
// errno-like codes for a state folder (or the folder its link names) that is another user's, or
// that others may write: either could delete or swap the takes.
constexpr int kNotOurs = -2;
constexpr int kOpenToOthers = -3;

std::string g_failure;  // why the last Create failed (UI thread)

// A folder refused, with why (an errno or one of the codes above): false, or -1 for no descriptor.
bool Refuse(int* err, int why) {
    *err = why;
    return false;
}
int Refused(int* err, int why) {
    *err = why;
    return -1;
}

// Makes the folder and its parents, private to the user as the state folder should be; an existing
// one must be the user's and closed to others, as the fallback must.
bool MakeFolders(const std::string& folder, int* err) {
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return Refuse(err, errno);
        if (at == std::string::npos)
            break;
    }
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        return Refuse(err, errno);
    if (!S_ISDIR(st.st_mode))
        return Refuse(err, ENOTDIR);
    // Followed through a link: what counts is the folder the takes land in.
    if (st.st_uid != geteuid())
        return Refuse(err, kNotOurs);
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return Refuse(err, kOpenToOthers);
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return Refuse(err, errno);
    return true;
}

// The fallback lives in a shared folder: it must be a real folder of this user's, mode 0700, or
// another user could read the takes or plant files for us to delete.
bool PrivateFolder(const std::string& folder, bool make, int* err) {
    if (make && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Refuse(err, errno);
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0)
        return Refuse(err, errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return Refuse(err, kNotPrivate);
    if ((st.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0)
        return Refuse(err, errno);
    return true;
}

// Why a folder refused: its own policy's words, or the cause of a failed write as a save says it.
std::string Why(int err) {
    switch (err) {
    case kNotPrivate: return TranslateText(kDeviceContext, "It is a link or another user's folder.");
    case kNotOurs: return TranslateText(kDeviceContext, "It is another user's folder.");
    case kOpenToOthers: return TranslateText(kDeviceContext, "Others may write there.");
    default: {
        char text[512];
        mciGetErrorStringA(CauseOf(err).error, text, sizeof text);
        std::string why = text;
        std::replace(why.begin(), why.end(), '\n', ' ');  // the kernel's words stay on the folder's line
        return why;
    }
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
        return Refused(err, errno);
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
        return Refused(err, failed);
    }
    *path = name;
    return fd;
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

int Create(const std::vector<uint8_t>& header, std::string* path) {
    const std::string state = StateFolder();
    const std::string fallback = FallbackFolder();
    int stateErr = 0, fallbackErr = 0;
    int fd = MakeFolders(state, &stateErr) ? CreateIn(state, header, path, &stateErr) : -1;
    if (fd < 0 && PrivateFolder(fallback, true, &fallbackErr))
        fd = CreateIn(fallback, header, path, &fallbackErr);
    if (fd < 0) {
        g_failure = state + ": " + Why(stateErr) + "\n" + fallback + ": " + Why(fallbackErr);
        MciSetErrorDetail(MCIERR_NO_TAKE_FOLDER, g_failure);
    }
    return fd;
}

std::string Failure() { return g_failure; }

bool Lock(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool PrivateFallback() {
    int err = 0;
    return PrivateFolder(FallbackFolder(), false, &err);
}

std::string RealFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

bool HasTakeName(const std::string& name) {
    return name.size() > std::strlen(kPrefix) + std::strlen(kSuffix) && name.rfind(kPrefix, 0) == 0 &&
           name.compare(name.size() - std::strlen(kSuffix), std::string::npos, kSuffix) == 0;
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

bool Remove(int fd, const std::string& path) {
    struct stat open {}, named {};
    if (fstat(fd, &open) != 0 || lstat(path.c_str(), &named) != 0 || !Same(open, named))
        return false;
    return unlink(path.c_str()) == 0;
}

}  // namespace take_store
