// Save temporaries: O_TMPFILE linked in at the end; named and flock-ed where that is missing.
#include "platform/mci/waveaudio/save_temp.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mci/waveaudio/file_io.h"

namespace save_temp {
namespace {

constexpr char kPrefix[] = ".miravell-";
constexpr size_t kRandomChars = 6;  // as mkstemp's XXXXXX
constexpr int kTries = 100;

bool IsOurName(const char* name) {
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0 || std::strlen(name) != sizeof kPrefix - 1 + kRandomChars)
        return false;
    for (const char* p = name + sizeof kPrefix - 1; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir + (dir.empty() || dir.back() == '/' ? "" : "/") + name;
}

std::string RandomName() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::string name = kPrefix;
    for (size_t i = 0; i < kRandomChars; ++i)
        name += kChars[generator() % (sizeof kChars - 1)];
    return name;
}

bool SameFile(int fd, const std::string& path) {
    struct stat open {}, named {};
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Without /proc an unnamed file can be linked only with a privilege most users lack.
bool CanLinkUnnamed() { return access("/proc/self/fd", X_OK) == 0; }

std::function<void()>& BeforeCommit() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void SweepLeftovers(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return;
    while (dirent* entry = readdir(d)) {
        if (!IsOurName(entry->d_name))
            continue;
        const std::string path = Join(dir, entry->d_name);
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // The lock is held by the save that writes it: one we can take belongs to nobody alive.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            SameFile(fd, path))
            unlink(path.c_str());
        close(fd);
    }
    closedir(d);
}

int Begin(const std::string& dir, Temp* temp) {
    if (CanLinkUnnamed()) {
        const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            flock(fd, LOCK_EX);  // held on by the name it gets at the end, until the rename
            temp->fd = fd;
            temp->unnamed = true;
            return 0;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
    for (int i = 0; i < kTries; ++i) {
        std::string name = Join(dir, kPrefix) + "XXXXXX";
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return errno;
        // A file system without locks (NFS without its lock daemon) refuses flock: no sweep can
        // lock the file there either, so the save goes on without the lock.
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Another save's sweep may have found it before the lock: then it is gone, try again.
        if (SameFile(fd, name)) {
            temp->fd = fd;
            temp->name = name;
            return 0;
        }
        close(fd);
    }
    return EEXIST;
}

int Commit(Temp* temp, const std::string& target, bool replace) {
    // A copy runs: the hook may replace itself.
    if (const std::function<void()> hook = BeforeCommit())
        hook();
    if (temp->unnamed) {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", temp->fd);
        // A link never replaces: the unnamed file takes a free name in one step, or fails.
        if (!replace)
            return linkat(AT_FDCWD, self, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        const size_t slash = target.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
        int err = EEXIST;
        for (int i = 0; i < kTries && err == EEXIST; ++i) {
            std::string name = Join(dir, RandomName());
            if (linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temp->name = name;
                err = 0;
            } else {
                err = errno;
            }
        }
        if (err != 0)
            return err;
    }
    if (!replace) {
        if (const int err = RenameNoReplace(temp->name, target); err != 0)
            return err;
        temp->name.clear();
        return 0;
    }
    if (rename(temp->name.c_str(), target.c_str()) != 0)
        return errno;
    temp->name.clear();
    return 0;
}

void SetBeforeCommit(std::function<void()> hook) { BeforeCommit() = std::move(hook); }

void End(Temp* temp) {
    if (!temp->name.empty())
        unlink(temp->name.c_str());
    if (temp->fd >= 0)
        close(temp->fd);
    temp->fd = -1;
    temp->name.clear();
}

}  // namespace save_temp
