#pragma once
// File helpers shared by opening, saving, recording and the take store: writes that finish or
// say why they stopped, a copy between files, names given without replacing and made durable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/mci/mci.h"

// Writes everything; false with errno set on failure.
bool WriteAll(int fd, const void* data, size_t n);
// Writes until done or an error; returns how much got written (errno tells why it stopped short).
size_t WriteUpTo(int fd, const void* data, size_t n);
bool WriteAllAt(int fd, const void* data, size_t n, uint64_t at);
// Reads n bytes at offset at; false (errno set, or EIO for a file that ends first) when it cannot.
bool ReadAllAt(int fd, void* data, size_t n, uint64_t at);
// Gives a file a new name, never over another file; 0, or the errno of the failure (EEXIST: the
// name is taken). Where a rename cannot refuse to replace (NFS and FUSE answer EINVAL) a hard link
// and an unlink do it; where there are no hard links (FAT) an exclusive create reserves the name.
int RenameNoReplace(const std::string& from, const std::string& to);
// Makes the names in a folder durable (a name just made or removed); false with errno set when the
// disk failed. A file system that cannot sync a folder (some FUSE mounts) keeps its names its own way.
bool SyncFolder(const std::string& folder);
// Copies bytes between files (in the kernel where it can); false with errno set on failure, and
// *readFailed (when given) true when the source failed or was short, false when the target did.
bool CopyBytes(int from, uint64_t fromOffset, int to, uint64_t bytes, bool* readFailed = nullptr);
// Copies what a user keeps on a file besides its bytes onto another, as far as its file system
// takes it: the user's extended attributes (a desktop's tags, comments, origin) and the access
// control list. Security and trusted attributes follow the system's policy, not the old file.
void CopyUserAttributes(const std::string& from, int to);
