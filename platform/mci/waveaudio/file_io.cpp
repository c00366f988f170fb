// File helpers: whole writes through short writes and EINTR, kernel copies with a buffered fallback.
#include "platform/mci/waveaudio/file_io.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/limits.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

// Partial writes carry on from where they stopped, and EINTR retries. Any other error, or a write
// of 0 bytes (reported as ENOSPC), ends the loop and leaves errno set, so the count falls short of
// n only in those cases.
size_t WriteUpTo(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    size_t written = 0;
    while (written < n) {
        ssize_t done = write(fd, p + written, n - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = ENOSPC;
            break;
        }
        written += static_cast<size_t>(done);
    }
    return written;
}

bool WriteAll(int fd, const void* data, size_t n) { return WriteUpTo(fd, data, n) == n; }

// pread leaves the descriptor's offset alone; if the file ends before n bytes, the read fails with
// EIO.
bool ReadAllAt(int fd, void* data, size_t n, uint64_t at) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        ssize_t done = pread(fd, p, n, static_cast<off_t>(at));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = EIO;
            return false;
        }
        p += done;
        at += static_cast<uint64_t>(done);
        n -= static_cast<size_t>(done);
    }
    return true;
}

// Works like ReadAllAt, but for writes: the descriptor's offset stays put, and a write of 0 bytes
// counts as ENOSPC.
bool WriteAllAt(int fd, const void* data, size_t n, uint64_t at) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t done = pwrite(fd, p, n, static_cast<off_t>(at));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = ENOSPC;
            return false;
        }
        p += done;
        at += static_cast<uint64_t>(done);
        n -= static_cast<size_t>(done);
    }
    return true;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    // With RENAME_NOREPLACE, an existing target fails with EEXIST. That error is returned like any
    // other, except the three that mean the flag is not supported.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // link itself refuses an existing target with EEXIST; after a successful link the source is
    // unlinked, so only one name remains.
    if (link(from.c_str(), to.c_str()) == 0) {
        if (unlink(from.c_str()) == 0)
            return 0;
        const int err = errno;
        unlink(to.c_str());  // both names or neither: the old one could not go
        return err;
    }
    // Only EPERM, EOPNOTSUPP and ENOSYS mean the file system has no hard links; any other error,
    // EEXIST among them, is returned.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // O_EXCL fails with EEXIST when the name already exists. Once the empty file holds the name,
    // rename replaces only that reservation, and the reservation is removed again if the rename
    // fails.
    const int reserved = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (reserved < 0)
        return errno;
    close(reserved);
    if (rename(from.c_str(), to.c_str()) != 0) {
        const int err = errno;
        unlink(to.c_str());
        return err;
    }
    return 0;
}

bool SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A folder that its file system cannot fsync counts as synced. errno is saved across close, so
    // a false result still carries fsync's cause.
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int err = errno;
    close(fd);
    errno = err;
    return synced;
}

bool CopyBytes(int from, uint64_t fromOffset, int to, uint64_t bytes, bool* readFailed) {
    // Large blocks: a save runs at the speed of cp.
    constexpr size_t kBlock = size_t{1} << 20;
    // in is the source's own position, advanced by copy_file_range or by hand; in both paths the
    // target is written at its descriptor's current offset.
    loff_t in = static_cast<loff_t>(fromOffset);
    bool kernelCopy = true;
    std::unique_ptr<char[]> buffer;
    while (bytes > 0) {
        // Each kernel call copies at most 1 GiB and each buffered block 1 MiB, so 3 MiB copied
        // through the buffer take three rounds.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(bytes, kernelCopy ? size_t{1} << 30 : kBlock));
        ssize_t done;
        if (kernelCopy) {
            done = copy_file_range(from, &in, to, nullptr, want, 0);
            if (done < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                kernelCopy = false;  // another file system, or an old kernel: copy through a buffer
                continue;
            }
            if (done < 0 && errno == EIO) {
                kernelCopy = false;  // either side's disk: the buffered copy tells which
                continue;
            }
        } else {
            // The buffer is allocated only once the copy has fallen back to buffered mode.
            if (!buffer)
                buffer = std::make_unique<char[]>(kBlock);
            done = pread(from, buffer.get(), want, in);
            if (done > 0 && !WriteAll(to, buffer.get(), static_cast<size_t>(done))) {
                if (readFailed)
                    *readFailed = false;
                return false;
            }
            if (done > 0)
                in += done;
        }
        // EINTR from either path retries the same block.
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = EIO;  // the source is shorter than its header said
            // A kernel copy's other errors are the target's (a full disk); a buffered read's, the source's.
            if (readFailed)
                *readFailed = done == 0 || !kernelCopy;
            return false;
        }
        bytes -= static_cast<uint64_t>(done);
    }
    return true;
}

void CopyUserAttributes(const std::string& from, int to) {
    // A first call with no buffer returns the size of the name list; a result of 0 or an error
    // means nothing is copied.
    const ssize_t listed = listxattr(from.c_str(), nullptr, 0);
    if (listed <= 0)
        return;
    std::vector<char> names(static_cast<size_t>(listed)), value(XATTR_SIZE_MAX);
    // Best effort: a list that grew meanwhile, or a file system that takes none, loses no sound.
    const ssize_t size = listxattr(from.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names.data() + at)) + 1) {
        const char* name = names.data() + at;
        // Only user attributes and the access ACL are copied. Every value fits in value, which
        // holds XATTR_SIZE_MAX bytes, and a failed set is ignored.
        if (std::strncmp(name, "user.", 5) != 0 && std::strcmp(name, "system.posix_acl_access") != 0)
            continue;
        const ssize_t n = getxattr(from.c_str(), name, value.data(), value.size());
        if (n >= 0)
            (void)fsetxattr(to, name, value.data(), static_cast<size_t>(n), 0);
    }
}
