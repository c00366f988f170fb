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

bool& ExchangeRefused() {
    static bool refused = false;
    return refused;
}

// A private name in dir that no sweep takes: what a replace moves out of the target's place lives
// there until it is known to be the file the user agreed to replace.
int LinkAside(const std::string& dir, const std::function<int(const std::string&)>& place, std::string* aside) {
    int err = EEXIST;
    for (int i = 0; i < kTries && err == EEXIST; ++i) {
        std::string name = Join(dir, RandomName() + "-aside");
        err = place(name);
        if (err == 0)
            *aside = name;
    }
    return err;
}

bool IsFile(const std::string& path, const FileId& id) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && IdOf(st) == id;
}

int Exchange(const std::string& a, const std::string& b) {
    if (ExchangeRefused())
        return EINVAL;
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

// The temporary (under aside) takes the target's place only if the target is that file: the two
// names are exchanged in one step, and what came out is looked at; another file is exchanged back.
int ReplaceOnly(std::string* temp, const std::string& target, const FileId& replaces) {
    const std::string aside = *temp;
    int err = Exchange(aside, target);
    if (err == ENOENT)  // the file went meanwhile: the name is taken only while it is free
        return RenameNoReplace(aside, target);
    if (err == 0) {
        if (IsFile(aside, replaces)) {
            unlink(aside.c_str());
            return 0;
        }
        err = Exchange(aside, target);
        if (err != 0)
            temp->clear();  // another's file stands under our name now: it is kept there, not removed
        return err == 0 ? EEXIST : err;
    }
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP)
        return err;
    // No exchange here: whatever holds the name is moved aside in one step, looked at, and the
    // temporary takes the free name; another file goes back. The name is empty for that moment,
    // and no file is ever unlinked but the one the user agreed to replace.
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string old;
    err = LinkAside(dir, [&](const std::string& name) { return RenameNoReplace(target, name); }, &old);
    if (err == ENOENT)
        return RenameNoReplace(aside, target);
    if (err != 0)
        return err;
    if (!IsFile(old, replaces)) {
        // Back where it was; should a third file have taken the name meanwhile, it stays aside, kept.
        err = RenameNoReplace(old, target);
        return err == 0 ? EEXIST : err;
    }
    err = RenameNoReplace(aside, target);
    if (err == 0)
        unlink(old.c_str());
    else
        RenameNoReplace(old, target);  // the old file back under its name if it is still free
    return err;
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

FileId IdOf(const struct stat& st) {
    FileId id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    return id;
}

bool operator==(const FileId& a, const FileId& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

int Commit(Temp* temp, const std::string& target, bool replace, const FileId& replaces) {
    // A copy runs: the hook may replace itself.
    if (const std::function<void()> hook = BeforeCommit())
        hook();
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    if (temp->unnamed) {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", temp->fd);
        // A link never replaces: the unnamed file takes a free name in one step, or fails.
        if (!replace)
            return linkat(AT_FDCWD, self, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        const int err = LinkAside(
            dir,
            [&](const std::string& name) {
                return linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
            },
            &temp->name);
        if (err != 0)
            return err;
    }
    if (!replace) {
        if (const int err = RenameNoReplace(temp->name, target); err != 0)
            return err;
        temp->name.clear();
        return 0;
    }
    if (!temp->unnamed) {
        // Out of the sweep's names first: the old file will stand under this one for a moment,
        // without our lock.
        std::string aside;
        if (const int err = LinkAside(dir, [&](const std::string& name) { return RenameNoReplace(temp->name, name); }, &aside);
            err != 0)
            return err;
        temp->name = aside;
    }
    if (const int err = ReplaceOnly(&temp->name, target, replaces); err != 0)
        return err;
    temp->name.clear();
    return 0;
}

void SetBeforeCommit(std::function<void()> hook) { BeforeCommit() = std::move(hook); }

void SetExchangeRefused(bool refused) { ExchangeRefused() = refused; }

void End(Temp* temp) {
    if (!temp->name.empty())
        unlink(temp->name.c_str());
    if (temp->fd >= 0)
        close(temp->fd);
    temp->fd = -1;
    temp->name.clear();
}

}  // namespace save_temp
